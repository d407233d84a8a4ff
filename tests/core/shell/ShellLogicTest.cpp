/*
 * Checks the tray and connection decisions apart from any window. TSystrayLogic holds a tray state
 * and a disconnected flag: SetSystrayData picks the picture, hint and animation from them, Animate
 * steps the picture, and Click and BalloonClick return the action to take and may move the state
 * on. StartupSignInAction and EvaluateConnectionCheck turn a result code into what to do, and the
 * latter also flips the caller's disconnected flag. ProxyText builds the proxy text.
 */
#include "UConnectionLogic.h"
#include "USystrayLogic.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SystrayLogic, LooksOfTheStates)
{
    // A new tray starts disconnected: its picture and hint show that state, and the
    // check-connection entry is visible.
    TSystrayLogic tray;
    tray.SetSystrayData();
    EXPECT_EQ(tray.Picture(), TTrayPicture::DisconnectedState);
    EXPECT_EQ(tray.Hint, QStringLiteral("Zentrio Notifier 2.3.01 - (Disconnected)"));
    EXPECT_TRUE(tray.CheckConnectionVisible());

    tray.DisconnectedState = false;
    tray.SetSystrayData();
    EXPECT_EQ(tray.Picture(), TTrayPicture::DefaultICO);
    EXPECT_EQ(tray.Hint, QStringLiteral("Zentrio Notifier 2.3.01"));
    EXPECT_FALSE(tray.Animated());
    EXPECT_FALSE(tray.CheckConnectionVisible());

    tray.SetSystrayData(
        TSystrayData{ssRedLogEvent, QStringLiteral("hint"), QStringLiteral("title"), QStringLiteral("text")});
    EXPECT_EQ(tray.Picture(), TTrayPicture::NewRedLogEvent);
    EXPECT_TRUE(tray.Animated());
    EXPECT_EQ(tray.BalloonTitle, QStringLiteral("title"));

    // Passing only a state changes the picture and stops the animation, while the hint from the
    // full data above stays.
    tray.SetSystrayData(ssGrayLogEvent);
    EXPECT_EQ(tray.Picture(), TTrayPicture::GrayLogEvent);
    EXPECT_FALSE(tray.Animated());
    EXPECT_EQ(tray.Hint, QStringLiteral("hint")); // texts stay
}

TEST(SystrayLogic, AnimationOrder)
{
    TSystrayLogic tray;
    tray.DisconnectedState = false;
    tray.SetSystrayData(ssAlertEvent);
    // The alert picture starts at the default; only the first Animate moves it to phase 0, then on
    // to 1 and 2 and round again.
    EXPECT_EQ(tray.Picture(), TTrayPicture::DefaultICO);
    std::vector<TTrayPicture> shown;
    for (int i = 0; i < 6; ++i) {
        tray.Animate();
        shown.push_back(tray.Picture());
    }
    using P = TTrayPicture;
    EXPECT_EQ(shown, (std::vector<P>{P::AlertPhase0, P::AlertPhase1, P::AlertPhase2, P::AlertPhase0,
                                     P::AlertPhase1, P::AlertPhase2}));

    tray.SetSystrayData(ssRedLogEvent);
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        tray.Animate();
        shown.push_back(tray.Picture());
    }
    // The switch flips every tick: red and normal alternate once a second.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_TRUE(shown[0] == P::RedLogEvent || shown[1] == P::RedLogEvent);
    EXPECT_TRUE(shown[0] == P::DefaultICO || shown[1] == P::DefaultICO);
}

TEST(SystrayLogic, ClickAndBalloonTables)
{
    const struct {
        TSystrayState state;
        bool single;
        TTrayAction click;
        TSystrayState afterClick;
        TTrayAction balloon;
        TSystrayState afterBalloon;
    } cases[] = {
        {ssDefault, true, TTrayAction::ShowMenu, ssDefault, TTrayAction::None, ssDefault},
        {ssDefault, false, TTrayAction::ShowMenu, ssDefault, TTrayAction::None, ssDefault},
        {ssRedLogEvent, true, TTrayAction::OpenLogList, ssGrayLogEvent, TTrayAction::OpenLogList,
         ssGrayLogEvent},
        {ssRedLogEvent, false, TTrayAction::ShowBalloon, ssRedLogEvent, TTrayAction::OpenLogList,
         ssGrayLogEvent},
        {ssGrayLogEvent, true, TTrayAction::OpenLogList, ssGrayLogEvent, TTrayAction::OpenLogList,
         ssGrayLogEvent},
        {ssGrayLogEvent, false, TTrayAction::ShowMenu, ssGrayLogEvent, TTrayAction::OpenLogList,
         ssGrayLogEvent},
        {ssAlertEvent, true, TTrayAction::OpenAlerts, ssDefault, TTrayAction::OpenAlerts, ssDefault},
        {ssAlertEvent, false, TTrayAction::ShowBalloon, ssAlertEvent, TTrayAction::OpenAlerts, ssDefault},
    };
    // The red and gray states differ. On red, a single click opens the log and turns the state
    // gray, while the other click shows the balloon; on gray, the other click shows the menu. On
    // alert, a single click opens the alerts and goes back to default, and a balloon click on
    // either log state ends gray.
    for (const auto &c : cases) {
        TSystrayLogic tray;
        tray.SetSystrayData(c.state);
        // What a panel that draws the menu itself is told beforehand agrees with the click.
        EXPECT_EQ(tray.ClickOpensMenu(c.single), c.click == TTrayAction::ShowMenu) << c.state << c.single;
        EXPECT_EQ(tray.Click(c.single), c.click) << c.state << c.single;
        EXPECT_EQ(tray.SystrayState, c.afterClick) << c.state << c.single;
        // The state is set again because the click may have moved it, so the balloon click starts
        // from the same state.
        tray.SetSystrayData(c.state);
        EXPECT_EQ(tray.BalloonClick(), c.balloon) << c.state;
        EXPECT_EQ(tray.SystrayState, c.afterBalloon) << c.state;
    }
}

TEST(ConnectionLogic, StartupSignInTable)
{
    const struct {
        qint8 r;
        TStartupSignIn action;
    } cases[] = {
        {0, TStartupSignIn::Connected},
        {1, TStartupSignIn::LoginRefused},
        {2, TStartupSignIn::VersionMismatch},
        {3, TStartupSignIn::AskRunDisconnected},
        {-1, TStartupSignIn::AskRunDisconnected},
        {5, TStartupSignIn::RunDisconnectedQuietly},
        {-2, TStartupSignIn::RunDisconnectedQuietly},
    };
    // Codes 3 and -1 ask whether to run disconnected, while 5 and -2 run disconnected without
    // asking.
    for (const auto &c : cases)
        EXPECT_EQ(StartupSignInAction(c.r), c.action) << int(c.r);
    // 255 cast to qint8 is -1, so it asks just as -1 does.
    EXPECT_EQ(StartupSignInAction(static_cast<qint8>(255)), TStartupSignIn::AskRunDisconnected);
}

TEST(ConnectionLogic, CheckFlipsTheFlagOnlyOnChange)
{
    bool disconnected = true;
    // Code 0 clears the flag and reports a change; a second 0 reports none.
    auto r = EvaluateConnectionCheck(0, disconnected);
    EXPECT_EQ(r.Outcome, TConnectionCheck::Connected);
    EXPECT_TRUE(r.StateChanged);
    EXPECT_FALSE(disconnected);
    EXPECT_FALSE(EvaluateConnectionCheck(0, disconnected).StateChanged);

    // Here the code is a quint8, so 255 stays 255 and disconnects like 1, 3 and 7.
    for (quint8 code : {1, 3, 255, 7}) {
        disconnected = false;
        r = EvaluateConnectionCheck(code, disconnected);
        EXPECT_EQ(r.Outcome, TConnectionCheck::Disconnected);
        EXPECT_TRUE(r.StateChanged);
        EXPECT_TRUE(disconnected);
        EXPECT_FALSE(EvaluateConnectionCheck(code, disconnected).StateChanged);
    }

    disconnected = false;
    // Code 2 reports a version mismatch without touching the flag or reporting a change.
    r = EvaluateConnectionCheck(2, disconnected);
    EXPECT_EQ(r.Outcome, TConnectionCheck::VersionMismatch);
    EXPECT_FALSE(r.StateChanged);
    EXPECT_FALSE(disconnected);

    // The host and port are joined by a colon when the proxy is on, and the text is empty when it
    // is off.
    EXPECT_EQ(ProxyText(true, QStringLiteral("proxy.local"), 3128), QStringLiteral("proxy.local:3128"));
    EXPECT_EQ(ProxyText(false, QStringLiteral("proxy.local"), 3128), QString());
}
