// The self-upgrade against the fake upgrade service: the check and its messages, the download with its
// progress window, the signature check and the start of the upgrader.

#include "FakeService.h"
#include "ModalWatchdog.h"
#include "UConfig.h"
#include "UProgressForm.h"
#include "USilentAbort.h"
#include "UUpgradeOrchestration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr char RunningExecutable[] = "/opt/zentrio/Zentrio Notifier.exe";
constexpr char NewVersionText[] =
    "New version (2.4.0) is available from the Zentrio Notifier! The program will "
    "download the updates, because they always run the latest version.";

// Answers the next modal window (a message) with button and records its text. It keeps looking until one is
// shown, as the event loop runs during the exchange before it. The timer dies with the object, so a message
// that never came cannot leave it waiting for a later test's window.
class MessageAnswer {
public:
    explicit MessageAnswer(const QString &button)
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this, button] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            fTimer.stop();
            Text = dialog->findChild<QLabel *>("LaMessage")->text();
            QTest::mouseClick(dialog->findChild<QWidget *>(button), Qt::LeftButton, Qt::NoModifier,
                              QPoint(5, 5));
        });
        fTimer.start(10);
    }
    QString Text;

private:
    QTimer fTimer;
};

bool RunOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start("openssl", arguments);
    return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject File(const QString &name, const QByteArray &content)
{
    return {{"name", name}, {"contentBase64", QString::fromLatin1(content.toBase64())}};
}

// What the progress window showed when it went away.
class ProgressWatcher : public QObject {
public:
    ProgressWatcher() { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    int Closed = 0;
    QString Title;
    int Maximum = -1;
    int Position = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = qobject_cast<TProgressForm *>(watched);
        if (form && event->type() == QEvent::Hide) {
            ++Closed;
            Title = form->FormTitle();
            Maximum = form->MaxValue();
            Position = form->Position();
        }
        return false;
    }
};

// The longest the window thread went without a tick of a 20 ms timer while call ran.
template <class Call> qint64 LongestTimerGap(Call call)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    const auto tick = [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(20);
    call();
    tick();
    return longest;
}

} // namespace

class UpgradeOrchestrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noNewVersion();
    void checkFailure_data();
    void checkFailure();
    void newVersionMessage_data();
    void newVersionMessage();
    void downloadEventsOfTheAnswerOnly();
    void handOver_data();
    void handOver();
    void nothingStarted_data();
    void nothingStarted();
    void anUpgradeLargerThanTheUsualAnswerIsDownloaded();
    void windowThreadRunsDuringTheExchange_data();
    void windowThreadRunsDuringTheExchange();
    void applicationEndGivesTheExchangeUp_data();
    void applicationEndGivesTheExchangeUp();

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    std::unique_ptr<TUpgradeOrchestrator> MakeOrchestrator();
    void OfferUpgrade(const QJsonArray &files);

    QTemporaryDir fFolder;
    std::unique_ptr<FakeService> fService;
    std::unique_ptr<TConfig> fConfig;
    QByteArray fUpgrader;
    QByteArray fSignature;
    QString fUpgraderOutput;
    int fEndRequests = 0;
    QList<int> fHalts;
};

void UpgradeOrchestrationTest::initTestCase()
{
    QVERIFY(fFolder.isValid());
    // Unpacked upgrades stay where they were put: keep them inside the test's folder.
    QVERIFY(QDir().mkpath(fFolder.filePath("tmp")));
    qputenv("TMPDIR", fFolder.filePath("tmp").toLocal8Bit());
    fService = std::make_unique<FakeService>(FakeServiceProgram(), ZN_TEST_DATA "/fake/basic.json");
    QVERIFY2(fService->IsRunning(), qPrintable(fService->StartError()));

    // A publisher key of the test's own, and an upgrader that writes what it was started with.
    const QString key = fFolder.filePath("publisher.pem"), publicKey = fFolder.filePath("publisher.pub.pem");
    QVERIFY(RunOpenssl({"genpkey", "-algorithm", "ed25519", "-out", key}));
    QVERIFY(RunOpenssl({"pkey", "-in", key, "-pubout", "-out", publicKey}));
    qputenv("ZENTRIO_UPGRADE_PUBKEY_FILE", publicKey.toLocal8Bit());

    fUpgraderOutput = fFolder.filePath("upgrader-ran.txt");
    fUpgrader = "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$0\" > '" + fUpgraderOutput.toLocal8Bit() +
                ".part'\nmv '" + fUpgraderOutput.toLocal8Bit() + ".part' '" + fUpgraderOutput.toLocal8Bit() +
                "'\n";
    const QString script = fFolder.filePath("upgrader.sh"), signature = fFolder.filePath("upgrader.sh.sig");
    QFile out(script);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(fUpgrader) == fUpgrader.size());
    out.close();
    QVERIFY(RunOpenssl({"pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", script, "-out", signature}));
    fSignature = ReadAll(signature);
    QCOMPARE(fSignature.size(), 64);
}

void UpgradeOrchestrationTest::init()
{
    // An application end asked for stays pending until the application's loop has run, and would end every
    // later event loop at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    fService->Control("reset");
    QFile::remove(fFolder.filePath("velkoNotifier.ini"));
    fConfig = std::make_unique<TConfig>(fFolder.filePath("velkoNotifier.ini"), 1);
    fConfig->SetUsername("anna");
    QFile::remove(fUpgraderOutput);
    fEndRequests = 0;
    fHalts.clear();
}

std::unique_ptr<TUpgradeOrchestrator> UpgradeOrchestrationTest::MakeOrchestrator()
{
    return std::make_unique<TUpgradeOrchestrator>(
        *fConfig, [this] { ++fEndRequests; }, [this](int code) { fHalts << code; }, RunningExecutable);
}

void UpgradeOrchestrationTest::OfferUpgrade(const QJsonArray &files)
{
    fService->Control("upgrade", {{"mode", "new"}, {"newVersion", "2.4.0"}, {"files", files}});
}

void UpgradeOrchestrationTest::noNewVersion()
{
    fService->Control("upgrade", {{"mode", "none"}});
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer shown("BuClose");
    QVERIFY(!orchestrator->CheckForUpgrade(true));
    QCOMPARE(shown.Text, QString());
    QCOMPARE(fEndRequests, 0);
    const QList<FakeRequest> requests = fService->Requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].Operation, QString("GETNEWVERSION"));
    QCOMPARE(requests[0].Body,
             QByteArray("VERSION 1.0\nUSER anna\nPASSWD \nCOMMAND GETNEWVERSION\nPROGRAMID 4\n"
                        "CURRENTVERSION 2.3.01\nUSERNAME anna\n"));
}

void UpgradeOrchestrationTest::checkFailure_data()
{
    QTest::addColumn<QJsonObject>("upgrade");
    QTest::addColumn<bool>("showErrorMessage");
    QTest::addColumn<QString>("message");
    const QJsonObject refused{{"mode", "code"}, {"code", 7}, {"message", "Unknown user"}};
    QTest::newRow("service code, message asked for")
        << refused << true << "Communication error! Error code: 7";
    QTest::newRow("service code, quiet") << refused << false << "";
    QTest::newRow("no readable answer")
        << QJsonObject{{"mode", "http500"}} << true << "Communication error! Error code: 19";
}

void UpgradeOrchestrationTest::checkFailure()
{
    QFETCH(QJsonObject, upgrade);
    QFETCH(bool, showErrorMessage);
    QFETCH(QString, message);
    fService->Control("upgrade", upgrade);
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer shown("BuClose");
    QVERIFY(!orchestrator->CheckForUpgrade(showErrorMessage));
    QCOMPARE(shown.Text, message);
    QVERIFY(!orchestrator->FoundNoNewerVersion());
    QCOMPARE(fEndRequests, 0);
}

void UpgradeOrchestrationTest::newVersionMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("result");
    QTest::newRow("OK") << "BuClose" << true;
    QTest::newRow("close mark") << "ImClose" << true;
    QTest::newRow("Cancel ends the program") << "BuOther" << false;
}

void UpgradeOrchestrationTest::newVersionMessage()
{
    QFETCH(QString, button);
    QFETCH(bool, result);
    OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader)});
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer shown(button);
    QCOMPARE(orchestrator->CheckForUpgrade(false), result);
    QCOMPARE(shown.Text, QString(NewVersionText));
    QCOMPARE(fEndRequests, result ? 0 : 1);
    QVERIFY(orchestrator->NewVersionSize() > 0);
    QCOMPARE(fService->Requests().size(), 1); // nothing downloaded yet
}

// The request going out moves nothing; the answer coming in opens, moves and closes the window.
void UpgradeOrchestrationTest::downloadEventsOfTheAnswerOnly()
{
    OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader)});
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer ok("BuClose");
    QVERIFY(orchestrator->CheckForUpgrade(false));
    const int size = int(orchestrator->NewVersionSize());

    orchestrator->DownloadBegin(nullptr, wmWrite, 500);
    QVERIFY(!orchestrator->ProgressForm());
    orchestrator->DownloadBegin(nullptr, wmRead, 999999);
    TProgressForm *form = orchestrator->ProgressForm();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->FormTitle(), QString("Zentrio Notifier downloading..."));
    QCOMPARE(form->MaxValue(), size);
    orchestrator->DownloadProgress(nullptr, wmRead, size / 2);
    orchestrator->DownloadProgress(nullptr, wmWrite, 1);
    QCOMPARE(form->Position(), size / 2);
    orchestrator->DownloadEnd(nullptr, wmWrite);
    QCOMPARE(orchestrator->ProgressForm(), form);
    orchestrator->DownloadEnd(nullptr, wmRead);
    QVERIFY(!orchestrator->ProgressForm());
}

void UpgradeOrchestrationTest::handOver_data()
{
    QTest::addColumn<bool>("haltNow");
    QTest::newRow("end requested") << false;
    QTest::newRow("halt now") << true;
}

void UpgradeOrchestrationTest::handOver()
{
    QFETCH(bool, haltNow);
    OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader), File("ZentrioUpgrade.exe.sig", fSignature),
                  File("readme.txt", "What is new")});
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer ok("BuClose");
    QVERIFY(orchestrator->CheckForUpgrade(false));

    ProgressWatcher progress;
    QVERIFY(orchestrator->DoUpgrade(haltNow));
    QCOMPARE(fEndRequests, haltNow ? 0 : 1);
    QCOMPARE(fHalts, haltNow ? QList<int>{0} : QList<int>{});
    QCOMPARE(progress.Closed, 1);
    QCOMPARE(progress.Title, QString("Zentrio Notifier downloading..."));
    QCOMPARE(progress.Maximum, int(orchestrator->NewVersionSize()));
    // The answer is the archive packed once more with a header: at least as long, so the bar ends full.
    QCOMPARE(progress.Position, progress.Maximum);
    QVERIFY(!orchestrator->ProgressForm());

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fUpgraderOutput), 10000);
    const QStringList ran = QString::fromLocal8Bit(ReadAll(fUpgraderOutput)).split('|');
    QCOMPARE(ran.size(), 3);
    QCOMPARE(ran[0], QString("1"));
    QCOMPARE(ran[1], QString(RunningExecutable));
    // The upgrader runs from the unpacked folder, which stays; the archive itself is gone.
    const QDir folder = QFileInfo(ran[2]).dir();
    QCOMPARE(QFileInfo(ran[2]).fileName(), QString("ZentrioUpgrade.exe"));
    QVERIFY(QFile::exists(folder.filePath("readme.txt")));
    QVERIFY(!QFile::exists(folder.filePath("upgrade.ktf")));
    QCOMPARE(QFileInfo(folder.absolutePath()).absolutePath(), fFolder.filePath("tmp"));
}

void UpgradeOrchestrationTest::nothingStarted_data()
{
    QTest::addColumn<QJsonObject>("upgrade");
    QByteArray tampered = fUpgrader;
    tampered.replace("printf", "echo  ");
    QByteArray otherSignature = fSignature;
    otherSignature[10] = char(otherSignature[10] ^ 0x01);
    const auto offer = [](const QJsonArray &files) {
        return QJsonObject{{"mode", "new"}, {"newVersion", "2.4.0"}, {"files", files}};
    };
    QTest::newRow("no upgrader in the archive")
        << offer({File("readme.txt", "What is new"), File("ZentrioUpgrade.exe.sig", fSignature)});
    QTest::newRow("no signature") << offer({File("ZentrioUpgrade.exe", fUpgrader)});
    QTest::newRow("signature of other bytes")
        << offer({File("ZentrioUpgrade.exe", tampered), File("ZentrioUpgrade.exe.sig", fSignature)});
    QTest::newRow("damaged signature")
        << offer({File("ZentrioUpgrade.exe", fUpgrader), File("ZentrioUpgrade.exe.sig", otherSignature)});
    QTest::newRow("download refused") << QJsonObject{{"mode", "code"}, {"code", 7}};
}

void UpgradeOrchestrationTest::nothingStarted()
{
    QFETCH(QJsonObject, upgrade);
    fService->Control("upgrade", upgrade);
    const auto orchestrator = MakeOrchestrator();
    QVERIFY(!orchestrator->DoUpgrade(false));
    QCOMPARE(fEndRequests, 0);
    QVERIFY(fHalts.isEmpty());
    QVERIFY(!orchestrator->ProgressForm());
    QTest::qWait(500); // time enough for a wrongly started upgrader to write its file
    QVERIFY(!QFile::exists(fUpgraderOutput));
}

// A version whose archive is larger than the answers taken by default (random bytes, which no compression
// makes smaller) still arrives whole: the download takes the size the check announced. The upgrader starts
// and the big file is unpacked beside it byte for byte.
void UpgradeOrchestrationTest::anUpgradeLargerThanTheUsualAnswerIsDownloaded()
{
    QByteArray big(int(THTTPS::DefaultMaxAnswerSize + 1024 * 1024), Qt::Uninitialized);
    QRandomGenerator random(20240105);
    random.fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / int(sizeof(quint32)));
    const QString bigFile = fFolder.filePath("big.bin");
    {
        QFile out(bigFile);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(big) == big.size());
    }
    OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader), File("ZentrioUpgrade.exe.sig", fSignature),
                  QJsonObject{{"name", "data/big.bin"}, {"path", bigFile}}});
    const auto orchestrator = MakeOrchestrator();
    MessageAnswer ok("BuClose");
    QVERIFY(orchestrator->CheckForUpgrade(false));
    QVERIFY2(orchestrator->NewVersionSize() > THTTPS::DefaultMaxAnswerSize,
             qPrintable(QString::number(orchestrator->NewVersionSize())));

    ProgressWatcher progress;
    QVERIFY2(orchestrator->DoUpgrade(false),
             qPrintable("the download did not arrive whole " + orchestrator->FailureReason()));
    QCOMPARE(fEndRequests, 1);
    QCOMPARE(progress.Position, progress.Maximum); // the bar ended full

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fUpgraderOutput), 10000);
    const QStringList ran = QString::fromLocal8Bit(ReadAll(fUpgraderOutput)).split('|');
    QCOMPARE(ran.size(), 3);
    QDir folder = QFileInfo(ran[2]).dir();
    QVERIFY(ReadAll(folder.filePath("data/big.bin")) == big);
    QVERIFY(folder.removeRecursively()); // the unpacked copy is large
}

void UpgradeOrchestrationTest::windowThreadRunsDuringTheExchange_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("check") << false;
    QTest::newRow("download") << true;
}

// A slow service leaves the window thread free: timers keep ticking, and the progress window of a download
// still opens and closes.
void UpgradeOrchestrationTest::windowThreadRunsDuringTheExchange()
{
    QFETCH(bool, download);
    if (download)
        OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader)});
    else
        fService->Control("upgrade", {{"mode", "none"}});
    fService->Control("stall",
                      {{"operation", download ? "DOWNLOADNEWVERSION" : "GETNEWVERSION"}, {"seconds", 1}});
    const auto orchestrator = MakeOrchestrator();
    ProgressWatcher progress;
    const qint64 gap = LongestTimerGap([&] {
        QVERIFY(!(download ? orchestrator->DoUpgrade(false) : orchestrator->CheckForUpgrade(false)));
    });
    QVERIFY2(gap < 100, qPrintable(QString("%1 ms without a tick").arg(gap)));
    QCOMPARE(progress.Closed, download ? 1 : 0);
    QVERIFY(!orchestrator->ProgressForm());
}

void UpgradeOrchestrationTest::applicationEndGivesTheExchangeUp_data()
{
    windowThreadRunsDuringTheExchange_data();
}

// Ending the application while the service keeps silent aborts the exchange at once (well within the time
// a hanging one would be waited for) and leaves the flow quietly.
void UpgradeOrchestrationTest::applicationEndGivesTheExchangeUp()
{
    QFETCH(bool, download);
    OfferUpgrade({File("ZentrioUpgrade.exe", fUpgrader)});
    fService->Control("stall", {{"operation", download ? "DOWNLOADNEWVERSION" : "GETNEWVERSION"}});
    const auto orchestrator = MakeOrchestrator();
    QElapsedTimer sinceEnd;
    QTimer end; // dies with the test, also when it fails early
    end.setSingleShot(true);
    connect(&end, &QTimer::timeout, [&sinceEnd] {
        sinceEnd.start();
        QCoreApplication::exit(0);
    });
    end.start(200);
    QVERIFY_THROWS_EXCEPTION(TSilentAbort,
                             download ? orchestrator->DoUpgrade(false) : orchestrator->CheckForUpgrade(true));
    QVERIFY(sinceEnd.isValid());
    QVERIFY2(sinceEnd.elapsed() < 1400, qPrintable(QString("%1 ms").arg(sinceEnd.elapsed())));
    QVERIFY(!orchestrator->ProgressForm());
    QCOMPARE(fEndRequests, 0);
    QVERIFY(fHalts.isEmpty());
}

QTEST_MAIN(UpgradeOrchestrationTest)
#include "UpgradeOrchestrationTest.moc"
