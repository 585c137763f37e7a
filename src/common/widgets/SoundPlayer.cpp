/*
 * Resolves a stored sound path to an existing file. It either hands that file to the test recorder
 * or starts it on a QSoundEffect owned by the application object. Each effect deletes itself once
 * it stops playing or fails to load.
 */
#include "SoundPlayer.h"

#include "PathCase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace kv::common {

namespace {
std::function<void(const QString &)> &recorder()
{
    // One recorder for the whole program; while it is empty, sounds really play.
    static std::function<void(const QString &)> r;
    return r;
}
} // namespace

void SoundPlayer::setRecorder(std::function<void(const QString &)> r)
{
    recorder() = std::move(r);
}

QString SoundPlayer::resolve(const QString &path)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return QString();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: "snd\ding.wav" becomes "snd/ding.wav" and is then taken inside the current
    // directory.
    if (QFileInfo(p).isRelative())
        p = QDir::current().filePath(p);
    p = kv::dbf::resolvePathCase(p);
    return QFileInfo(p).isFile() ? p : QString();
}

bool SoundPlayer::play(const QString &path)
{
    const QString file = resolve(path);
    if (file.isEmpty())
        return false;
    if (recorder()) {
        recorder()(file);
        return true;
    }
    // Without an application object there is no owner for the effect, so nothing plays.
    if (!QCoreApplication::instance())
        return false;
    // The effect lives until it has played (or failed to load), then goes.
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // A change of playing state while the file is still loading is not the end, so the effect
        // is kept.
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        // A file that cannot be loaded never plays, so the effect is removed here instead.
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
    return true;
}

bool PlaySoundFile(const QString &path)
{
    return SoundPlayer::play(path);
}

} // namespace kv::common
