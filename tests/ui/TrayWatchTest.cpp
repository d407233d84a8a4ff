// A panel that starts after the program: the program runs on a virtual X display with a session bus of its
// own and no tray; two seconds later a desktop tray service (a StatusNotifierWatcher with a host) comes on
// that bus. The program's icon must dock there with its tooltip, pictures and menu, and the program must not
// say again that there is no notification area.

#include "FakeService.h"
#include "HelperProcess.h"
#include "ShellTestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The desktop's tray service as far as an item sees it: a host is there, and items register.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return Items; }

    QStringList Items; // as registered: a bus name, or an object path of the sender
    QStringList Senders;

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        Items.append(service);
        Senders.append(message().service());
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

// A property of an object of the program, as the bus hands it over.
QVariant Property(QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    get.setArguments({interface, name});
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The pictures of an icon property, a(iiay): their sizes.
QList<QSize> ReadPictures(const QDBusArgument &argument)
{
    QList<QSize> sizes;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        if (!pixels.isEmpty())
            sizes.append(QSize(width, height));
    }
    argument.endArray();
    return sizes;
}

// The title of a tooltip property, (sa(iiay)ss): icon name, pictures, title, text.
QString TooltipTitle(const QVariant &value)
{
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString icon;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> icon;
    ReadPictures(argument);
    argument >> title >> text;
    argument.endStructure();
    return title;
}

} // namespace

class TrayWatchTest : public QObject {
    Q_OBJECT

private slots:
    void iconDocksWhenThePanelComesLater()
    {
        TPrivateSessionBus bus;
        const QString address = bus.Address();
        if (address.isEmpty())
            QSKIP(qPrintable("no D-Bus daemon can be started here: " + bus.Errors()));

        THelperProcess display;
        QVERIFY2(
            display.Start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}),
            "Xvfb is needed (scripts/install-deps installs it)");
        const QString displayNumber = display.FirstLine();
        QVERIFY2(!displayNumber.isEmpty(), qPrintable("Xvfb did not start: " + display.Errors()));

        FakeService service(FakeServiceProgram(), ScenarioFile());
        QVERIFY2(service.IsRunning(), qPrintable(service.StartError()));
        ScopedHome home;
        home.WriteSettings(kUser, kPassword);
        {
            // The watchers would change the tooltip while the test looks at it; time tracking would add its
            // own icon as a second item.
            TConfig config(home.UserFile("velkoNotifier.ini"), 0);
            config.SetLogCheckEnabled(false);
            config.SetAlertEnabled(false);
            config.SetTimeTrackingEnabled(false);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", ":" + displayNumber);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        environment.insert("QT_LOGGING_RULES", "zentrio.trace=true;qt.qpa.tray*=true;qt.qpa.menu*=true");
        environment.remove("WAYLAND_DISPLAY");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZN_NOTIFIER_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        QByteArray trace;
        const auto read = [&] { return (trace += program.readAllStandardError()); };
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("tray icon shown"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("message (no notification area)"), 5000);
        const QString hint = QString::fromUtf8(trace.mid(trace.indexOf("tray icon shown")))
                                 .section('\n', 0, 0)
                                 .section(" | ", 1);
        QVERIFY(!hint.isEmpty());

        // The panel comes two seconds later.
        QTest::qWait(2000);
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, "fake-status-notifier-watcher");
        QVERIFY2(watcherBus.isConnected(), qPrintable(watcherBus.lastError().message()));
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcherBus.registerObject("/StatusNotifierWatcher", &watcher,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllSignals |
                                              QDBusConnection::ExportAllProperties));
        QVERIFY(watcherBus.registerService(WatcherService));

        // The program sees the tray come and makes its icon; nothing more is said.
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("tray icon docked"), 10000);
        QTest::qWait(1000);
        read();
        QCOMPARE(trace.count("message (no notification area)"), 1);
        QCOMPARE(trace.count("tray icon docked"), 1);

        QTRY_VERIFY2_WITH_TIMEOUT(watcher.Items.size() == 1, qPrintable("the program's trace:\n" + read()),
                                  5000);

        // The item is the program's icon as it was: its tooltip, a picture and its menu.
        const QString item =
            watcher.Items.first().startsWith('/') ? watcher.Senders.first() : watcher.Items.first();
        const QString itemPath =
            watcher.Items.first().startsWith('/') ? watcher.Items.first() : "/StatusNotifierItem";
        const QString itemInterface = "org.kde.StatusNotifierItem";
        QCOMPARE(TooltipTitle(Property(watcherBus, item, itemPath, itemInterface, "ToolTip")), hint);
        const QList<QSize> pictures = ReadPictures(
            Property(watcherBus, item, itemPath, itemInterface, "IconPixmap").value<QDBusArgument>());
        // Drawn at each size a panel may draw it at, none scaled up from a smaller one.
        for (const int size : {16, 22, 24, 32, 48})
            QVERIFY2(pictures.contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QString menu =
            Property(watcherBus, item, itemPath, itemInterface, "Menu").value<QDBusObjectPath>().path();
        QVERIFY2(!menu.isEmpty() && menu != "/NO_DBUSMENU", qPrintable(menu));

        // Nothing more is said: one notice at the start, one docking.
        QTest::qWait(3000);
        read();
        QCOMPARE(trace.count("message (no notification area)"), 1);
        QCOMPARE(trace.count("tray icon docked"), 1);
        QCOMPARE(watcher.Items.size(), 1);
        QCOMPARE(program.state(), QProcess::Running);

        program.terminate();
        QVERIFY(program.waitForFinished(5000));
        watcherBus.unregisterService(WatcherService);
        QDBusConnection::disconnectFromBus("fake-status-notifier-watcher");
    }
};

QTEST_MAIN(TrayWatchTest)
#include "TrayWatchTest.moc"
