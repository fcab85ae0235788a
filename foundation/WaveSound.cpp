// Asynchronous sound playing over Qt Multimedia.
#include "foundation/WaveSound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace foundation {

namespace {

void play(const QUrl& source)
{
    // The effect lives until it stops playing or fails to load; no audio device is not an error.
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
        else if (effect->status() == QSoundEffect::Ready)
            effect->play();
    });
    effect->setSource(source);
}

} // namespace

bool PlayWaveSound(const std::string& name)
{
    if (name.empty())
        return false;
    const QString file = QString::fromStdString(name);
    if (QFileInfo(file).isFile()) {
        play(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        return true;
    }
    const QString resource = ":/RT_RCDATA/" + file;
    if (QFileInfo(resource).isFile()) {
        play(QUrl("qrc" + resource));
        return true;
    }
    return false;
}

} // namespace foundation
