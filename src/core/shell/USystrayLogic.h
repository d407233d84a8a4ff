#pragma once
// What the tray icon shows and what a click on it or on its balloon does, without any widget.

#include "UTypes.h"

#include <QString>

enum class TTrayPicture {
    DefaultICO,
    DisconnectedState,
    NewRedLogEvent,
    RedLogEvent,
    GrayLogEvent,
    AlertPhase0,
    AlertPhase1,
    AlertPhase2
};

// What the shell must do after a click; state changes are already made.
enum class TTrayAction { None, ShowMenu, ShowBalloon, OpenLogList, OpenAlerts };

class TSystrayLogic {
public:
    TSystrayState SystrayState = ssDefault;
    bool DisconnectedState = true;
    bool fLogEventSwitch = false;
    int fAlertPhase = 0;
    QString Hint = QStringLiteral("Zentrio Notifier");
    QString BalloonTitle;
    QString BalloonHint;

    TTrayPicture Picture() const { return fPicture; }
    bool Animated() const { return fAnimated; }

    void SetSystrayData(const TSystrayData &data);
    void SetSystrayData(TSystrayState newState);
    // The quiet state with the version tooltip (and its disconnected form).
    void SetSystrayData();

    // One 500 ms tick of the animation.
    void Animate();

    TTrayAction Click(bool singleClick);
    // Whether Click would open the menu now, without changing anything: a panel that draws the menu itself
    // is told so and opens it.
    bool ClickOpensMenu(bool singleClick) const;
    TTrayAction BalloonClick();

    // "Check connection" and the separator under it are in the menu exactly while disconnected.
    bool CheckConnectionVisible() const { return DisconnectedState; }

private:
    void ApplyLook();

    TTrayPicture fPicture = TTrayPicture::DefaultICO;
    bool fAnimated = false;
};
