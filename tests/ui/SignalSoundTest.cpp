// The notification sound shipped beside the program, and playing a signal sound without waiting for it.

#include "USignalSound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

QString ShippedSound()
{
    return QFileInfo(ZN_NOTIFIER_PROGRAM).dir().filePath("notify.wav");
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

} // namespace

class SignalSoundTest : public QObject {
    Q_OBJECT
private slots:
    void shippedSoundIsShortPcmWave();
    void playingReturnsAtOnce_data();
    void playingReturnsAtOnce();
};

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

QTEST_MAIN(SignalSoundTest)
#include "SignalSoundTest.moc"
