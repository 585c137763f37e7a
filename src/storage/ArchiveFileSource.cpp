/*
 * Feeds files to libzip through a callback source that reads them with POSIX calls and, for a
 * table's files, shares one TableReadGuard between them. libzip drives the source: OPEN acquires
 * the guard if there is one and then opens the file, READ returns chunks, CLOSE closes the file
 * and counts it done on the guard, and FREE deletes the per-file state. A refused lock is reported
 * twice: to libzip as an open error with EBUSY, and as text in the failure string the caller
 * shares with every source.
 */
#include "ArchiveFileSource.h"

#include "DbfError.h"
#include "Table.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::storage {

using kv::dbf::DbfError;
using kv::dbf::Table;

// Keeping the table open with a ReadSession is what holds its read lock. The session is declared
// after the table, so it is destroyed first, while the table is still open.
struct TableReadGuard::Held {
    Table table;
    std::unique_ptr<Table::ReadSession> session;
};

TableReadGuard::TableReadGuard(const QString &dbfPath, const QString &password, int files)
    : dbfPath_(dbfPath)
    , password_(password)
    , left_(files)
{
}

TableReadGuard::~TableReadGuard() = default;

bool TableReadGuard::acquire(QString *reason)
{
    // The table's second file finds the lock already held and returns at once.
    if (held_)
        return true;
    auto held = std::make_unique<Held>();
    held->table.setReadOnly(true);
    held->table.setPassword(password_);
    try {
        held->table.open(dbfPath_, Table::Mode::Shared);
        held->session = std::make_unique<Table::ReadSession>(held->table);
    } catch (const DbfError &e) {
        if (e.kind() == DbfError::Kind::Locked) {
            *reason = QStringLiteral("Архивирование невозможно: таблица %1 открыта монопольно на другом рабочем месте. "
                                     "Повторите, когда там закончат работу с ней.")
                          .arg(QFileInfo(dbfPath_).fileName());
            return false;
        }
        // held_ stays empty, so the table's next file tries again, and this file is read without a
        // lock.
        return true; // damaged or foreign: saved as it lies, nothing to wait for
    }
    held_ = std::move(held);
    return true;
}

void TableReadGuard::fileDone()
{
    // With files = 2 (a .dbf and its memo file), the first call takes left_ to 1 and the second to
    // 0, which destroys the session and closes the table. Calls past zero leave held_ empty.
    if (--left_ <= 0)
        held_.reset();
}

namespace {

// Per-file state that libzip owns through the callback's userdata, from creation until
// ZIP_SOURCE_FREE deletes it.
struct FileSource {
    QString path;
    std::shared_ptr<TableReadGuard> guard;
    std::shared_ptr<QString> failure;
    int fd = -1;
    zip_error_t error;

    void closeFile()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *s = static_cast<FileSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: {
        if (s->guard) {
            QString reason;
            if (!s->guard->acquire(&reason)) {
                *s->failure = reason;
                zip_error_set(&s->error, ZIP_ER_OPEN, EBUSY);
                return -1;
            }
        }
        // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
        s->fd = ::open(QFile::encodeName(s->path).constData(), O_RDONLY | O_CLOEXEC);
        if (s->fd < 0) {
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        // A read interrupted by a signal is retried; a return of 0 tells libzip the file has
        // ended.
        for (;;) {
            const ssize_t n = ::read(s->fd, data, len);
            if (n >= 0)
                return zip_int64_t(n);
            if (errno != EINTR) {
                zip_error_set(&s->error, ZIP_ER_READ, errno);
                return -1;
            }
        }
    }
    case ZIP_SOURCE_CLOSE:
        s->closeFile();
        if (s->guard)
            s->guard->fileDone();
        return 0;
    case ZIP_SOURCE_STAT: {
        // len is the size of libzip's stat buffer; a smaller buffer cannot take a zip_stat_t.
        if (len < sizeof(zip_stat_t)) {
            zip_error_set(&s->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        struct stat st;
        if (::stat(QFile::encodeName(s->path).constData(), &st) != 0) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        auto *z = static_cast<zip_stat_t *>(data);
        zip_stat_init(z);
        z->size = zip_uint64_t(st.st_size);
        z->mtime = st.st_mtime;
        // Only size and modification time are filled, and the valid bits tell libzip which fields
        // it may use.
        z->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        s->closeFile();
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists exactly the commands handled above; any other command reaches the default branch.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t *createArchiveFileSource(
    zip_t *za, const QString &path, std::shared_ptr<TableReadGuard> guard, std::shared_ptr<QString> failure)
{
    // Once zip_source_function succeeds, FREE deletes this state; when it fails, libzip never
    // received it, so it is freed here.
    auto *s = new FileSource {path, std::move(guard), std::move(failure), -1, {}};
    zip_error_init(&s->error);
    zip_source_t *source = zip_source_function(za, fileSourceCallback, s);
    if (!source) {
        zip_error_fini(&s->error);
        delete s;
    }
    return source;
}

} // namespace kv::storage
