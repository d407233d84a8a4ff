// The settings window against a signed-in shell and the fake service: filling the controls writes
// nothing; every change is in the settings file at once; the alert timer, the autostart entry and the
// language override follow their controls; the signal buttons; the desktop's proxy; "Check updates"; closing
// hands the credentials and the proxy to the service worker; the environment's hosts never reach the file.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "UAutostart.h"
#include "UAwayTracking.h"
#include "UBalloonTip.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "ULocaleOverride.h"
#include "USettingsForm.h"
#include "USystrayCommunicator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// A user's change of a check box, an edit (its text replaced) or a spin box (its number typed over).
void Click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

void TypeOver(QWidget *control, const QString &text)
{
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

} // namespace

class SettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }

    // A signed-in shell whose watchers stay quiet; no real file dialog ever opens.
    void init()
    {
        fSignedIn = std::make_unique<TSignedInShell>();
        fDialogTitles.clear();
        fChosenSound.clear();
        TSettingsForm::SetOpenSoundDialog([this](QWidget *, const QString &title, const QString &) {
            fDialogTitles.append(title);
            return fChosenSound;
        });
    }

    // Whatever a test did, the hosts that the environment redirects to never went into the file.
    void cleanup()
    {
        const QByteArray ini = IniBytes();
        TSettingsForm::SetOpenSoundDialog({});
        fSignedIn.reset();
        QVERIFY(!ini.isEmpty());
        QVERIFY2(!ini.contains(gService->ServiceHost().toLatin1()), ini.constData());
        QVERIFY2(!ini.contains(gService->UpgradeHost().toLatin1()), ini.constData());
    }

    void frameAndControls()
    {
        TSettingsForm &window = Open();
        QCOMPARE(window.windowTitle(), QString("Zentrio Notifier - Settings"));
        QCOMPARE(window.FormTitle(), QString("Settings"));
        QCOMPARE(window.ClientSize(), QSize(297, 632));
        QCOMPARE(fSignedIn->Shell().Tray().Action(TTrayCommand::Settings)->isEnabled(), true);
        int named = 0;
        for (const QWidget *control : window.Body()->findChildren<QWidget *>()) {
            if (control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
                continue; // the inner parts of a spin or combo box
            ++named;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        QVERIFY(named > 50);
        const auto *password = Find<QLineEdit>("EdPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->text(), QString(kPassword));
        QCOMPARE(Find<QLabel>("LaCurrentVersion")->text(), "Current version: " + ProgramVersionText());
    }

    // Both tabs with signals chosen, for a person to look at.
    void pictures()
    {
        fSignedIn->Shell().Config()->SetAlertSignal("/usr/share/zentrio/alert-signal.wav");
        fSignedIn->Shell().Config()->SetLogSignal("/usr/share/zentrio/notify.wav");
        fSignedIn->Shell().Config()->SetProxyEnabled(true);
        fSignedIn->Shell().Config()->SetProxyServer("proxy.example.com");
        fSignedIn->Shell().Config()->SetProxyPort(3128);
        TSettingsForm &window = Open();
        QCOMPARE(Find<QLineEdit>("EdAlertSignal")->text(), QString("alert-signal.wav"));
        QCOMPARE(Find<QLineEdit>("EdAlertSignal")->toolTip(), QString("/usr/share/zentrio/alert-signal.wav"));
        window.DtsSettings->setCurrentIndex(0);
        QVERIFY(window.grab().save(ZN_SCREENSHOT_DIR "/settings-base.png"));
        window.DtsSettings->setCurrentIndex(1);
        QVERIFY(Find<QWidget>("PaCommunicationSettings")->isVisible());
        QVERIFY(!Find<QWidget>("PaBaseSettings")->isVisible());
        QVERIFY(window.grab().save(ZN_SCREENSHOT_DIR "/settings-communication.png"));
    }

    // Settings unlike the controls' own values: showing and activating the window again fills every control
    // and writes nothing, starts no timer, writes no autostart entry or language override, marks no proxy
    // change.
    void fillingWritesNothing()
    {
        TConfig &config = *fSignedIn->Shell().Config();
        config.SetAlertEnabled(false);
        config.SetLogCheckEnabled(false);
        config.SetAlertCheckInterval(7);
        config.SetAlertBefore(90);
        config.SetLogCheckInterval(3);
        config.SetStartWithWindows(false);
        config.SetProxyEnabled(true);
        config.SetProxyServer("proxy.example");
        config.SetProxyPort(8080);
        config.SetProxyAuth(true);
        config.SetProxyUsername("pu");
        config.SetProxyPassword("pp");
        config.SetLanguage(3);
        config.SetTimeTrackingEnabled(false);
        config.SetAwayQuestionEnabled(true);
        config.SetAwayQuestionMinutes(45);
        config.SetAlertSignal("/tmp/a.wav");
        const QByteArray before = IniBytes();

        TSettingsForm &window = Open();
        window.activateWindow();
        QTest::qWait(50);
        window.hide();
        window.show();

        QCOMPARE(IniBytes(), before);
        QCOMPARE(window.ProxySettingsChanged, false);
        QVERIFY(!fSignedIn->Shell().Watchers()->AlertCheckTimer()->isActive());
        QVERIFY(!QFile::exists(AutostartEntryPath("ZentrioNotifier")));
        QVERIFY(!QFile::exists(LocalesIniPath()));
        QVERIFY(!fSignedIn->Shell().Windows().InformationBalloon()->isVisible());
        QCOMPARE(Find<QCheckBox>("ChbAlertCheck")->isChecked(), false);
        QCOMPARE(Find<QSpinBox>("SpeAlertCheckInterval")->isEnabled(), false);
        QCOMPARE(Find<QToolButton>("BuTestAlertSignal")->isEnabled(), false);
        QCOMPARE(Find<QSpinBox>("SpeAlertBefore")->value(), 90);
        QCOMPARE(Find<QSpinBox>("SpeLogCheckInterval")->value(), 3);
        QCOMPARE(Find<QLineEdit>("EdProxyServer")->text(), QString("proxy.example"));
        QCOMPARE(Find<QLineEdit>("EdProxyServer")->isEnabled(), true);
        QCOMPARE(Find<QLineEdit>("EdProxyPassword")->text(), QString("pp"));
        QCOMPARE(Find<QComboBox>("CobLanguage")->currentText(), QString("Romanian"));
        QCOMPARE(Find<QCheckBox>("ChbTimeTracking")->isChecked(), false);
        QCOMPARE(Find<QCheckBox>("ChbAwayQuestion")->isChecked(), true);
        QCOMPARE(Find<QSpinBox>("SpeAwayMinutes")->value(), 45);
        QCOMPARE(Find<QSpinBox>("SpeAwayMinutes")->isEnabled(), true);
    }

    // Every control writes its key the moment it changes, with no event loop in between.
    void eachChangeLandsInTheFileAtOnce()
    {
        TSettingsForm &window = Open();
        const struct {
            int tab;
            const char *control;
            QString input; // typed; empty for a click
            const char *key;
            const char *value;
        } rows[] = {
            {0, "ChbAlertCheck", {}, "AlertEnabled", "0"},
            {0, "ChbAlertCheck", {}, "AlertEnabled", "1"},
            {0, "SpeAlertCheckInterval", "7", "AlertCheckInterval", "7"},
            {0, "SpeAlertBefore", "95", "AlertBefore", "95"},
            {0, "ChbShowLogWindowOnEvent", {}, "ShowLogWindowOnEvent", "1"},
            {0, "SpeLogCheckInterval", "12", "LogCheckInterval", "12"},
            {0, "ChbLogCheck", {}, "LogCheckEnabled", "0"},
            {0, "LaLogCheck", {}, "LogCheckEnabled", "1"}, // the group's caption toggles its box
            {0, "ChbAlertOnScreenCenter", {}, "AlertOnScreenCenter", "1"},
            {0, "ChbSingleClick", {}, "SystraySingleClick", "1"},
            {0, "ChbFadeInFadeOut", {}, "FadeInOutEnabled", "1"},
            {0, "ChbTimeTracking", {}, "TimeTrackingEnabled", "0"},
            {0, "SpeAwayMinutes", "25", "AwayQuestionMinutes", "25"},
            {0, "ChbAwayQuestion", {}, "AwayQuestionEnabled", "0"},
            {1, "EdUsername", "  bob@example.com ", "Username", "bob@example.com"},
            {1, "ChbProxy", {}, "ProxyEnabled", "1"},
            {1, "EdProxyServer", "proxy.example", "ProxyServer", "proxy.example"},
            {1, "SpeProxyPort", "8080", "ProxyPort", "8080"},
        };
        for (const auto &row : rows) {
            const QString what = QString("%1 -> %2").arg(row.control, row.key);
            window.DtsSettings->setCurrentIndex(row.tab);
            QWidget *control = Find<QWidget>(row.control);
            if (row.input.isEmpty()) {
                if (auto *box = qobject_cast<QCheckBox *>(control))
                    Click(box);
                else
                    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(40, 7));
            } else {
                TypeOver(control, row.input);
            }
            QVERIFY2(IniValue(row.key) == row.value, qPrintable(what + " holds " + IniValue(row.key)));
        }
        QCOMPARE(Find<QLineEdit>("EdUsername")->text(), QString("  bob@example.com ")); // shown as typed
        QCOMPARE(window.ProxySettingsChanged, true);

        // The password is stored encoded only.
        TypeOver(Find<QLineEdit>("EdPassword"), "new pass ");
        QCOMPARE(fSignedIn->Shell().Config()->Password(), QString("new pass"));
        QCOMPARE(IniValue("Password").size(), 40);
        QVERIFY(!IniBytes().contains("new pass"));
    }

    // A number beyond a box's bounds is what the box shows and what is stored: the maximum at once, the
    // minimum when the box is left. A file value beyond them shows and reads as the nearer bound.
    void typedNumbersStayWithinTheBounds()
    {
        TConfig &config = *fSignedIn->Shell().Config();
        config.Config.SetInteger("velkoNotifier", "AlertCheckInterval", 45);
        config.SetAwayQuestionEnabled(true);
        TSettingsForm &window = Open();
        window.DtsSettings->setCurrentIndex(0);
        QCOMPARE(Find<QSpinBox>("SpeAlertCheckInterval")->value(), 30);
        QCOMPARE(config.AlertCheckInterval(), 30);

        const struct {
            const char *control;
            const char *typed;
            const char *key;
            int value;
        } rows[] = {
            {"SpeAlertCheckInterval", "45", "AlertCheckInterval", 30},
            {"SpeAlertBefore", "500", "AlertBefore", 120},
            {"SpeLogCheckInterval", "99", "LogCheckInterval", 30},
            {"SpeLogCheckInterval", "0", "LogCheckInterval", 1},
            {"SpeAwayMinutes", "500", "AwayQuestionMinutes", 120},
            {"SpeAwayMinutes", "2", "AwayQuestionMinutes", 5},
        };
        for (const auto &row : rows) {
            auto *box = Find<QSpinBox>(row.control);
            TypeOver(box, row.typed);
            QTest::keyClick(box, Qt::Key_Tab); // leaves the box
            QVERIFY2(!box->hasFocus(), row.control);
            QCOMPARE(box->value(), row.value);
            QCOMPARE(box->text(), QString::number(row.value));
            QCOMPARE(IniValue(row.key), QString::number(row.value));
        }
    }

    // The alert listener's box switches the alert watcher's timer at once, with its controls.
    void alertListenerSwitchesItsTimerAtOnce()
    {
        Open();
        auto *box = Find<QCheckBox>("ChbAlertCheck");
        fSignedIn->Shell().Watchers()->AlertCheckTimer()->start();
        Click(box);
        QVERIFY(!fSignedIn->Shell().Watchers()->AlertCheckTimer()->isActive());
        QVERIFY(!Find<QSpinBox>("SpeAlertBefore")->isEnabled());
        QVERIFY(!Find<QToolButton>("BuSelectAlertSignal")->isEnabled());
        Click(box);
        QVERIFY(fSignedIn->Shell().Watchers()->AlertCheckTimer()->isActive());
        QVERIFY(Find<QSpinBox>("SpeAlertBefore")->isEnabled());
        fSignedIn->Shell().Watchers()->AlertCheckTimer()->stop();
    }

    void autostartEntryFollowsTheBox()
    {
        Open();
        const QString entry = AutostartEntryPath("ZentrioNotifier");
        QVERIFY(entry.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
        auto *box = Find<QCheckBox>("ChbStartWithWindows");
        QVERIFY(box->isChecked());
        Click(box);
        QCOMPARE(IniValue("StartWithWindows"), QString("0"));
        QVERIFY(!QFile::exists(entry));
        Click(box);
        QCOMPARE(IniValue("StartWithWindows"), QString("1"));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Exec=" +
                                        DesktopExecValue(QCoreApplication::applicationFilePath()).toUtf8()));
        file.close();
        Click(box);
        QVERIFY(!QFile::exists(entry));
    }

    // Each choice writes the index and the override code of this executable, with the restart balloon at the
    // box.
    void languageWritesTheOverrideAndShowsTheBalloon()
    {
        TSettingsForm &window = Open();
        auto *language = Find<QComboBox>("CobLanguage");
        const QString program = QCoreApplication::applicationFilePath();
        const struct {
            Qt::Key key;
            const char *index;
            const char *code;
        } choices[] = {{Qt::Key_End, "3", "ROM"},
                       {Qt::Key_Up, "2", "ENG"},
                       {Qt::Key_Up, "1", "HUN"},
                       {Qt::Key_Home, "0", ""}};
        language->setFocus();
        for (const auto &choice : choices) {
            fSignedIn->Shell().Windows().InformationBalloon()->hide();
            QTest::keyClick(language, choice.key);
            QCOMPARE(IniValue("Language"), QString(choice.index));
            QCOMPARE(ReadLocaleOverride(program), QString(choice.code));
            QVERIFY(fSignedIn->Shell().Windows().InformationBalloon()->isVisible());
            QCOMPARE(fSignedIn->Shell().Windows().InformationBalloon()->Title, QString("Information"));
            QCOMPARE(fSignedIn->Shell().Windows().InformationBalloon()->Prompt,
                     QStringList{"Changing language settings requires program restart!"});
        }
        // "<Automatic>" is an empty code, not a missing one.
        QVERIFY(TFileConfig(LocalesIniPath()).KeyExists("Locales", program));
        window.grab().save(ZN_SCREENSHOT_DIR "/settings-language-balloon.png");
    }

    // Where no source can tell that the user is away (here: no system bus, no X11), switching the question on
    // says so at the box; switched off, its sources are closed again.
    void awayQuestionWithoutASourceSaysSo()
    {
        fSignedIn->Shell().Config()->SetAwayQuestionEnabled(false);
        fSignedIn->Shell().AwayTracking()->ApplySetting();
        Open();
        QVERIFY(fSignedIn->Shell().AwayTracking());
        TBalloonTip *tip = fSignedIn->Shell().Windows().InformationBalloon();
        tip->hide();
        Click(Find<QCheckBox>("ChbAwayQuestion"));
        QCOMPARE(IniValue("AwayQuestionEnabled"), QString("1"));
        QVERIFY(!fSignedIn->Shell().AwayTracking()->Available());
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->Title, QString("Time away"));
        tip->hide();
        Click(Find<QCheckBox>("ChbAwayQuestion"));
        QVERIFY(!tip->isVisible());
        QVERIFY(!Find<QSpinBox>("SpeAwayMinutes")->isEnabled());
    }

    void signalButtons()
    {
        QTemporaryDir sounds;
        const QString bell = sounds.filePath("bell.wav");
        QFile(bell).open(QIODevice::WriteOnly);
        fSignedIn->Shell().Config()->SetAlertSignal(QString());
        Open();
        auto *edit = Find<QLineEdit>("EdAlertSignal");
        auto *test = Find<QToolButton>("BuTestAlertSignal");
        auto *remove = Find<QToolButton>("BuDeleteAlertSignal");
        QVERIFY(!test->isEnabled() && !remove->isEnabled());

        QTest::mouseClick(Find<QToolButton>("BuSelectAlertSignal"), Qt::LeftButton); // cancelled
        QCOMPARE(IniValue("AlertSignal"), QString());
        QVERIFY(!test->isEnabled());

        fChosenSound = bell;
        QTest::mouseClick(Find<QToolButton>("BuSelectAlertSignal"), Qt::LeftButton);
        QCOMPARE(fDialogTitles, QStringList({"Select alert signal", "Select alert signal"}));
        QCOMPARE(IniValue("AlertSignal"), bell);
        QCOMPARE(edit->text(), QString("bell.wav"));
        QCOMPARE(edit->toolTip(), bell);
        QVERIFY(test->isEnabled() && remove->isEnabled());
        QTest::mouseClick(test, Qt::LeftButton); // plays, or stays silent without a sound device

        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(IniValue("AlertSignal"), QString());
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edit->toolTip(), QString());
        QVERIFY(!test->isEnabled() && !remove->isEnabled());

        QTest::mouseClick(Find<QToolButton>("BuSelectLogSignal"), Qt::LeftButton);
        QCOMPARE(fDialogTitles.last(), QString("Select new log signal"));
        QCOMPARE(IniValue("LogSignal"), bell);
    }

    // The desktop's proxy (here from https_proxy) is stored as if typed; without one the box is unchecked
    // and server and port stay. The desktop is asked off the window thread: the button waits for the answer.
    void copyProxySettingsFromTheDesktop()
    {
        TSettingsForm &window = Open();
        window.DtsSettings->setCurrentIndex(1);
        auto *copy = Find<QToolButton>("BuCopyProxySettings");
        {
            ScopedEnvironment proxy("https_proxy", QByteArray("http://proxy.desktop.example:3129/"));
            QTest::mouseClick(copy, Qt::LeftButton);
            QVERIFY(!copy->isEnabled());
            QTRY_VERIFY(copy->isEnabled());
        }
        QCOMPARE(IniValue("ProxyServer"), QString("proxy.desktop.example"));
        QCOMPARE(IniValue("ProxyPort"), QString("3129"));
        QCOMPARE(IniValue("ProxyEnabled"), QString("1"));
        QCOMPARE(window.ProxySettingsChanged, true);
        {
            ScopedEnvironment https("https_proxy", std::nullopt);
            ScopedEnvironment http("http_proxy", std::nullopt);
            ScopedEnvironment upperHttps("HTTPS_PROXY", std::nullopt);
            ScopedEnvironment upperHttp("HTTP_PROXY", std::nullopt);
            ScopedEnvironment all("all_proxy", std::nullopt);
            QTest::mouseClick(copy, Qt::LeftButton);
            QTRY_VERIFY(copy->isEnabled());
        }
        QCOMPARE(IniValue("ProxyEnabled"), QString("0"));
        QCOMPARE(IniValue("ProxyServer"), QString("proxy.desktop.example"));
        QVERIFY(!Find<QLineEdit>("EdProxyServer")->isEnabled());
    }

    // "Check updates" with no newer version on the upgrade service.
    void checkUpdatesWithoutANewerVersion()
    {
        Open();
        ModalWatchdog watchdog;
        DialogScript script({QDialog::Accepted});
        QTest::mouseClick(Find<QPushButton>("BuUpgrade"), Qt::LeftButton);
        QTRY_VERIFY(DialogsMatch(script.Seen,
                                 {"TMessageForm:No more recent version of the program on the Internet"}));
        QVERIFY(Find<QPushButton>("BuUpgrade")->isEnabled());
    }

    // A check that fails says so once, and not that there is no newer version.
    void checkUpdatesThatFails()
    {
        gService->Control("upgrade", {{"mode", "code"}, {"code", 7}, {"message", "Unknown user"}});
        Open();
        ModalWatchdog watchdog;
        DialogScript script({QDialog::Accepted, QDialog::Accepted});
        QTest::mouseClick(Find<QPushButton>("BuUpgrade"), Qt::LeftButton);
        QTRY_VERIFY(!script.Seen.isEmpty());
        QTest::qWait(200);
        QCOMPARE(script.Seen.size(), 1);
        QVERIFY(DialogsMatch(script.Seen, {"TMessageForm:Communication error! Error code: 7"}));
    }

    // Closing hands the stored credentials and proxy to the service worker: the next call signs in as the new
    // user, through the new proxy. A changed proxy brings the restart notice once.
    void closingHandsCredentialsAndProxyToTheService()
    {
        ModalWatchdog watchdog;
        DialogScript script({QDialog::Accepted});
        TSettingsForm &window = Open();
        window.DtsSettings->setCurrentIndex(1);
        TypeOver(Find<QLineEdit>("EdUsername"), "bob@example.com");
        TypeOver(Find<QLineEdit>("EdPassword"), "pw");
        QTest::mouseClick(Find<QPushButton>("BuClose"), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(script.Seen.size(), 0);
        QCOMPARE(fSignedIn->Shell().ServiceWorker()->Wait(
                     [](TSystrayCommunicator &client) { return client.GetUserID(); }),
                 18);

        // A proxy where nothing listens: the calls fail until it is switched off again.
        Open();
        Click(Find<QCheckBox>("ChbProxy"));
        TypeOver(Find<QLineEdit>("EdProxyServer"), "127.0.0.1");
        TypeOver(Find<QSpinBox>("SpeProxyPort"), "9");
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(
            DialogsMatch(script.Seen, {"TMessageForm:Changing proxy settings requires program restart!"}));
        QVERIFY(fSignedIn->Shell().ServiceWorker()->Wait(&ProbeConnection).Result != 0);

        Open();
        QTest::mouseClick(Find<QPushButton>("BuClose"), Qt::LeftButton); // no change: no notice
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(script.Seen.size(), 1);

        Open();
        Click(Find<QCheckBox>("ChbProxy"));
        QTest::mouseClick(Find<QPushButton>("BuClose"), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(script.Seen.size(), 2);
        QCOMPARE(fSignedIn->Shell().ServiceWorker()->Wait(&ProbeConnection).Result, 0);
    }

private:
    TSettingsForm &Open()
    {
        fSignedIn->Shell().Windows().ShowWindow(TMainWindow::Settings);
        TSettingsForm *window = fSignedIn->Shell().Windows().SettingsForm();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
        return *window;
    }

    template <class T> T *Find(const char *name) const
    {
        T *control = fSignedIn->Shell().Windows().SettingsForm()->findChild<T *>(name);
        [&] { QVERIFY2(control, name); }();
        return control;
    }

    QByteArray IniBytes() const
    {
        QFile file(fSignedIn->Home().UserFile("velkoNotifier.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The value of a key as the file holds it now; "<missing>" when it holds none.
    QString IniValue(const char *key) const
    {
        for (const QByteArray &line : IniBytes().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith(QByteArray(key) + '='))
                return QString::fromLatin1(trimmed.mid(qstrlen(key) + 1));
        }
        return QStringLiteral("<missing>");
    }

    std::unique_ptr<TSignedInShell> fSignedIn;
    QStringList fDialogTitles;
    QString fChosenSound;
};

QTEST_MAIN(SettingsFormTest)
#include "SettingsFormTest.moc"
