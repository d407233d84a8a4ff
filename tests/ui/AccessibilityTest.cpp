// Every window as a screen reader and a keyboard meet it: each control that acts or takes input has a name,
// Tab reaches it, Escape leaves the window; the close mark is a button called "Close"; the tray menu's logo
// row is a heading the keyboard passes over; the login labels make room for longer (translated) texts; the
// "More information" text is readable and reachable without a mouse.

#include "AccessibleTreeWalk.h"
#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "UApplication.h"
#include "UAwayForm.h"
#include "UColours.h"
#include "UConfirmationForm.h"
#include "UDialogs.h"
#include "UMessageForm.h"
#include "UOpenUrl.h"
#include "UProgressForm.h"
#include "UTranslations.h"
#include "UUserLoginForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QWidgetAction>

#include <cmath>
#include <memory>
#include <vector>

using namespace AccessibleTreeWalk;

namespace {

// ZN_TEST_LANGUAGE=HUN or ROM runs the walk in that language, for pictures that show whether a longer
// translated text is cut anywhere; the pictures then carry the code in their names.
QString TestLanguage()
{
    return qEnvironmentVariable("ZN_TEST_LANGUAGE");
}

void Screenshot(QWidget *window, const QString &name)
{
    QDir().mkpath(ZN_SCREENSHOT_DIR);
    const QString suffix = TestLanguage().isEmpty() ? QString() : QLatin1Char('-') + TestLanguage();
    window->grab().save(QStringLiteral(ZN_SCREENSHOT_DIR "/") + name + suffix + QStringLiteral(".png"));
}

// The window of the given class that is open now, or null.
QWidget *OpenWindow(const char *className)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits(className) && window->isVisible())
            return window;
    }
    return nullptr;
}

// WCAG's contrast ratio of two colours: 1 (same) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The texts of Window's labels that read badly on the grounds the windows paint (the frame's grey, the
// time-tracking panel's): "name: colour, ratio". Disabled texts need not contrast.
QStringList FaintTexts(QWidget *Window)
{
    QStringList faint;
    for (QLabel *label : Window->findChildren<QLabel *>()) {
        if (label->text().trimmed().isEmpty() || !label->isVisibleTo(Window) || !label->isEnabled())
            continue;
        label->ensurePolished(); // a style sheet's colour is in the palette from here on
        const QColor text = label->palette().color(QPalette::WindowText);
        const double ratio = std::min(Contrast(text, clWindowGrey), Contrast(text, clPanelGround));
        if (ratio < 4.5)
            faint.append(
                QStringLiteral("%1: %2, %3").arg(label->objectName(), text.name()).arg(ratio, 0, 'f', 2));
    }
    return faint;
}

// The room Control's text needs: a plain label its text (blanks at the ends only place it), a push or tool
// button its caption and icon inside the style's margins (its size hint holds a least width besides), the
// others their size hint. 0 for no text.
int NeededWidth(QWidget *Control)
{
    Control->ensurePolished();
    const QFontMetrics metrics = Control->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(Control)) {
        if (label->wordWrap() || label->text().trimmed().isEmpty())
            return 0;
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return label->sizeHint().width();
        return metrics.horizontalAdvance(label->text().trimmed()) + label->width() -
               label->contentsRect().width();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(Control)) {
        if (button->text().trimmed().isEmpty())
            return 0;
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
            return button->sizeHint().width();
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return metrics.horizontalAdvance(button->text()) + icon + 8;
    }
    return 0;
}

// The labels, boxes and buttons of Window whose text needs more room than they have.
QStringList CutTexts(QWidget *Window)
{
    QStringList cut;
    for (QWidget *control : Window->findChildren<QWidget *>()) {
        const int needed = NeededWidth(control); // hidden ones too: another page, another state
        if (needed > control->width())
            cut.append(QStringLiteral("%1: needs %2, has %3")
                           .arg(control->objectName())
                           .arg(needed)
                           .arg(control->width()));
    }
    return cut;
}

// Presses Return on each control of Window that takes input but is no button, as a user does who reads
// down the window; returns the buttons that this pressed.
QStringList ButtonsPressedByReturn(QWidget *Window)
{
    QStringList pressed;
    std::vector<QMetaObject::Connection> spies;
    for (QAbstractButton *button : Window->findChildren<QAbstractButton *>())
        spies.push_back(QObject::connect(button, &QAbstractButton::clicked, Window,
                                         [&pressed, button] { pressed.append(button->objectName()); }));
    for (const QString &name : TabChain(Window)) {
        auto *control = Window->findChild<QWidget *>(name);
        if (!control || qobject_cast<QAbstractButton *>(control) || !TakesInput(control))
            continue;
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    }
    for (const auto &spy : spies)
        QObject::disconnect(spy);
    return pressed;
}

// Whether any pixel of Picture has Colour.
bool Holds(const QImage &Picture, const QColor &Colour)
{
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (Picture.pixelColor(x, y) == Colour)
                return true;
    return false;
}

// A translation 40 % longer than the English text of the login window, as other languages tend to be. The
// words are lengthened before a final colon, which stays last.
class LongerLoginTexts : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "TUserLoginForm") != 0)
            return {};
        QString text = QString::fromUtf8(sourceText);
        const bool colon = text.endsWith(QLatin1Char(':'));
        if (colon)
            text.chop(1);
        const qsizetype extra = (text.size() * 4 + 9) / 10;
        text += text.left(extra);
        return colon ? text + QLatin1Char(':') : text;
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!TestLanguage().isEmpty())
            QVERIFY(!LoadTranslations(*qApp, TestLanguage(), QStringLiteral(ZN_TRANSLATIONS_DIR)).isEmpty());
        QVERIFY(StartSuite());
        fHome = std::make_unique<ScopedHome>();
        fHome->WriteSettings(kUser, kPassword);
        fShell = std::make_unique<TShell>();
        StartWithWatchersStopped(*fShell);
        QVERIFY(!fShell->Stopped());
        fShell->Config()->SetFadeInOutEnabled(false); // the frame's own test covers fading
        SetOpenUrlFunction([](const QString &) {});
    }
    void cleanupTestCase()
    {
        SetOpenUrlFunction({});
        fShell.reset();
        fHome.reset();
        gService.reset();
    }

    // Each window of the program, open as the user meets it: every control that acts or takes input has a
    // name, Tab reaches it, and Escape leaves the window.
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"login", "message", "confirmation", "progress", "no tray message",
                                   "log list", "alerts", "today", "settings", "away"})
            QTest::newRow(window) << window;
    }
    void windows()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> made; // the dialogs live for one use
        QWidget *shown = nullptr;
        QStringList outOfReachAllowed;
        bool escapeLeaves = true;
        if (window == "login") {
            made = std::make_unique<TUserLoginForm>(*fShell->Config(), *fShell->Passwords(),
                                                    fShell->ServiceWorker());
            outOfReachAllowed = {"ChbShowPassword"}; // by design a click only; the password is typed blind
        } else if (window == "message") {
            auto form = std::make_unique<TMessageForm>();
            form->SetMessage(mtError, "Upload failed.", "Code: 12", obRelogin);
            made = std::move(form);
        } else if (window == "confirmation") {
            auto form = std::make_unique<TConfirmationForm>();
            form->SetQuestion(mtWarning, "Delete the read log events?", "All of them");
            made = std::move(form);
        } else if (window == "away") {
            auto form = std::make_unique<TAwayForm>();
            const QDate day(2024, 3, 5);
            form->Ask({EncodeDateTime(day, QTime(12, 5)), EncodeDateTime(day, QTime(12, 52)), tsWorking, 101},
                      HungarianFormat());
            made = std::move(form);
        } else if (window == "progress") {
            auto form = std::make_unique<TProgressForm>();
            form->StartProgress("Downloading", 100);
            form->SetProgress(40);
            QCOMPARE(QAccessible::queryAccessibleInterface(form->findChild<QWidget *>("ProgressBar"))
                         ->text(QAccessible::Name),
                     QString("Downloading"));
            made = std::move(form);
            escapeLeaves = false; // the download decides when it closes
        } else if (window == "no tray message") {
            // The offscreen platform has no notification area: start-up said so.
            shown = fShell->Windows().findChild<QMessageBox *>("NoTrayMessage");
            QVERIFY(shown);
        } else {
            const struct {
                const char *row;
                QAction *command;
                const char *className;
            } commands[] = {{"log list", fShell->Tray().Action(TTrayCommand::LogList), "TLogListForm"},
                            {"alerts", fShell->Tray().Action(TTrayCommand::Alerts), "TAlertForm"},
                            {"today", fShell->Tray().Action(TTrayCommand::Today), "TTodaysForm"},
                            {"settings", fShell->Tray().Action(TTrayCommand::Settings), "TSettingsForm"}};
            for (const auto &c : commands) {
                if (window != c.row)
                    continue;
                if (!c.command->isEnabled())
                    QSKIP("this window does not exist in this version");
                c.command->trigger();
                QTRY_VERIFY(shown = OpenWindow(c.className));
            }
        }
        if (made) {
            made->show();
            shown = made.get();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        for (const char *lines : {"ClbLogList", "ClbTodaysList", "LbAlerts"})
            if (auto *list = shown->findChild<QListWidget *>(lines))
                QTRY_VERIFY(list->count() > 0); // the lines are named too
        Screenshot(shown, "accessibility-" + QString(window).replace(' ', '-'));
        // The other face of a window, for the pictures: the second page of the settings, the compact alerts.
        if (auto *pages = shown->findChild<QTabBar *>("DtsSettings")) {
            pages->setCurrentIndex(1);
            Screenshot(shown, "accessibility-settings-communication");
            pages->setCurrentIndex(0);
        }
        if (auto *compact = shown->findChild<QAbstractButton *>("IMCompactView")) {
            compact->click();
            Screenshot(shown, "accessibility-alerts-compact");
            compact->click();
        }

        const QStringList unnamed = UnnamedControls(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable("controls without a name:\n  " + unnamed.join("\n  ")));
        const QStringList unreachable = OutOfTabReach(shown, outOfReachAllowed);
        QVERIFY2(unreachable.isEmpty(),
                 qPrintable("controls that Tab never reaches: " + unreachable.join(", ")));
        const QStringList cut = CutTexts(shown);
        QVERIFY2(cut.isEmpty(), qPrintable("texts that do not fit:\n  " + cut.join("\n  ")));
        const QStringList faint = FaintTexts(shown);
        QVERIFY2(faint.isEmpty(), qPrintable("texts below 4.5:1:\n  " + faint.join("\n  ")));
        // The windows from the tray have no default button: Return in a list or a field presses none.
        if (!made && window != "no tray message") {
            const QStringList pressed = ButtonsPressedByReturn(shown);
            QVERIFY2(pressed.isEmpty(), qPrintable("Return pressed: " + pressed.join(", ")));
            QVERIFY(shown->isVisible());
            // Return on a button that has the focus presses it.
            if (auto *refresh = shown->findChild<QPushButton *>("BuRefresh")) {
                QSignalSpy pressedRefresh(refresh, &QAbstractButton::clicked);
                refresh->setFocus(Qt::TabFocusReason);
                QTest::keyClick(refresh, Qt::Key_Return);
                QCOMPARE(pressedRefresh.size(), 1);
                QTRY_VERIFY(refresh->isEnabled()); // its check has come back
            }
        }

        if (escapeLeaves) {
            shown->activateWindow();
            QTRY_VERIFY(QApplication::activeWindow() == shown);
            QWidget *focus = shown->focusWidget() ? shown->focusWidget() : shown;
            QTest::keyClick(focus, Qt::Key_Escape);
            QTRY_VERIFY(!shown->isVisible());
        }
    }

    // The close mark of the framed windows is a button called "Close" that Tab reaches last and Space
    // presses; a window never opens with the focus on it.
    void closeMarkIsAButton()
    {
        TMessageForm form;
        form.SetMessage(mtInformation, "Saved.", QString(), obCancel);
        QAccessibleInterface *mark = QAccessible::queryAccessibleInterface(form.ImClose);
        QVERIFY(mark);
        QCOMPARE(mark->role(), QAccessible::PushButton);
        QCOMPARE(mark->text(QAccessible::Name), QString("Close"));
        QVERIFY(mark->actionInterface());
        QVERIFY(mark->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        int result = -1;
        QTimer::singleShot(0, &form, [&] {
            QCOMPARE(TabChain(&form), QStringList({"BuOther", "BuClose", "ImClose"}));
            QVERIFY(form.focusWidget() != form.ImClose);
            for (int tabs = 0; tabs < 5 && form.focusWidget() != form.ImClose; ++tabs)
                QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            QTest::keyClick(form.ImClose, Qt::Key_Space);
        });
        result = form.exec();
        QCOMPARE(result, int(mrOk)); // as the close mark answers a message
        // The press action of a screen reader closes a confirmation as No.
        TConfirmationForm confirmation;
        QTimer::singleShot(0, &confirmation, [&] {
            QAccessible::queryAccessibleInterface(confirmation.ImClose)
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        });
        QCOMPARE(confirmation.exec(), int(mrNo));
    }

    // The login window by keyboard: the fields in reading order, then the buttons, the links and the close
    // mark; the user name field and the password field are named after their labels.
    void loginByKeyboard()
    {
        TUserLoginForm form(*fShell->Config(), *fShell->Passwords(), nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(TabChain(&form), QStringList({"EdUsername", "EdPassword", "BuOk", "BuCancel", "AlRegister",
                                               "AlHelp", "AlLostPassword", "ImClose"}));
        const auto name = [&form](const char *control) {
            return QAccessible::queryAccessibleInterface(form.findChild<QWidget *>(control))
                ->text(QAccessible::Name);
        };
        QCOMPARE(name("EdUsername"), QString("Username or email"));
        QCOMPARE(name("EdPassword"), QString("Password"));
        QCOMPARE(name("ChbShowPassword"), QString("Show password"));
        QCOMPARE(form.findChild<QLabel *>("LaUsername")->buddy(), form.findChild<QWidget *>("EdUsername"));

        // A link that Tab reached is outlined; Enter on it opens its page and keeps the window open.
        QStringList opened;
        SetOpenUrlFunction([&opened](const QString &url) { opened.append(url); });
        auto *help = form.findChild<QLabel *>("AlHelp");
        QVERIFY(!Holds(help->grab().toImage(), clFocusMark));
        help->setFocus(Qt::TabFocusReason);
        QVERIFY(Holds(help->grab().toImage(), clFocusMark));
        QTest::keyClick(help, Qt::Key_Return);
        SetOpenUrlFunction([](const QString &) {});
        QCOMPARE(opened, QStringList({TUserLoginForm::ServicePageUrl("systray_help")}));
        QVERIFY(form.isVisible());
    }

    // Labels of other languages are longer: they keep their whole text and push the fields over rather
    // than run under them or lose their end.
    void loginLabelsFitLongerTexts()
    {
        for (const bool longer : {false, true}) {
            LongerLoginTexts translation;
            if (longer)
                QCoreApplication::installTranslator(&translation);
            TUserLoginForm form(*fShell->Config(), *fShell->Passwords(), nullptr);
            QCoreApplication::removeTranslator(&translation);
            auto *username = form.findChild<QLabel *>("LaUsername");
            auto *password = form.findChild<QLabel *>("LaPassword");
            auto *edit = form.findChild<QWidget *>("EdUsername");
            QCOMPARE(username->text().endsWith(":"), true);
            QCOMPARE(username->text().size() > 18, longer);
            for (QLabel *label : {username, password}) {
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
                QVERIFY2(label->geometry().right() < edit->x(), qPrintable(label->text()));
            }
            for (const char *control : {"EdUsername", "EdPassword", "ChbShowPassword", "BuOk", "BuCancel"}) {
                const QRect place = form.findChild<QWidget *>(control)->geometry();
                QVERIFY2(QRect(QPoint(0, 0), form.ClientSize()).contains(place), control);
            }
            QVERIFY(form.ImClose->geometry().right() < form.ClientSize().width());
            // As designed while the texts fit.
            if (username->sizeHint().width() <= 106 && password->sizeHint().width() <= 106)
                QCOMPARE(form.ClientSize(), QSize(367, 201));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            Screenshot(&form, longer ? "login-longer-texts" : "login-labels");
        }
    }

    // "More information": the dialog's second text is read out with the label and shown when Tab reaches
    // the label, in the tooltip's own readable colours.
    void moreInformation()
    {
        TMessageForm form;
        form.SetMessage(mtError, "Failed to communicate with the Zentrio server!",
                        "The service cannot be reached: Failed to connect to 127.0.0.1 port 9 after 0 ms: "
                        "Couldn't connect to server",
                        obNone);
        auto *more = form.findChild<QLabel *>("LaMoreInformation");
        QCOMPARE(QAccessible::queryAccessibleInterface(more)->text(QAccessible::Description),
                 more->toolTip());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(TabChain(&form), QStringList({"LaMoreInformation", "BuClose", "ImClose"}));
        for (int tabs = 0; tabs < 5 && form.focusWidget() != more; ++tabs)
            QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), more->toolTip());
        QWidget *tip = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->inherits("QTipLabel") && window->isVisible())
                tip = window;
        }
        QVERIFY(tip);
        const QImage picture = tip->grab().toImage();
        picture.save(ZN_SCREENSHOT_DIR "/more-information-tooltip.png");
        const QColor text = tip->palette().color(tip->foregroundRole());
        const QColor ground = tip->palette().color(tip->backgroundRole());
        QVERIFY2(Contrast(text, ground) >= 4.5, qPrintable(text.name() + " on " + ground.name() +
                                                           QString(": %1").arg(Contrast(text, ground))));
        QTest::keyClick(more, Qt::Key_Tab);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The tray menu: every command named; its logo row a heading that Down passes over, as wide as the
    // menu also when "Check connection" widens it.
    void trayMenu()
    {
        QMenu *menu = fShell->Tray().Menu();
        menu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QStringList unnamed = UnnamedControls(menu);
        QVERIFY2(unnamed.isEmpty(), qPrintable("menu items without a name:\n  " + unnamed.join("\n  ")));
        QAccessibleInterface *logo = QAccessible::queryAccessibleInterface(menu)->child(0);
        QCOMPARE(logo->text(QAccessible::Name), QString("velko Notifier"));

        QTest::keyClick(menu, Qt::Key_Down);
        QAction *first = nullptr;
        for (QAction *action : menu->actions()) {
            if (!first && action->isVisible() && action->isEnabled() && !action->isSeparator())
                first = action;
        }
        QVERIFY(first != fShell->Tray().LogoRow());
        QCOMPARE(menu->activeAction(), first);
        menu->hide();

        // Disconnected, "Check connection" widens the menu; the logo row goes along.
        gService->Control("drop", {{"operation", "GetUserID"}});
        QVERIFY(!CheckConnection(*fShell, false));
        menu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(fShell->Tray().Action(TTrayCommand::CheckConnection)->isVisible());
        auto *logoRow = static_cast<QWidgetAction *>(fShell->Tray().LogoRow())->defaultWidget();
        QCOMPARE(logoRow->width(),
                 menu->actionGeometry(fShell->Tray().Action(TTrayCommand::CheckConnection)).width());
        Screenshot(menu, "accessibility-tray-menu-disconnected");
        menu->hide();
        gService->Control("reset");
        QVERIFY(CheckConnection(*fShell, false));
        QVERIFY(!fShell->DisconnectedState());
    }

    // The program's own colours, each against every ground it is painted on: 4.5:1 for text, 3:1 for the
    // focus and selection marks and for pictures that say something (a toggle's state, a row's mark).
    void colourContrast()
    {
        const struct {
            const char *what;
            QColor colour;
            QList<QColor> grounds;
            double least;
        } uses[] = {
            {"window title", clTitleGrey, {clWindowGrey}, 4.5},
            {"group captions, links", clAccentOrange, {clWindowGrey}, 4.5},
            {"close mark, a toggle that is on", clAccentOrange, {clWindowGrey}, 3.0},
            {"quiet texts and pictures",
             clQuietGrey,
             {clWindowGrey, clListWhite, clHighlightGrey, clPanelGround},
             4.5},
            {"separator row title", clQuietGrey, {clSeparatorRow}, 4.5},
            {"menu items", clMenuTextGrey, {clHighlightGrey, clListWhite}, 4.5},
            {"list rows", Qt::black, {clListWhite, clHighlightGrey}, 4.5},
            {"focus and selection mark",
             clFocusMark,
             {clListWhite, clHighlightGrey, clSeparatorRow, clWindowGrey},
             3.0},
            {"tomorrow's alerts", clDarkGreyText, {clListWhite, clHighlightGrey}, 4.5},
            {"a task in progress", clProgressGreen, {clListWhite, clHighlightGrey}, 4.5},
            {"an end within the minute", clCountDownRed, {clWindowGrey}, 4.5},
            {"an end further away", clCountDownGreen, {clWindowGrey}, 4.5},
            {"panel clock and pause bars", clPanelGlyphGrey, {clPanelGround}, 3.0},
        };
        QStringList faint;
        for (const auto &use : uses)
            for (const QColor &ground : use.grounds)
                if (Contrast(use.colour, ground) < use.least)
                    faint.append(QStringLiteral("%1: %2 on %3, %4")
                                     .arg(use.what, use.colour.name(), ground.name())
                                     .arg(Contrast(use.colour, ground), 0, 'f', 2));
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join("\n")));
        // The measure itself: black on white is 21:1, a colour on itself 1:1.
        QCOMPARE(qRound(Contrast(Qt::black, Qt::white)), 21);
        QCOMPARE(Contrast(clWindowGrey, clWindowGrey), 1.0);
    }

    void windowsCarryTheProgramsPicture()
    {
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        TMessageForm form;
        QCOMPARE(form.windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
    }

private:
    ModalWatchdog fWatchdog;
    std::unique_ptr<ScopedHome> fHome;
    std::unique_ptr<TShell> fShell;
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
