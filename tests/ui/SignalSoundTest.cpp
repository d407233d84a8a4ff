// The notification sound shipped beside the program, playing a signal sound without waiting for it, and the
// sound module that plays it: loaded at the first sound, and silence when it cannot be used.

#include "ModuleChecks.h"
#include "UModule.h"
#include "USignalSound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

QString ShippedSound()
{
    return QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("notify.wav");
}

QString BuiltModule()
{
    return QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("zentrio-sound.so");
}

quint32 U32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 U16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

qint16 Sample(const QByteArray &data, int index)
{
    return qFromLittleEndian<qint16>(data.constData() + 44 + 2 * index);
}

QList<QSoundEffect *> Effects()
{
    return qApp->findChildren<QSoundEffect *>();
}

// This program started again to play the shipped sound twice, with the sound module looked for in a folder of
// the test's choice first. Its trace goes to its error output; the modules it then holds, one a line, to its
// output. The installation check runs it too, from the installed program's folder.
const char *const kPlayWithModuleFolder = "--play-with-module-folder";

int PlayWithModuleFolder(const QString &folder)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zentrio.trace=true"));
    SetModuleFolder(folder);
    PlaySignalSound(ShippedSound());
    PlaySignalSound(ShippedSound());
    QTest::qWait(100);
    QTextStream(stdout) << MappedFiles("zentrio-sound.so").join('\n') << '\n';
    return 0;
}

} // namespace

class SignalSoundTest : public QObject {
    Q_OBJECT
private slots:
    // First: it looks at the first sound of this run.
    void firstSoundLoadsModule();
    void moduleInFolder_data();
    void moduleInFolder();
    void shippedSoundIsShortPcmWave();
    void playingReturnsAtOnce_data();
    void playingReturnsAtOnce();
};

void SignalSoundTest::firstSoundLoadsModule()
{
    QCOMPARE(MappedFiles("zentrio-sound.so"), QStringList());
    PlaySignalSound(QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("no-such.wav")); // nothing to play
    QCOMPARE(MappedFiles("zentrio-sound.so"), QStringList());
    PlaySignalSound(ShippedSound());
    QCOMPARE(MappedFiles("zentrio-sound.so"), QStringList(BuiltModule()));
}

void SignalSoundTest::moduleInFolder_data()
{
    // What stands as the module in the folder: nothing (""), a text file ("text") or a link to a library.
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("why"); // the trace line's reason for silence, "" for none
    QTest::addColumn<QString>("loaded");
    QTest::newRow("built module") << BuiltModule() << QString() << BuiltModule();
    QTest::newRow("none") << QString() << "signal sound: silent, no sound module zentrio-sound.so in"
                          << QString();
    QTest::newRow("not a library") << "text"
                                   << "signal sound: silent, the sound module cannot be loaded:" << QString();
    // A library that is loaded already, so nothing of it runs again.
    QTest::newRow("no entry point") << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6"
                                    << "zentrio-sound.so has no zn_play_signal_sound" << QString();
}

void SignalSoundTest::moduleInFolder()
{
    QFETCH(QString, module);
    QFETCH(QString, why);
    QFETCH(QString, loaded);
    QTemporaryDir folder;
    QVERIFY2(PutModule(folder.filePath("zentrio-sound.so"), module), qPrintable(module));

    const TRunAgain player = RunAgain({kPlayWithModuleFolder, folder.path()});
    const QString &trace = player.Errors;
    QVERIFY2(player.ExitCode == 0, qPrintable(trace));
    QCOMPARE(player.Output.trimmed(), loaded);
    // Silence is told once, with the reason, however many sounds come.
    QCOMPARE(trace.count("signal sound: silent,"), why.isEmpty() ? 0 : 1);
    QVERIFY2(trace.contains(why), qPrintable(trace));
}

void SignalSoundTest::shippedSoundIsShortPcmWave()
{
    QFile file(ShippedSound());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray wav = file.readAll();
    QVERIFY(wav.size() > 44);

    // The canonical header: RIFF of WAVE, a 16-byte PCM format chunk, then the samples to the end.
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(U32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(U32(wav, 16), 16u);
    QCOMPARE(U16(wav, 20), 1);  // PCM
    QCOMPARE(U16(wav, 22), 1);  // mono
    QCOMPARE(U16(wav, 34), 16); // bits per sample
    QCOMPARE(U16(wav, 32), 2);  // bytes per frame
    const quint32 rate = U32(wav, 24);
    QVERIFY2(rate >= 8000 && rate <= 48000, qPrintable(QString::number(rate)));
    QCOMPARE(U32(wav, 28), rate * 2);
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(U32(wav, 40), quint32(wav.size() - 44));

    const int samples = (wav.size() - 44) / 2;
    const double seconds = double(samples) / rate;
    QVERIFY2(seconds >= 0.25 && seconds <= 1, qPrintable(QString::number(seconds)));
    int peak = 0;
    for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(Sample(wav, i))));
    QVERIFY2(peak > 32767 / 5 && peak < 32767, qPrintable(QString::number(peak))); // heard, not clipped
    // It starts and ends at silence, or the speaker clicks.
    QVERIFY(std::abs(Sample(wav, 0)) < 100);
    QVERIFY(std::abs(Sample(wav, samples - 1)) < 100);
}

void SignalSoundTest::playingReturnsAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playable");
    QTest::newRow("missing file") << QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("no-such.wav") << false;
    QTest::newRow("folder") << QFileInfo(ZN_NOTIFIER_PROGRAM).absolutePath() << false;
    QTest::newRow("shipped sound") << ShippedSound() << true;
}

void SignalSoundTest::playingReturnsAtOnce()
{
    QFETCH(QString, path);
    QFETCH(bool, playable);
    QElapsedTimer timer;
    timer.start();
    PlaySignalSound(path);
    PlaySignalSound(path); // again while the first one may still play
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    // A sound is only started with a device to play it on, and one at a time.
    const bool device = !QMediaDevices::defaultAudioOutput().isNull();
    QCOMPARE(Effects().size(), playable && device ? 1 : 0);
    // Once played, nothing of it is left.
    QTRY_VERIFY_WITH_TIMEOUT(Effects().isEmpty(), 5000);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == kPlayWithModuleFolder)
        return PlayWithModuleFolder(QString::fromLocal8Bit(argv[2]));
    SignalSoundTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "SignalSoundTest.moc"
