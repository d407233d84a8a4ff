#pragma once
// The idle time of an X11 session from the screen-saver extension: how long since the last input, read on a
// connection of the source's own (one short round trip to the X server each time).

#include "UAwayTracking.h"

#include <QByteArray>

struct _XDisplay;

class TX11IdleSource : public TIdleTimeSource {
    Q_OBJECT
public:
    // DisplayName: the X display to ask (empty: $DISPLAY).
    explicit TX11IdleSource(const QByteArray &DisplayName = {}, const TIdleTimes &Times = {},
                            QObject *parent = nullptr);
    ~TX11IdleSource() override;

    // False without an X server or without its screen-saver extension.
    bool Open() override;
    void Close() override;

protected:
    void ReadIdle() override;

private:
    QByteArray fDisplayName;
    _XDisplay *fDisplay = nullptr;
};
