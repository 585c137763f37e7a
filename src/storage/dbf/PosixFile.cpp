/*
 * Wraps a POSIX file descriptor so that every failure becomes a DbfError naming the file. It opens
 * files in several modes, reads and writes at explicit offsets with retries after signals, and
 * sets single-byte open-file-description locks. Writes, truncation and sync first ask
 * FileFaults::before; a nonzero result is thrown as if the kernel had returned that error. A
 * moved-from object is left holding descriptor -1, so its destructor closes nothing.
 */
#include "PosixFile.h"

#include "DbfError.h"
#include "FileFaults.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::dbf {

namespace {

QString osError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

[[noreturn]] void throwIo(const QString &what, const QString &path, int err)
{
    throw DbfError(DbfError::Kind::Io, QStringLiteral("%1 %2: %3").arg(what, path, osError(err)), err);
}

} // namespace

PosixFile::~PosixFile()
{
    close();
}

PosixFile::PosixFile(PosixFile &&other) noexcept
    : fd_(other.fd_)
    , path_(std::move(other.path_))
{
    // The source gives up its descriptor, so exactly one object closes it.
    other.fd_ = -1;
}

PosixFile &PosixFile::operator=(PosixFile &&other) noexcept
{
    // Without this guard, a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

PosixFile PosixFile::open(const QString &path, Access access)
{
    PosixFile f;
    f.path_ = path;
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor, and with it the locks, out of programs started by exec.
    f.fd_ = ::open(native.constData(), (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (f.fd_ < 0)
        throwIo(QStringLiteral("Не могу открыть файл"), path, errno);
    return f;
}

PosixFile PosixFile::openBest(const QString &path, bool &writable)
{
    const QByteArray native = QFile::encodeName(path);
    PosixFile f;
    f.path_ = path;
    f.fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    writable = f.fd_ >= 0;
    // Only permission and read-only file system errors fall back to a read-only open. writable
    // stays false in that case, and a missing file still throws.
    if (f.fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        f.fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (f.fd_ < 0)
        throwIo(QStringLiteral("Не могу открыть файл"), path, errno);
    return f;
}

PosixFile PosixFile::openOrCreate(const QString &path)
{
    PosixFile f;
    f.path_ = path;
    const QByteArray native = QFile::encodeName(path);
    // Unlike create, there is no O_TRUNC, so existing contents stay. The 0666 mode is reduced by
    // the process umask as usual.
    f.fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f.fd_ < 0)
        throwIo(QStringLiteral("Не могу создать файл"), path, errno);
    return f;
}

PosixFile PosixFile::create(const QString &path)
{
    PosixFile f;
    f.path_ = path;
    const QByteArray native = QFile::encodeName(path);
    f.fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (f.fd_ < 0)
        throwIo(QStringLiteral("Не могу создать файл"), path, errno);
    return f;
}

void PosixFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

uint64_t PosixFile::size() const
{
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        throwIo(QStringLiteral("Не могу прочитать размер файла"), path_, errno);
    return uint64_t(st.st_size);
}

size_t PosixFile::readSome(uint64_t offset, void *buffer, size_t n) const
{
    size_t done = 0;
    while (done < n) {
        // pread leaves the shared file position alone, so reads at different offsets never disturb
        // each other.
        const ssize_t r = ::pread(fd_, static_cast<char *>(buffer) + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throwIo(QStringLiteral("Ошибка чтения файла"), path_, errno);
        }
        // A zero result is end of file: the short count goes back to the caller, and readExact
        // turns it into Corrupt.
        if (r == 0)
            break;
        done += size_t(r);
    }
    return done;
}

void PosixFile::readExact(uint64_t offset, void *buffer, size_t n) const
{
    if (readSome(offset, buffer, n) != n)
        throw DbfError(DbfError::Kind::Corrupt,
            QStringLiteral("Файл %1 поврежден: он короче, чем следует из его заголовка").arg(path_));
}

void PosixFile::writeExact(uint64_t offset, const void *buffer, size_t n)
{
    if (const int err = FileFaults::before(FileFaults::Change::Write))
        throwIo(QStringLiteral("Ошибка записи в файл"), path_, err);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, static_cast<const char *>(buffer) + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throwIo(QStringLiteral("Ошибка записи в файл"), path_, errno);
        }
        // A partial write continues from where it stopped, until all n bytes are written or an
        // error other than EINTR is thrown.
        done += size_t(r);
    }
}

void PosixFile::truncate(uint64_t size)
{
    if (const int err = FileFaults::before(FileFaults::Change::Truncate))
        throwIo(QStringLiteral("Ошибка записи в файл"), path_, err);
    if (::ftruncate(fd_, off_t(size)) != 0)
        throwIo(QStringLiteral("Ошибка записи в файл"), path_, errno);
}

void PosixFile::sync()
{
    // A failed sync means written data may not be on the disk: it is an
    // error like a failed write. A file that cannot be synced at all
    // (EINVAL: a pipe, some special files) has nothing to wait for.
    int err = FileFaults::before(FileFaults::Change::Sync);
    // fdatasync flushes the data and only the metadata needed to read it back.
    if (err == 0 && ::fdatasync(fd_) != 0 && errno != EINVAL)
        err = errno;
    if (err != 0)
        throwIo(QStringLiteral("Ошибка записи в файл"), path_, err);
}

namespace {

struct flock makeLock(short type, uint64_t offset)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    // Each lock covers the single byte at offset.
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    return fl;
}

} // namespace

bool PosixFile::tryLock(uint64_t offset, LockType type)
{
    struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset);
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Either errno can report a conflicting lock, so both count as "not granted", not as an
        // error.
        if (errno == EAGAIN || errno == EACCES)
            return false;
        throwIo(QStringLiteral("Не могу заблокировать файл"), path_, errno);
    }
}

void PosixFile::lock(uint64_t offset, LockType type)
{
    struct flock fl = makeLock(type == LockType::Read ? F_RDLCK : F_WRLCK, offset);
    // F_OFD_SETLKW blocks until the lock is granted; a wait cut short by a signal is simply
    // started again.
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR)
            throwIo(QStringLiteral("Не могу заблокировать файл"), path_, errno);
    }
}

void PosixFile::unlock(uint64_t offset)
{
    // The result is not checked.
    struct flock fl = makeLock(F_UNLCK, offset);
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

} // namespace kv::dbf
