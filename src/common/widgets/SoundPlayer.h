#pragma once
// Plays wave files without waiting for them: sounds of messages, of the
// start, the login and the exit. A file that does not exist plays nothing.
#include <QString>
#include <functional>

namespace kv::common {

class SoundPlayer {
public:
    // Starts playing the file and returns at once; false when it does not
    // exist. Backslashes count as slashes and letter case is ignored; a
    // relative path is taken from the current directory.
    static bool play(const QString &path);
    // The existing file a stored path names, or "".
    static QString resolve(const QString &path);
    // Tests hand every started sound to a recorder instead of the speakers;
    // an empty function plays again.
    static void setRecorder(std::function<void(const QString &)> recorder);
};

// The message helpers' name for SoundPlayer::play.
bool PlaySoundFile(const QString &path);

} // namespace kv::common
