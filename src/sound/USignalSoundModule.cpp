#include "USignalSoundModule.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// The effect must outlive the call that starts it; one at a time is enough for a short signal.
QPointer<QSoundEffect> gPlaying;

} // namespace

void zn_play_signal_sound(const char *Utf8Path)
{
    // Without a device the effect would wait for one for ever, with a warning each time.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    delete gPlaying;
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    gPlaying = effect;
    // Gone once played, or once it cannot play (a file it cannot read, a device that fails).
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(Utf8Path)));
    effect->play();
}
