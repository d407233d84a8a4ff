// The tray watch in the program's own process, on a virtual X display and a session bus of the test's own:
// no tray at first, so the icons asked for wait; they are made, in the order asked, once a desktop tray
// service with a host or an X11 tray comes, and not for a window that is gone by then.

#include "FakeStatusNotifierWatcher.h"
#include "UTrayWatch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <memory>
#include <signal.h>

// After Qt's headers: Xlib's macros would clash with names in them.
#include <X11/Xlib.h>

namespace {

QString gSkip;          // why the tests cannot run here
QString gBusAddress;    // the test's own session bus
QList<qint64> gHelpers; // process ids of the bus daemon and the X server

// The first lines a shell command writes.
QStringList FirstLines(const QString &command, int count)
{
    QStringList lines;
    FILE *out = popen(command.toLocal8Bit().constData(), "r");
    if (!out)
        return lines;
    char line[1024];
    while (lines.size() < count && fgets(line, sizeof line, out))
        lines.append(QString::fromLocal8Bit(line).trimmed());
    pclose(out);
    return lines;
}

} // namespace

class TrayReadyTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!gSkip.isEmpty())
            QSKIP(qPrintable(gSkip));
    }

    void iconsWaitForTheTray_data()
    {
        QTest::addColumn<QString>("tray");
        QTest::newRow("desktop tray service") << "bus";
        QTest::newRow("service whose host comes later") << "bus, host later";
        QTest::newRow("X11 tray") << "x11";
    }
    void iconsWaitForTheTray()
    {
        QFETCH(QString, tray);
        TTrayWatch watch;
        QVERIFY(TTrayWatch::TrayMayComeLater());
        QVERIFY(!TTrayWatch::TrayReady());
        QSignalSpy appeared(&watch, &TTrayWatch::TrayAppeared);
        QStringList made;
        auto gone = std::make_unique<QObject>();
        TTrayWatch::WhenTrayReady(this, [&made] { made << "main icon"; });
        TTrayWatch::WhenTrayReady(gone.get(), [&made] { made << "icon of a closed window"; });
        TTrayWatch::WhenTrayReady(this, [&made] { made << "time-tracking icon"; });
        gone.reset();
        QTest::qWait(500);
        QVERIFY(made.isEmpty());

        QDBusConnection bus = QDBusConnection::connectToBus(gBusAddress, "tray-ready-test");
        FakeStatusNotifierWatcher watcher;
        Display *display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
        Window owner = 0;
        if (tray.startsWith("bus")) {
            watcher.Host = tray == "bus";
            QVERIFY(watcher.Start(bus));
            if (!watcher.Host) {
                QTest::qWait(3000); // a poll or more: a service without a host shows nothing
                QVERIFY(made.isEmpty());
                watcher.Host = true;
            }
        } else {
            owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
            XSetSelectionOwner(display, XInternAtom(display, selection.constData(), False), owner,
                               CurrentTime);
            XFlush(display);
        }

        QTRY_COMPARE_WITH_TIMEOUT(made, QStringList({"main icon", "time-tracking icon"}), 6000);
        QCOMPARE(appeared.count(), 1);
        QVERIFY(TTrayWatch::TrayReady());
        TTrayWatch::WhenTrayReady(this, [&made] { made << "later icon"; });
        QCOMPARE(made.last(), QString("later icon")); // at once now

        if (owner) {
            XDestroyWindow(display, owner);
            XFlush(display);
        }
        watcher.Stop(bus);
        QDBusConnection::disconnectFromBus("tray-ready-test");
    }
};

// The bus and the display must exist before the application connects to them.
int main(int argc, char *argv[])
{
    const QStringList bus =
        FirstLines("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", 2);
    const QStringList x =
        FirstLines("Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>/dev/null & echo pid:$!", 2);
    if (bus.size() == 2) {
        gBusAddress = bus[0];
        gHelpers.append(bus[1].toLongLong());
    }
    QString displayNumber;
    for (const QString &line : x) {
        if (line.startsWith("pid:"))
            gHelpers.append(line.mid(4).toLongLong());
        else
            displayNumber = line;
    }
    const bool noDisplay = displayNumber.isEmpty();
    if (gBusAddress.isEmpty())
        gSkip = QStringLiteral("no D-Bus daemon can be started here");
    else if (noDisplay)
        gSkip = QStringLiteral("Xvfb did not start (scripts/install-deps installs it)");
    if (gSkip.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", gBusAddress.toLocal8Bit());
        qputenv("DISPLAY", ":" + displayNumber.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        TrayReadyTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    for (const qint64 pid : gHelpers) {
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }
    // The X server is a dependency of the tests; only a missing bus daemon is a reason to skip.
    return !gBusAddress.isEmpty() && noDisplay ? 1 : result;
}

// Xlib's macros would clash with names in the generated code.
#undef Bool
#undef Status
#undef None
#include "TrayReadyTest.moc"
