// The idle time from GNOME's idle monitor, played on a bus of the test's own: the idle watch of a minute,
// away from a minute before it fires, then the watch on the next input, back when it fires; the watches
// removed on close; a bus without the monitor says nothing.

#include "BusClient.h"
#include "TestSupport.h"
#include "UGnomeIdleSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString MonitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

class FakeIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    QList<qulonglong> IdleWatches; // their intervals
    int ActiveWatches = 0;
    QList<uint> Removed;
public slots:
    uint AddIdleWatch(qulonglong interval)
    {
        IdleWatches << interval;
        return 7;
    }
    uint AddUserActiveWatch()
    {
        ++ActiveWatches;
        return 8 + ActiveWatches;
    }
    void RemoveWatch(uint id) { Removed << id; }
signals:
    void WatchFired(uint id);
};

} // namespace

class GnomeIdleSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = fBus.Start();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
        QVERIFY(fBus.Service().isConnected());
        QVERIFY(fBus.Service().registerObject(
            MonitorPath, &fMonitor, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }

    void awayAfterAMinuteIdleAndBackOnInput()
    {
        QVERIFY(fBus.Service().registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
        FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 6))};
        TGnomeIdleSource source(Client());
        QSignalSpy away(&source, &TAwaySource::Away);
        QSignalSpy back(&source, &TAwaySource::Back);
        QVERIFY(source.Open());
        QTRY_COMPARE(fMonitor.IdleWatches, QList<qulonglong>{60000});
        QTest::qWait(100); // the id has come back

        emit fMonitor.WatchFired(3); // another program's watch
        emit fMonitor.WatchFired(7);
        QVERIFY(away.wait(3000));
        QCOMPARE(away.size(), 1);
        QCOMPARE(away.takeFirst().at(0).toDouble(), EncodeDateTime(QDate(2024, 3, 5), QTime(12, 5)));
        QTRY_COMPARE(fMonitor.ActiveWatches, 1);
        QTest::qWait(100);

        clock.AdvanceSeconds(46 * 60);
        emit fMonitor.WatchFired(9);
        QVERIFY(back.wait(3000));
        QCOMPARE(back.takeFirst().at(0).toDouble(), Now());

        emit fMonitor.WatchFired(7); // idle again
        QVERIFY(away.wait(3000));
        QTRY_COMPARE(fMonitor.ActiveWatches, 2);
        QTest::qWait(100);
        source.Close();
        QTRY_COMPARE(fMonitor.Removed, (QList<uint>{7, 10}));
        emit fMonitor.WatchFired(10);
        QTest::qWait(300);
        QCOMPARE(back.size(), 0);
        QVERIFY(fBus.Service().unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
    }

    void withoutTheMonitorSaysNothing()
    {
        TGnomeIdleSource source(Client());
        QSignalSpy away(&source, &TAwaySource::Away);
        QVERIFY(source.Open());
        QTest::qWait(500);
        QCOMPARE(away.size(), 0);
    }

private:
    QDBusConnection Client() { return fBus.NewClient(); }

    TServiceBus fBus{QStringLiteral("fake-mutter")};
    FakeIdleMonitor fMonitor;
};

QTEST_GUILESS_MAIN(GnomeIdleSourceTest)
#include "GnomeIdleSourceTest.moc"
