// The program's notices through the desktop's notification service, played by a fake on a session bus of the
// test's own: what reaches Notify (name, icon, texts, urgency, the default action), what invoking the default
// action opens, which notice replaces which, and the balloon where no service answers, while the window
// thread keeps running.

#include "BusClient.h"
#include "ShellTestSupport.h"
#include "UDesktopNotices.h"
#include "ULogListForm.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString NotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationPath = QStringLiteral("/org/freedesktop/Notifications");

// The desktop's notification service as far as the program sees it. It records each Notify and answers with
// the id of the notice (the replaced one's, or a new one), or, with Answers off, never answers at all. Its
// signals are the service's: emit ActionInvoked to play a user's click on a notice.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct TNotify {
        QString AppName;
        uint ReplacesId = 0;
        QString AppIcon;
        QString Summary;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout = 0;
        uint Id = 0;
    };
    QList<TNotify> Calls;
    bool Answers = true;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        const uint id = replacesId ? replacesId : ++fLastId;
        Calls.append({appName, replacesId, appIcon, summary, body, actions, hints, timeout, id});
        if (!Answers)
            setDelayedReply(true); // and no reply ever comes
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint fLastId = 40;
};

// The width and height of an image-data hint, (iiibiiay), and whether its bytes fill them.
QSize ImageSize(const QVariant &hint)
{
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
    argument.endStructure();
    if (!alpha || bits != 8 || channels != 4 || bytes.size() != stride * height)
        return {};
    return {width, height};
}

int Urgency(const FakeNotificationService::TNotify &call)
{
    return call.Hints.value(QStringLiteral("urgency")).value<uchar>();
}

} // namespace

class NoticesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = fBus.Start();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
        // Before anything of the program's asks for the session bus: this one is the test's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", fBus.Address().toUtf8());
        QVERIFY(StartSuite());
        QVERIFY2(fBus.Service().isConnected(), qPrintable(fBus.Service().lastError().message()));
        QVERIFY(fBus.Service().registerObject(NotificationPath, &fService,
                                              QDBusConnection::ExportAllSlots |
                                                  QDBusConnection::ExportAllSignals));
    }
    void init()
    {
        fService.Calls.clear();
        fService.Answers = true;
        QVERIFY(fBus.Service().registerService(NotificationService));
        fSignedIn = std::make_unique<TSignedInShell>();
    }
    void cleanup()
    {
        fSignedIn.reset();
        fBus.Service().unregisterService(NotificationService);
    }
    void cleanupTestCase() { gService.reset(); }

    // New log events: a normal notice with the program's name and icon and the balloon's texts; its default
    // action does what a click on the balloon does (the icon turns grey, the log list opens). No balloon.
    void logEventNoticeAndItsDefaultAction()
    {
        TShell &shell = fSignedIn->Shell();
        QSignalSpy balloons(&shell.Tray(), &TTrayIcon::BalloonShown);
        shell.Watchers()->LogCheckTick();
        QTRY_COMPARE_WITH_TIMEOUT(fService.Calls.size(), 1, 5000);
        const auto call = fService.Calls.first();
        QCOMPARE(call.AppName, QString("Zentrio Notifier"));
        QCOMPARE(call.AppIcon, QString("zentrio-notifier"));
        QCOMPARE(call.Summary, QString("Zentrio Notifier"));
        QCOMPARE(call.Body, QString("New log event(s): 4"));
        QCOMPARE(Urgency(call), 1);
        QCOMPARE(call.Actions.value(0), QString("default"));
        QCOMPARE(call.Actions.size(), 2);
        QCOMPARE(call.Hints.value("desktop-entry").toString(), QString("example.zentrio.Notifier"));
        QCOMPARE(ImageSize(call.Hints.value("image-data")), QSize(48, 48));
        QCOMPARE(shell.SystrayState(), ssRedLogEvent);

        const auto logListShown = [&shell] {
            return shell.Windows().LogListForm() && shell.Windows().LogListForm()->isVisible();
        };
        QVERIFY(!logListShown());
        emit fService.ActionInvoked(call.Id + 1, "default"); // someone else's notice
        QTest::qWait(200);                                   // the signal crosses the bus
        QVERIFY(!logListShown());
        emit fService.ActionInvoked(call.Id, "default");
        QTRY_VERIFY(logListShown());
        QCOMPARE(shell.SystrayState(), ssGrayLogEvent);
        QTest::qWait(DeadlineAndSome);
        QCOMPARE(balloons.size(), 0);
    }

    // The connection goes (a critical notice: nothing arrives until it is back, and nothing to open) and
    // comes back (a low one that takes the lost one's place).
    void connectionNoticesReplaceEachOther()
    {
        TShell &shell = fSignedIn->Shell();
        shell.CheckConnectedState({1, "refused"}, false);
        QTRY_COMPARE(fService.Calls.size(), 1);
        QCOMPARE(fService.Calls[0].Summary, QString("Zentrio Notifier - Warning"));
        QCOMPARE(fService.Calls[0].Body, QString("Connection state changed!"));
        QCOMPARE(Urgency(fService.Calls[0]), 2);
        QCOMPARE(fService.Calls[0].Actions, QStringList());
        QTest::qWait(100); // the answer's id arrives

        shell.CheckConnectedState({0, ""}, false);
        QTRY_COMPARE(fService.Calls.size(), 2);
        QCOMPARE(fService.Calls[1].Summary, QString("Zentrio Notifier - Information"));
        QCOMPARE(Urgency(fService.Calls[1]), 0);
        QCOMPARE(fService.Calls[1].ReplacesId, fService.Calls[0].Id);

        // Once the user closed it, the next one is a new notice.
        QTest::qWait(100);
        emit fService.NotificationClosed(fService.Calls[1].Id, 2);
        QTest::qWait(200); // the signal crosses the bus
        shell.CheckConnectedState({1, "refused"}, false);
        QTRY_COMPARE(fService.Calls.size(), 3);
        QCOMPARE(fService.Calls[2].ReplacesId, 0u);
    }

    // A window's notice (the language one of the settings) goes the same way: whole, nothing to open, and no
    // balloon at the control.
    void windowNotice()
    {
        TShell &shell = fSignedIn->Shell();
        const QString text = "Changing language settings requires program restart!";
        shell.WindowHost().BalloonAtControl("Information", text, nullptr, itInformation);
        QTRY_COMPARE(fService.Calls.size(), 1);
        QCOMPARE(fService.Calls[0].Summary, QString("Information"));
        QCOMPARE(fService.Calls[0].Body, text);
        QCOMPARE(Urgency(fService.Calls[0]), 1);
        QCOMPARE(fService.Calls[0].Actions, QStringList());
        QTest::qWait(DeadlineAndSome);
        QVERIFY(!shell.Windows().InformationBalloon()->isVisible());
    }

    // No service on the bus: the balloon at once. A service that never answers: the window thread runs on
    // meanwhile, and the balloon comes at the deadline.
    void balloonWhereNoServiceAnswers()
    {
        TShell &shell = fSignedIn->Shell();
        QSignalSpy balloons(&shell.Tray(), &TTrayIcon::BalloonShown);
        fBus.Service().unregisterService(NotificationService);
        shell.CheckConnectedState({1, "refused"}, false);
        QVERIFY(balloons.wait(TDesktopNotices::DeadlineMs)); // before any deadline: the bus says no at once
        QCOMPARE(balloons.takeFirst(),
                 QVariantList({"Zentrio Notifier - Warning", "Connection state changed!"}));

        QVERIFY(fBus.Service().registerService(NotificationService));
        fService.Answers = false;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(50);
        QElapsedTimer clock;
        clock.start();
        shell.CheckConnectedState({0, ""}, false);
        QVERIFY(clock.elapsed() < TDesktopNotices::DeadlineMs / 3); // it did not wait for the answer
        QVERIFY(balloons.wait(TDesktopNotices::DeadlineMs + 2000));
        QVERIFY(clock.elapsed() >= TDesktopNotices::DeadlineMs - 100);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // the window thread ran meanwhile
        QCOMPARE(fService.Calls.size(), 1);
        QCOMPARE(balloons.takeFirst(),
                 QVariantList({"Zentrio Notifier - Information", "Connection state changed!"}));
    }

private:
    static constexpr int DeadlineAndSome = TDesktopNotices::DeadlineMs + 300;

    TServiceBus fBus{QStringLiteral("fake-notifications")};
    FakeNotificationService fService;
    std::unique_ptr<TSignedInShell> fSignedIn;
};

QTEST_MAIN(NoticesTest)
#include "NoticesTest.moc"
