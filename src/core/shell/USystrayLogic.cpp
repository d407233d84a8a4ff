/*
 * Keeps the tray's state, tooltip and balloon texts and derives the picture and animation flag
 * from them: each SetSystrayData overload stores values and then calls ApplyLook, Animate advances
 * the blinking per tick, and Click and BalloonClick switch the state themselves before returning
 * what the shell must do.
 */
#include "USystrayLogic.h"

#include "UHosts.h"

#include <QCoreApplication>

void TSystrayLogic::SetSystrayData(const TSystrayData &data)
{
    SystrayState = data.State;
    Hint = data.Hint;
    BalloonTitle = data.BalloonTitle;
    BalloonHint = data.BalloonHint;
    ApplyLook();
}

void TSystrayLogic::SetSystrayData(TSystrayState newState)
{
    SystrayState = newState;
    ApplyLook();
}

void TSystrayLogic::SetSystrayData()
{
    SystrayState = ssDefault;
    // The tooltip is the program name and version, plus the translated disconnected note while
    // DisconnectedState is set.
    Hint = QStringLiteral("Zentrio Notifier ") + ProgramVersionText();
    if (DisconnectedState)
        Hint += QStringLiteral(" - (") + QCoreApplication::translate("TMainForm", "Disconnected") +
                QLatin1Char(')');
    BalloonTitle.clear();
    BalloonHint.clear();
    ApplyLook();
}

void TSystrayLogic::ApplyLook()
{
    // Only the red log event and alert states blink; ApplyLook runs after every state change so
    // the picture matches it.
    fAnimated = SystrayState == ssRedLogEvent || SystrayState == ssAlertEvent;
    switch (SystrayState) {
    case ssDefault:
        fPicture = DisconnectedState ? TTrayPicture::DisconnectedState : TTrayPicture::DefaultICO;
        break;
    case ssRedLogEvent:
        fPicture = TTrayPicture::NewRedLogEvent;
        break;
    case ssGrayLogEvent:
        fPicture = TTrayPicture::GrayLogEvent;
        break;
    case ssAlertEvent:
        fPicture = TTrayPicture::DefaultICO;
        // A new alert always starts its three-picture cycle at the first picture.
        fAlertPhase = 0;
        break;
    }
}

void TSystrayLogic::Animate()
{
    fLogEventSwitch = !fLogEventSwitch;
    if (SystrayState == ssRedLogEvent) {
        fPicture = fLogEventSwitch ? TTrayPicture::RedLogEvent : TTrayPicture::DefaultICO;
    } else if (SystrayState == ssAlertEvent) {
        static constexpr TTrayPicture kPhases[] = {TTrayPicture::AlertPhase0, TTrayPicture::AlertPhase1,
                                                   TTrayPicture::AlertPhase2};
        fPicture = kPhases[fAlertPhase];
        // The phase cycles 0, 1, 2, 0: after AlertPhase2 the modulo wraps it back.
        fAlertPhase = (fAlertPhase + 1) % 3;
    }
}

TTrayAction TSystrayLogic::Click(bool singleClick)
{
    switch (SystrayState) {
    case ssDefault:
        return TTrayAction::ShowMenu;
    case ssRedLogEvent:
        if (!singleClick)
            return TTrayAction::ShowBalloon;
        // A single click greys a red event before the log list opens; a double click only shows
        // the balloon.
        SetSystrayData(ssGrayLogEvent);
        return TTrayAction::OpenLogList;
    case ssGrayLogEvent:
        return singleClick ? TTrayAction::OpenLogList : TTrayAction::ShowMenu;
    case ssAlertEvent:
        if (!singleClick)
            return TTrayAction::ShowBalloon;
        SetSystrayData();
        return TTrayAction::OpenAlerts;
    }
    return TTrayAction::None;
}

bool TSystrayLogic::ClickOpensMenu(bool singleClick) const
{
    return SystrayState == ssDefault || (SystrayState == ssGrayLogEvent && !singleClick);
}

TTrayAction TSystrayLogic::BalloonClick()
{
    switch (SystrayState) {
    case ssRedLogEvent:
        SetSystrayData(ssGrayLogEvent);
        return TTrayAction::OpenLogList;
    case ssGrayLogEvent:
        return TTrayAction::OpenLogList;
    case ssAlertEvent:
        SetSystrayData();
        return TTrayAction::OpenAlerts;
    case ssDefault:
        break;
    }
    return TTrayAction::None;
}
