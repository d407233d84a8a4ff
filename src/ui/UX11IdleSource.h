#pragma once
// The idle time of an X11 session from the screen-saver extension: how long since the last input. While the
// user is present it is read once a minute; once the idle time passes a minute the user left when the last
// input came, and it is read every two seconds until new input says they are back. Each read is one short
// round trip to the X server on a connection of the source's own.

#include "UAwayTracking.h"

#include <QByteArray>

class QTimer;
struct _XDisplay;

struct TX11IdleTimes {
    int PresentCheckMs = 60 * 1000; // between reads while the user is present
    int AwayCheckMs = 2 * 1000;     // between reads while away
    int AwayAfterMs = 60 * 1000;    // no input for this long is away
};

class TX11IdleSource : public TAwaySource {
    Q_OBJECT
public:
    // DisplayName: the X display to ask (empty: $DISPLAY).
    explicit TX11IdleSource(const QByteArray &DisplayName = {}, const TX11IdleTimes &Times = {},
                            QObject *parent = nullptr);
    ~TX11IdleSource() override;

    // False without an X server or without its screen-saver extension.
    bool Open() override;
    void Close() override;

private:
    void Check();

    QByteArray fDisplayName;
    TX11IdleTimes fTimes;
    _XDisplay *fDisplay = nullptr;
    QTimer *fTimer;
    bool fAway = false;
};
