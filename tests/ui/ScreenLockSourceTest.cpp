// The screen lock as logind tells it, with logind played on a bus of the test's own: the session is found by
// this process's id, a screen locked at the start is away at once, each change of LockedHint is away or back
// at the clock's moment, and a closed source or a bus without logind says nothing.

#include "BusClient.h"
#include "TestSupport.h"
#include "UScreenLockSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

// logind's manager: the session of a process, for this test's process only.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QList<uint> Asked;
public slots:
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        Asked << pid;
        return QDBusObjectPath(SessionPath);
    }
};

// One session with its lock hint; SetLocked announces the change as logind does.
class FakeSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ LockedHint)
public:
    explicit FakeSession(QDBusConnection &bus) : fBus(bus) {}
    bool LockedHint() const { return fLocked; }
    void SetLocked(bool locked)
    {
        fLocked = locked;
        QDBusMessage changed =
            QDBusMessage::createSignal(SessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.login1.Session")
                << QVariantMap{{QStringLiteral("LockedHint"), locked}} << QStringList();
        fBus.send(changed);
    }

private:
    QDBusConnection &fBus;
    bool fLocked = false;
};

} // namespace

class ScreenLockSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = fBus.Start();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
        QVERIFY(fBus.Service().isConnected());
        fSession = std::make_unique<FakeSession>(fBus.Service());
        QVERIFY(fBus.Service().registerObject(QStringLiteral("/org/freedesktop/login1"), &fManager,
                                              QDBusConnection::ExportAllSlots));
        QVERIFY(
            fBus.Service().registerObject(SessionPath, fSession.get(), QDBusConnection::ExportAllProperties));
    }

    void followsTheLockOfItsSession()
    {
        QVERIFY(fBus.Service().registerService(QStringLiteral("org.freedesktop.login1")));
        FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 5))};
        fSession->SetLocked(true);
        TScreenLockSource source(Client());
        QSignalSpy away(&source, &TAwaySource::Away);
        QSignalSpy back(&source, &TAwaySource::Back);
        QVERIFY(source.Open());
        QVERIFY(away.wait(3000)); // locked already: away from now
        QCOMPARE(fManager.Asked, QList<uint>{uint(QCoreApplication::applicationPid())});
        QCOMPARE(away.takeFirst().at(0).toDouble(), Now());

        clock.AdvanceSeconds(47 * 60);
        fSession->SetLocked(false);
        QVERIFY(back.wait(3000));
        QCOMPARE(back.takeFirst().at(0).toDouble(), Now());
        clock.AdvanceSeconds(60);
        fSession->SetLocked(true);
        QVERIFY(away.wait(3000));
        QCOMPARE(away.takeFirst().at(0).toDouble(), Now());

        source.Close();
        fSession->SetLocked(false);
        QTest::qWait(300);
        QCOMPARE(back.size(), 0);
        QVERIFY(fBus.Service().unregisterService(QStringLiteral("org.freedesktop.login1")));
    }

    // No logind on the bus: the source opens, says nothing and keeps nothing waiting.
    void withoutLogindSaysNothing()
    {
        TScreenLockSource source(Client());
        QSignalSpy away(&source, &TAwaySource::Away);
        QElapsedTimer opening;
        opening.start();
        QVERIFY(source.Open());
        QVERIFY(opening.elapsed() < 500);
        QTest::qWait(500);
        QCOMPARE(away.size(), 0);
    }

private:
    QDBusConnection Client() { return fBus.NewClient(); }

    TServiceBus fBus{QStringLiteral("fake-logind")};
    FakeLoginManager fManager;
    std::unique_ptr<FakeSession> fSession;
};

QTEST_GUILESS_MAIN(ScreenLockSourceTest)
#include "ScreenLockSourceTest.moc"
