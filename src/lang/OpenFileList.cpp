/*
 * Keeps a program's created files as name and descriptor entries in creation order. Closing sets
 * an entry's descriptor to -1 but leaves the entry in place, so names() and count() still include
 * closed files. handleOf, known, openCount and the kMaxOpen cap look only at open entries.
 * clear(), which the destructor also runs, closes whatever is still open and empties the list.
 */
#include "OpenFileList.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace kv::lang {

OpenFileList::~OpenFileList()
{
    clear();
}

int OpenFileList::handleOf(const QString &name) const
{
    for (const Entry &e : entries_) {
        // Closed entries are skipped, and the first open entry with this name wins.
        if (e.fd >= 0 && e.name == name)
            return e.fd;
    }
    return -1;
}

int OpenFileList::create(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    // The cap counts open descriptors only, so closed entries don't use it up.
    if (path.isEmpty() || openCount() >= kMaxOpen)
        return -1;
    ::unlink(path.constData());
    // Because of the preceding unlink, this opens a new file rather than truncating one that
    // another descriptor may still hold. O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    entries_.push_back({name, fd});
    return fd;
}

int OpenFileList::openCount() const
{
    int n = 0;
    for (const Entry &e : entries_)
        n += e.fd >= 0 ? 1 : 0;
    return n;
}

bool OpenFileList::known(int handle) const
{
    if (handle < 0)
        return false;
    for (const Entry &e : entries_) {
        if (e.fd == handle)
            return true;
    }
    return false;
}

qint64 OpenFileList::write(int handle, const QByteArray &bytes)
{
    // Only descriptors that this list opened and hasn't closed are written to.
    if (!known(handle))
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(handle, bytes.constData() + done, size_t(bytes.size() - done));
        // A short write is continued from where it stopped. If a later call fails, the partial
        // count is returned; e.g. 100 bytes where the first call writes 60 and the second fails
        // gives 60. It returns -1 only when nothing was written.
        if (n <= 0)
            return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

qint64 OpenFileList::seek(int handle, qint64 offset, int origin)
{
    if (!known(handle))
        return -1;
    // Any origin other than 1 or 2 is taken from the start.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return ::lseek(handle, off_t(offset), whence);
}

bool OpenFileList::close(int handle)
{
    for (Entry &e : entries_) {
        if (e.fd == handle) {
            ::close(e.fd);
            // The entry stays, so names() still offers its name.
            e.fd = -1;
            return true;
        }
    }
    return false;
}

void OpenFileList::rename(const QString &from, const QString &to)
{
    // Every entry with this name is renamed, whether open or closed.
    for (Entry &e : entries_) {
        if (e.name == from)
            e.name = to;
    }
}

void OpenFileList::clear()
{
    for (Entry &e : entries_) {
        if (e.fd >= 0)
            ::close(e.fd);
    }
    entries_.clear();
}

QStringList OpenFileList::names() const
{
    QStringList out;
    for (const Entry &e : entries_)
        out << e.name;
    return out;
}

} // namespace kv::lang
