// Opening, locking, record I/O, fields and editing of a table object.
// Navigation, seeks, ranges and filters live in TableNavigation.cpp, index
// maintenance in TableIndex.cpp.
#include "Table.h"

#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "Expression.h"
#include "JulianDate.h"
#include "PathCase.h"
#include "TableInternals.h"
#include "TablePassword.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

namespace kv::dbf {

namespace {

// Lock bytes far beyond any real file size: FoxPro-style, they guard the
// table without blocking reads of the data itself.
constexpr uint64_t kOpenLockByte = 0x7FFFFFFE;
// In shared mode this byte is locked for reading around each read and for writing around each
// write, so a reader sees the header and records of one moment while a writer changes them.
// kOpenLockByte only tells exclusive opens from shared ones.
constexpr uint64_t kUpdateLockByte = 0x7FFFFFFD;
// With fast reads on, records are fetched in blocks of this size: for example, 1024 records of 256
// bytes each.
constexpr uint32_t kReadAheadBytes = 256 * 1024;

// The file next to dbfPath that has the same base name and another extension, in whatever letter
// case exists. completeBaseName drops only the last suffix, so "a.b.dbf" with ".fpt" gives
// "a.b.fpt".
QString withSuffix(const QString &dbfPath, const char *suffix)
{
    const QFileInfo info(dbfPath);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    return resolvePathCase(base + QLatin1String(suffix));
}

// Both blanks and NULs count as padding, since writers fill unused field bytes with either.
std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string trimBoth(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0'))
        --e;
    return s.substr(b, e - b);
}

} // namespace

// ---------------------------------------------------------------- creation

void Table::create(const QString &dbfPath, const std::vector<FieldDef> &fields)
{
    // A new table has a header, no records and the 0x1A end-of-data byte right after the header.
    DbfHeader header = DbfHeader::forNewTable(fields);
    const QString path = QString(dbfPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    std::string bytes = header.serialize();
    bytes.push_back('\x1A');
    {
        PosixFile f = PosixFile::create(path);
        f.writeExact(0, bytes.data(), bytes.size());
    }
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // An index left by an earlier table of the same name is removed: its tags would point at
    // records that no longer exist.
    const QString oldIndex = resolvePathCase(base + QStringLiteral(".cdx"));
    if (QFileInfo::exists(oldIndex))
        QFile::remove(oldIndex);
    if (header.hasMemo()) {
        const QString memoPath = resolvePathCase(base + QStringLiteral(".fpt"));
        // An existing memo file is reused by its actual letter case and truncated by create;
        // otherwise a lowercase ".fpt" is made.
        MemoFile::create(QFileInfo::exists(memoPath) ? memoPath : base + QStringLiteral(".fpt"));
    }
}

// ---------------------------------------------------------------- open, close

Table::Table() = default;

Table::~Table()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; close() already released what it could.
    }
}

void Table::open(const QString &dbfPath, Mode mode)
{
    // Any table already open is closed first, so one object can be reopened on another file.
    close();
    const QString real = resolvePathCase(dbfPath);
    if (!QFileInfo::exists(real))
        throw DbfError(DbfError::Kind::Io, QStringLiteral("Не нахожу файл %1").arg(dbfPath));
    try {
        // readOnlyWanted_ forces a read-only open. Otherwise openBest sets writable_ to whether a
        // read-write open was possible.
        if (readOnlyWanted_) {
            file_ = PosixFile::open(real, PosixFile::Access::ReadOnly);
            writable_ = false;
        } else {
            file_ = PosixFile::openBest(real, writable_);
        }
        path_ = real;
        mode_ = mode;
        // An exclusive open takes a write lock on the open byte and a shared open takes a read
        // lock. These conflict, so an exclusive open fails while any shared open exists, and the
        // reverse.
        if (mode == Mode::Exclusive) {
            if (!writable_)
                throw DbfError(DbfError::Kind::Usage,
                    QStringLiteral("Таблицу %1 нельзя открыть монопольно: файл только для чтения").arg(real));
            if (!file_.tryLock(kOpenLockByte, PosixFile::LockType::Write))
                throw DbfError(DbfError::Kind::Locked,
                    QStringLiteral("Таблица %1 открыта другим пользователем: монопольный доступ невозможен").arg(real));
        } else if (!file_.tryLock(kOpenLockByte, PosixFile::LockType::Read)) {
            throw DbfError(
                DbfError::Kind::Locked, QStringLiteral("Таблица %1 открыта другим пользователем монопольно").arg(real));
        }

        // The header is read under the update read lock, so a writer in another process cannot
        // change it half-way through the read.
        ReadLock lock(*this);
        std::string first(32, '\0');
        const uint64_t size = file_.size();
        if (file_.readSome(0, first.data(), 32) < 32)
            throw DbfError(DbfError::Kind::Corrupt,
                QStringLiteral("Файл %1 поврежден: файл слишком короткий для таблицы").arg(real));
        // The full header length comes from the first 32 bytes and is never below 32. The read is
        // clamped to the file size, and parse receives the real size to judge the rest.
        const uint32_t headerLength = std::max<uint32_t>(32, DbfHeader::headerLengthOf(first));
        std::string bytes(std::min<uint64_t>(headerLength, size), '\0');
        file_.readSome(0, bytes.data(), bytes.size());
        header_ = DbfHeader::parse(bytes, size, real);
        // A nonzero byte 30 is the writing mark, which stays set while a writer has changes under
        // way.
        markOnDisk_ = bytes.size() > 30 && bytes[30] != 0;

        // A protected table opens only with a matching password_, which must be set before open.
        if (!header_.passwordCheck.empty() && !passwordMatches(header_.passwordCheck, password_))
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Неверный пароль таблицы %1").arg(real));

        // A table read leniently is never written: what it departs from
        // could be lost or spread by our own writes.
        if (!header_.anomalies.isEmpty())
            writable_ = false;
        if (header_.hasMemo()) {
            const bool dbt = header_.usesDbtMemo();
            const QString memoPath = withSuffix(real, dbt ? ".dbt" : ".fpt");
            if (!QFileInfo::exists(memoPath))
                throw DbfError(DbfError::Kind::Corrupt, QStringLiteral("Не найден мемо-файл таблицы %1").arg(real));
            // .fpt memos, or .dbt memos in the dBase IV or the dBase III layout, chosen from the
            // header.
            const MemoFile::Format format = !dbt ? MemoFile::Format::Fpt
                : header_.dbase4Memo()           ? MemoFile::Format::Dbt4
                                                 : MemoFile::Format::Dbt;
            memo_ = MemoFile::open(memoPath, format, writable_);
            // No one else writes the memo file of a table open exclusively.
            if (mode == Mode::Exclusive)
                memo_.hold();
        }
    } catch (...) {
        // Any failure closes again before rethrowing, so a failed open leaves the object closed
        // and releases its locks.
        close();
        throw;
    }
    // A writer that died half-way left its mark or records after the count:
    // the first write lock undoes that (the index waits for openIndex).
    if (writable_ && (markOnDisk_ || hasLeftovers())) {
        try {
            // Taking and at once releasing a write lock runs beginWrite's recovery and endWrite's
            // clearing of the mark, so leftovers are repaired now rather than at the first edit.
            WriteLock lock(*this);
            lock.release();
        } catch (...) {
            close();
            throw;
        }
    }
    // The blank buffer serves an empty table; otherwise first() positions on the first record of
    // the current order.
    loadBlank();
    eof_ = bof_ = header_.recordCount == 0;
    if (header_.recordCount > 0)
        first();
}

void Table::close()
{
    if (!file_.isOpen())
        return;
    // A failure while finishing edits, batches or buffered writes is kept and rethrown only after
    // all state is reset, so the object is closed either way.
    std::exception_ptr failure;
    try {
        if (state_ != State::Browse)
            cancel();
        while (batchDepth_ > 0)
            endBatch();
        flush();
    } catch (...) {
        failure = std::current_exception();
    }
    filter_.reset();
    range_.reset();
    cursor_.reset();
    tags_.clear();
    cdx_.reset();
    // Assigning an empty MemoFile closes the memo's descriptor through PosixFile's move
    // assignment.
    memo_ = MemoFile();
    file_.close();
    order_ = -1;
    header_ = DbfHeader();
    path_.clear();
    recno_ = 0;
    eof_ = bof_ = true;
    record_.clear();
    original_.clear();
    pendingMemos_.clear();
    readDepth_ = writeDepth_ = batchDepth_ = 0;
    readLocked_ = false;
    headerDirty_ = false;
    warnings_.clear();
    markOnDisk_ = recoveryPending_ = false;
    fastRead_ = false;
    readAhead_.clear();
    readAheadCount_ = 0;
    appendBuffer_.clear();
    appendCount_ = 0;
    if (failure)
        std::rethrow_exception(failure);
}

// The header's code page mark picks the decoder. 0x00, 0x26 and 0x65 read as CP866, 0xC9 as
// CP1251, and any other mark as Latin-1.
const CodePage &Table::storedCodePage() const
{
    switch (header_.codePageMark) {
    case 0x00:
    case 0x26:
    case 0x65:
        return CodePage::cp866();
    case 0xC9:
        return CodePage::cp1251();
    default:
        return CodePage::latin1();
    }
}

const CodePage &Table::textCodePage() const
{
    // With oem_ off, field text is decoded as Latin-1 whatever the header mark says.
    return oem_ ? storedCodePage() : CodePage::latin1();
}

void Table::protect(const QString &newPassword)
{
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Пароль таблицы %1 меняется только при монопольном открытии").arg(path_));
    // An empty password removes protection: the password area of the header is written as
    // kPasswordSize zero bytes.
    header_.passwordCheck = newPassword.isEmpty() ? std::string() : makePasswordCheck(newPassword);
    std::string bytes(DbfHeader::kPasswordSize, '\0');
    if (!header_.passwordCheck.empty())
        bytes = header_.passwordCheck;
    file_.writeExact(DbfHeader::kPasswordOffset, bytes.data(), bytes.size());
    password_ = newPassword;
}

void Table::setCodePageMark(uint8_t mark)
{
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Кодовая страница таблицы %1 меняется только при монопольном открытии").arg(path_));
    const char byte = char(mark);
    // Only header byte 29, which holds the mark, is written; the rest of the header stays as it is
    // on disk.
    file_.writeExact(29, &byte, 1);
    header_.codePageMark = mark;
}

QDate Table::lastUpdate() const
{
    // The QDate is invalid when the header's stored day, month and year do not form a date.
    return QDate(header_.updateYear, header_.updateMonth, header_.updateDay);
}

// ---------------------------------------------------------------- locks

void Table::beginRead()
{
    // Only the outermost read acts, and not inside a write, whose lock already covers reads. In
    // exclusive mode or with fast reads, no lock is taken and nothing is refreshed.
    if (readDepth_++ > 0 || writeDepth_ > 0)
        return;
    if (mode_ == Mode::Shared && !fastRead_) {
        file_.lock(kUpdateLockByte, PosixFile::LockType::Read);
        readLocked_ = true;
        // Another process may have appended records or changed the header since the last lock was
        // held.
        refreshFromDisk();
    }
}

void Table::endRead()
{
    if (--readDepth_ > 0)
        return;
    // Whether the lock was taken decides, not the fast-read switch: it may
    // have changed while the read was open.
    if (writeDepth_ > 0) {
        readLocked_ = false; // the write lock in its place goes with endWrite
        return;
    }
    if (readLocked_) {
        file_.unlock(kUpdateLockByte);
        readLocked_ = false;
    }
}

void Table::beginWrite()
{
    // This is checked before the depth counter moves, so a refusal leaves the nesting unchanged.
    if (!writable_)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица %1 открыта только для чтения").arg(path_));
    if (writeDepth_++ > 0)
        return;
    try {
        if (mode_ == Mode::Shared) {
            if (readLocked_)
                file_.unlock(kUpdateLockByte); // never upgrade a read lock in place: two upgraders would wait forever
            file_.lock(kUpdateLockByte, PosixFile::LockType::Write);
            // The count and date are reread only once the write lock is granted, so the next
            // record number cannot collide with another writer's.
            refreshFromDisk();
        }
        // A mark or records left past the count by a writer that died are undone before any change
        // of our own.
        if (markOnDisk_ || hasLeftovers())
            recoverInterruptedWrite();
        // The mark goes on disk before any change, so a process killed mid-write leaves evidence
        // for the next writer.
        setWritingMark(true);
        if (mode_ == Mode::Shared)
            memo_.hold();
    } catch (...) {
        // The depth is restored and the update lock goes back to its earlier state: a read lock
        // again if an outer read is open, and released otherwise.
        --writeDepth_;
        if (mode_ == Mode::Shared) {
            if (readDepth_ > 0 && readLocked_)
                file_.lock(kUpdateLockByte, PosixFile::LockType::Read);
            else {
                file_.unlock(kUpdateLockByte);
                readLocked_ = false;
            }
        }
        throw;
    }
}

void Table::endWrite()
{
    // Only the outermost write acts. Memos go first, then buffered appends, then the index, then
    // the header count, and the mark is cleared last. Each item reaches the disk before anything
    // that points to it, and a crash at any step leaves the mark set.
    if (--writeDepth_ > 0)
        return;
    std::exception_ptr failure;
    try {
        memo_.flush();
        flushAppends();
        if (cdx_)
            cdx_->flush();
        if (headerDirty_)
            writeHeaderCount();
        if (!recoveryPending_)
            setWritingMark(false);
    } catch (...) {
        failure = std::current_exception();
        // After a failure, changes not yet written are dropped. The lock below is still returned
        // before the error is rethrown.
        abandonUnwrittenChanges();
    }
    if (mode_ == Mode::Shared) {
        // Releasing the memo forgets its cached size and free pointer, since other processes may
        // write the memo file once the lock is gone.
        memo_.release();
        if (readDepth_ > 0 && readLocked_) {
            // Locking for read over our own write lock converts it in place, so an outer read
            // keeps its lock with no gap between.
            file_.lock(kUpdateLockByte, PosixFile::LockType::Read);
        } else {
            file_.unlock(kUpdateLockByte);
            readLocked_ = false;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Table::refreshFromDisk()
{
    unsigned char b[32];
    file_.readExact(0, b, 32);
    markOnDisk_ = b[30] != 0;
    // The record count is stored little-endian in header bytes 4 to 7.
    const uint32_t count = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    if (count != header_.recordCount) {
        header_.recordCount = count;
        // A cached read-ahead block is dropped only when the count has changed.
        readAheadCount_ = 0;
    }
    header_.updateYear = 1900 + b[1];
    header_.updateMonth = b[2];
    header_.updateDay = b[3];
    if (cdx_)
        cdx_->refresh();
}

void Table::writeHeaderCount()
{
    header_.stampToday();
    unsigned char b[7];
    // Header bytes 1 to 7 go in one write: the year as years since 1900, the month, the day, then
    // the count little-endian. For example, 300 records become 2C 01 00 00.
    b[0] = uint8_t((header_.updateYear - 1900) & 0xFF);
    b[1] = uint8_t(header_.updateMonth);
    b[2] = uint8_t(header_.updateDay);
    for (int i = 0; i < 4; ++i)
        b[3 + i] = uint8_t((header_.recordCount >> (8 * i)) & 0xFF);
    file_.writeExact(1, b, sizeof b);
    headerDirty_ = false;
}

void Table::beginBatch()
{
    // A batch holds one write lock for its whole length. New records posted inside it collect in
    // appendBuffer_ instead of being written one by one.
    beginWrite();
    ++batchDepth_;
}

void Table::endBatch()
{
    // Extra calls do nothing, so close() can unwind whatever depth is left.
    if (batchDepth_ == 0)
        return;
    --batchDepth_;
    endWrite();
}

void Table::flushAppends()
{
    if (appendCount_ == 0)
        return;
    memo_.flush(); // the memos before the records that point to them
    // The end-of-data byte follows the last buffered record.
    appendBuffer_.push_back('\x1A');
    try {
        file_.writeExact(recordOffset(appendFirst_), appendBuffer_.data(), appendBuffer_.size());
    } catch (...) {
        appendBuffer_.pop_back(); // the records stay as they were for a second try
        throw;
    }
    appendBuffer_.clear();
    appendCount_ = 0;
}

void Table::flush()
{
    // A read-only table never has anything pending.
    if (!file_.isOpen() || !writable_)
        return;
    memo_.flush();
    flushAppends();
    if (cdx_)
        cdx_->flush();
    if (headerDirty_)
        writeHeaderCount();
}

void Table::setFastRead(bool on)
{
    if (on == fastRead_)
        return;
    // Turning fast reads on in shared mode takes and drops one read lock, so the header is
    // refreshed before reads stop locking.
    if (on && mode_ == Mode::Shared && readDepth_ == 0 && writeDepth_ == 0) {
        ReadLock lock(*this);
    }
    fastRead_ = on;
    readAhead_.clear();
    readAheadCount_ = 0;
}

// ---------------------------------------------------------------- records

uint64_t Table::recordOffset(uint32_t recno) const
{
    // Record numbers start at 1. With a 296-byte header and 100-byte records, record 3 starts at
    // 296 + 2 * 100 = 496.
    return uint64_t(header_.headerLength) + uint64_t(recno - 1) * header_.recordLength;
}

std::string Table::readRecordBytes(uint32_t recno) const
{
    std::string record = readStoredRecord(recno);
    // A record one byte shorter than its fields (read leniently) is padded
    // so that every field lies inside it.
    if (record.size() < size_t(header_.layout.recordLength()))
        record.resize(size_t(header_.layout.recordLength()), ' ');
    return record;
}

std::string Table::readStoredRecord(uint32_t recno) const
{
    const size_t len = header_.recordLength;
    // Records appended in a batch and not yet written are served from the buffer.
    if (appendCount_ && recno >= appendFirst_ && recno < appendFirst_ + appendCount_)
        return appendBuffer_.substr(size_t(recno - appendFirst_) * len, len);
    if (fastRead_) {
        if (recno < readAheadFirst_ || recno >= readAheadFirst_ + readAheadCount_) {
            // A block is read ahead where the walk goes on in the file's
            // order, record by record or skipping others' records (one
            // organisation's orders among several); a walk in an index order
            // far from it reads the record alone, where a block served it a
            // record or two.
            const uint32_t blockRecords = std::max<uint32_t>(1, kReadAheadBytes / uint32_t(len));
            const uint32_t end = readAheadFirst_ + readAheadCount_;
            const bool onward = readAheadCount_ == 0 || (recno >= end && recno - end < blockRecords);
            const uint32_t perBlock = onward ? blockRecords : 1;
            // For example, 256-byte records give blocks of 1024. After records 1 to 1024 are
            // cached, record 1030 lies 5 past the block and starts a new block of 1024, while
            // record 500 is read alone. The count never runs past the last record.
            const uint32_t count = std::min<uint32_t>(perBlock, header_.recordCount - recno + 1);
            readAhead_.resize(size_t(count) * len);
            const size_t got = file_.readSome(recordOffset(recno), readAhead_.data(), readAhead_.size());
            readAheadFirst_ = recno;
            // A short read keeps only whole records; none at all means the record lies beyond the
            // end of the file.
            readAheadCount_ = uint32_t(got / len);
            if (readAheadCount_ == 0)
                throw DbfError(DbfError::Kind::Corrupt,
                    QStringLiteral("Файл %1 поврежден: запись %2 за концом файла").arg(path_).arg(recno));
        }
        return readAhead_.substr(size_t(recno - readAheadFirst_) * len, len);
    }
    std::string out(len, ' ');
    file_.readExact(recordOffset(recno), out.data(), len);
    return out;
}

void Table::writeRecordBytes(uint32_t recno, const std::string &bytes)
{
    if (appendCount_ && recno >= appendFirst_ && recno < appendFirst_ + appendCount_) {
        // A buffered record is changed in the buffer itself and reaches the disk with the rest of
        // the batch.
        appendBuffer_.replace(size_t(recno - appendFirst_) * header_.recordLength, bytes.size(), bytes);
        return;
    }
    // Held memos go to disk before a record that may point to them.
    memo_.flush();
    file_.writeExact(recordOffset(recno), bytes.data(), bytes.size());
    // The read-ahead copy is kept in step, or the next fast read would return the old bytes.
    if (readAheadCount_ && recno >= readAheadFirst_ && recno < readAheadFirst_ + readAheadCount_)
        readAhead_.replace(size_t(recno - readAheadFirst_) * header_.recordLength, bytes.size(), bytes);
}

void Table::loadRecord(uint32_t recno)
{
    record_ = readRecordBytes(recno);
    recno_ = recno;
    eof_ = bof_ = false;
}

void Table::loadBlank()
{
    // The buffer is at least as long as the header's record length and as long as the layout
    // needs.
    record_.assign(std::max<size_t>(header_.recordLength, size_t(header_.layout.recordLength())), ' ');
    // Fields stored as binary numbers are empty when zero: blanks would read
    // as 0x20202020 (a memo block far past the end, a wrong integer).
    for (const FieldDef &f : header_.layout.fields())
        if (internal::storedAsBinary(header_, f))
            std::fill_n(record_.begin() + f.offset, size_t(f.width), '\0');
}

uint32_t Table::recordCount()
{
    if (!isOpen())
        return 0;
    // In shared mode the read lock refreshes the count from disk first.
    ReadLock lock(*this);
    return header_.recordCount;
}

bool Table::isDeleted() const
{
    // A blank buffer at end of file counts as not deleted.
    return !eof_ && !record_.empty() && record_[0] == '*';
}

void Table::go(uint32_t recno)
{
    // A pending edit or append is posted before the cursor moves.
    finishEdit();
    ReadLock lock(*this);
    cursorSynced_ = false;
    // Record 0 and any number past the count lead to end of file, where recno_ becomes the count
    // plus 1.
    if (recno == 0 || recno > header_.recordCount) {
        setEof();
        return;
    }
    loadRecord(recno);
}

void Table::setEof()
{
    loadBlank();
    recno_ = header_.recordCount + 1;
    eof_ = true;
    cursorSynced_ = false;
}

// ---------------------------------------------------------------- fields

QString Table::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount())
        return QString();
    // Names outside ASCII come from writers in UTF-8 or in the table's code page.
    const std::string &name = header_.layout.field(index).name;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(QByteArray::fromStdString(name));
    // Any invalid UTF-8 sequence sends the whole name to the stored code page instead.
    return utf8.hasError() ? storedCodePage().decode(name) : decoded;
}

int Table::fieldIndex(const QString &name) const
{
    // ASCII names are copied without blanks into a 16-byte buffer and looked up in the layout. A
    // longer name cannot match and gives -1. Non-ASCII names are compared case-insensitively
    // against each decoded field name.
    char buffer[16];
    size_t n = 0;
    for (QChar c : name) {
        if (c == QLatin1Char(' '))
            continue;
        if (c.unicode() > 127) {
            // Names outside ASCII, as other programs write them: compared as shown.
            const QString wanted = QString(name).remove(QLatin1Char(' '));
            for (int i = 0; i < fieldCount(); ++i)
                if (fieldName(i).compare(wanted, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }
        if (n == sizeof buffer)
            return -1; // field names are short words
        buffer[n++] = char(c.unicode());
    }
    return header_.layout.indexOf(std::string_view(buffer, n));
}

char Table::fieldType(const QString &name) const
{
    const int i = fieldIndex(name);
    // An unknown field gives type 0, not an exception.
    if (i < 0)
        return 0;
    return internal::logicalType(header_, header_.layout.field(i));
}

int Table::fieldWidth(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? 0 : header_.layout.field(i).width;
}

int Table::fieldDecimals(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? 0 : header_.layout.field(i).decimals;
}

const FieldDef &Table::fieldOrThrow(const QString &name, int *index) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("В таблице %1 нет поля %2").arg(path_, name));
    if (index)
        *index = i;
    return header_.layout.field(i);
}

std::string Table::rawField(int index) const
{
    const FieldDef &f = header_.layout.field(index);
    // The field as it is in the record buffer, including any unposted change, not as it is on
    // disk.
    return record_.substr(size_t(f.offset), size_t(f.width));
}

uint32_t Table::memoBlock(const std::string &record, int index) const
{
    const FieldDef &f = header_.layout.field(index);
    // Binary pointers are 4 bytes little-endian: 0A 00 00 00 is block 10.
    if (header_.binaryMemoPointers() && f.width == 4) {
        const auto *p = reinterpret_cast<const unsigned char *>(record.data() + f.offset);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // Text pointers are decimal digits padded with blanks or NULs: "        12" is block 12. Any
    // other character, or a value above 32 bits, gives 0, read as no memo.
    const std::string digits = trimBoth(record.substr(size_t(f.offset), size_t(f.width)));
    uint64_t block = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        block = block * 10 + uint64_t(c - '0');
        if (block > 0xFFFFFFFFull)
            return 0;
    }
    return uint32_t(block);
}

void Table::putMemoBlock(std::string &record, int index, uint32_t block) const
{
    const FieldDef &f = header_.layout.field(index);
    if (header_.binaryMemoPointers() && f.width == 4) {
        for (int i = 0; i < 4; ++i)
            record[size_t(f.offset + i)] = char((block >> (8 * i)) & 0xFF);
        return;
    }
    // Block 0 becomes an all-blank field. Other numbers are right-aligned: block 12 in a 10-byte
    // field is eight blanks then "12".
    std::string text = block == 0 ? std::string() : std::to_string(block);
    text.insert(0, size_t(std::max(0, f.width - int(text.size()))), ' ');
    record.replace(size_t(f.offset), size_t(f.width), text.substr(0, size_t(f.width)));
}

std::string Table::memoOf(int index, uint32_t) const
{
    // Text set but not yet posted comes first, so reading a memo right after setting it returns
    // the new text.
    auto pending = pendingMemos_.find(index);
    if (pending != pendingMemos_.end())
        return pending->second.bytes;
    if (!memo_.isOpen() || eof_)
        return {};
    return memo_.read(memoBlock(record_, index));
}

QString Table::text(const QString &name) const
{
    int index = -1;
    fieldOrThrow(name, &index);
    return text(index);
}

QString Table::text(int index) const
{
    if (index < 0 || index >= fieldCount())
        return QString();
    const FieldDef &f = header_.layout.field(index);
    const char type = internal::logicalType(header_, f);
    const std::string raw = rawField(index);
    switch (type) {
    case 'C':
    case 'V':
        // Only trailing padding is removed; leading blanks stay part of the value.
        return textCodePage().decode(rtrim(raw));
    case 'M':
        if (internal::binaryMemo(f)) {
            const std::string bytes = memoOf(index);
            // Binary memos are never decoded as text; only their size is shown.
            return bytes.empty() ? QString() : QStringLiteral("(двоичные данные, %1 байт)").arg(bytes.size());
        }
        return textCodePage().decode(memoOf(index));
    case 'D': {
        int y, m, d;
        // The stored date passes through a Julian day number. One that does not convert, such as a
        // blank field, gives empty text; otherwise the result is day.month.year with zero padding.
        if (!ymdFromJulian(julianFromDtos(raw), y, m, d))
            return QString();
        return QStringLiteral("%1.%2.%3")
            .arg(d, 2, 10, QLatin1Char('0'))
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(y, 4, 10, QLatin1Char('0'));
    }
    case 'L':
        return internal::logicalFromByte(raw.empty() ? ' ' : raw[0]) ? QStringLiteral("T") : QStringLiteral("F");
    case 'N':
    case 'F':
        return QString::fromLatin1(trimBoth(raw));
    default:
        return internal::binaryFieldText(header_, f, raw);
    }
}

double Table::number(const QString &name) const
{
    int index = -1;
    fieldOrThrow(name, &index);
    return number(index);
}

double Table::number(int index) const
{
    if (index < 0 || index >= fieldCount())
        return 0;
    const FieldDef &f = header_.layout.field(index);
    const char type = internal::logicalType(header_, f);
    const std::string raw = rawField(index);
    switch (type) {
    case 'N':
    case 'F':
        return internal::parseNumber(raw);
    case 'L':
        return internal::logicalFromByte(raw.empty() ? ' ' : raw[0]) ? 1 : 0;
    case 'C':
        // A decimal comma is accepted. Text that is not a number gives 0.
        return text(index).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    default: {
        bool ok = false;
        const double v = internal::binaryFieldText(header_, f, raw).toDouble(&ok);
        return ok ? v : 0;
    }
    }
}

qint64 Table::integer(const QString &name) const
{
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::llround(number(name)));
}

qint64 Table::integer(int index) const
{
    return qint64(std::llround(number(index)));
}

bool Table::logical(const QString &name) const
{
    int index = -1;
    fieldOrThrow(name, &index);
    return logical(index);
}

bool Table::logical(int index) const
{
    if (index < 0 || index >= fieldCount())
        return false;
    const FieldDef &f = header_.layout.field(index);
    const std::string raw = rawField(index);
    // 'L' fields read their flag byte, and numbers are true when nonzero. Any other type is true
    // only for the text T, Y or .T., with case and surrounding blanks ignored.
    if (f.type == 'L')
        return internal::logicalFromByte(raw.empty() ? ' ' : raw[0]);
    if (f.type == 'N' || f.type == 'F')
        return internal::parseNumber(raw) != 0;
    const QString t = text(index).trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String(".T.");
}

QDate Table::date(const QString &name) const
{
    int index = -1;
    fieldOrThrow(name, &index);
    return date(index);
}

QDate Table::date(int index) const
{
    if (index < 0 || index >= fieldCount())
        return QDate();
    int y, m, d;
    if (!ymdFromJulian(julianFromDtos(rawField(index)), y, m, d))
        return QDate();
    return QDate(y, m, d);
}

QVariant Table::value(const QString &name) const
{
    int index = -1;
    fieldOrThrow(name, &index);
    return value(index);
}

QVariant Table::value(int index) const
{
    if (index < 0 || index >= fieldCount())
        return QVariant();
    const FieldDef &f = header_.layout.field(index);
    switch (internal::logicalType(header_, f)) {
    case 'C':
    case 'M':
        return text(index);
    case 'N':
    case 'F':
        return internal::parseNumber(rawField(index));
    case 'D':
        // These go through the name overloads, which look the field up again by its decoded name.
        return date(fieldName(index));
    case 'L':
        return logical(fieldName(index));
    default:
        return text(index);
    }
}

QByteArray Table::memoBytes(const QString &name) const
{
    int index = -1;
    const FieldDef &f = fieldOrThrow(name, &index);
    if (internal::logicalType(header_, f) != 'M')
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Поле %1 не является мемо-полем").arg(name));
    return QByteArray::fromStdString(memoOf(index));
}

// ---------------------------------------------------------------- editing

void Table::ensureEditing()
{
    // The first setter called on a browsed record starts an edit implicitly.
    if (state_ == State::Browse)
        edit();
}

void Table::edit()
{
    if (!isOpen())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица не открыта"));
    // Calling this while already editing or appending changes nothing.
    if (state_ != State::Browse)
        return;
    if (!writable_)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица %1 открыта только для чтения").arg(path_));
    if (eof_)
        throw DbfError(
            DbfError::Kind::Usage, QStringLiteral("Нет текущей записи для изменения в таблице %1").arg(path_));
    // original_ is what cancel() restores.
    original_ = record_;
    state_ = State::Edit;
}

void Table::append()
{
    if (!isOpen())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица не открыта"));
    if (!writable_)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица %1 открыта только для чтения").arg(path_));
    // Any edit under way is posted first. The new record has no number until post() gives it one.
    finishEdit();
    loadBlank();
    original_ = record_;
    pendingMemos_.clear();
    state_ = State::Append;
    eof_ = bof_ = false;
}

void Table::cancel()
{
    if (state_ == State::Browse)
        return;
    const bool wasAppend = state_ == State::Append;
    state_ = State::Browse;
    pendingMemos_.clear();
    if (wasAppend) {
        // A cancelled append has no record to go back to, so the cursor moves to end of file.
        setEof();
    } else {
        record_ = original_;
    }
}

void Table::finishEdit()
{
    if (state_ != State::Browse)
        post();
}

void Table::setFieldBytes(int index, std::string bytes)
{
    ensureEditing();
    const FieldDef &f = header_.layout.field(index);
    // The value is padded with blanks or cut to the field's width.
    bytes.resize(size_t(f.width), ' ');
    record_.replace(size_t(f.offset), size_t(f.width), bytes);
}

void Table::setRawField(int index, const std::string &bytes)
{
    if (index < 0 || index >= fieldCount())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Нет поля с номером %1").arg(index));
    setFieldBytes(index, bytes);
}

void Table::setText(const QString &name, const QString &value)
{
    int index = -1;
    fieldOrThrow(name, &index);
    setValue(index, value);
}

void Table::setNumber(const QString &name, double value)
{
    int index = -1;
    fieldOrThrow(name, &index);
    setValue(index, value);
}

void Table::setLogical(const QString &name, bool value)
{
    int index = -1;
    fieldOrThrow(name, &index);
    setValue(index, value);
}

void Table::setDate(const QString &name, const QDate &value)
{
    int index = -1;
    fieldOrThrow(name, &index);
    // An invalid date is passed on as empty text, which formatField receives in place of a date.
    setValue(index, value.isValid() ? QVariant(value) : QVariant(QString()));
}

void Table::setValue(const QString &name, const QVariant &value)
{
    int index = -1;
    fieldOrThrow(name, &index);
    setValue(index, value);
}

void Table::setValue(int index, const QVariant &value)
{
    if (index < 0 || index >= fieldCount())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Нет поля с номером %1").arg(index));
    const FieldDef &f = header_.layout.field(index);
    const char type = internal::logicalType(header_, f);
    if (type == 'M') {
        ensureEditing();
        // Memo text waits, encoded in the text code page, in pendingMemos_ until post(); the
        // record buffer is not touched.
        pendingMemos_[index] = PendingMemo {textCodePage().encode(value.toString()), false};
        return;
    }
    setFieldBytes(index, internal::formatField(header_, f, value, textCodePage(), path_));
}

void Table::setMemoBytes(const QString &name, const QByteArray &bytes)
{
    int index = -1;
    const FieldDef &f = fieldOrThrow(name, &index);
    if (internal::logicalType(header_, f) != 'M')
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Поле %1 не является мемо-полем").arg(name));
    ensureEditing();
    pendingMemos_[index] = PendingMemo {bytes.toStdString(), true};
}

void Table::deleteRecord()
{
    finishEdit();
    if (eof_)
        return;
    WriteLock lock(*this);
    std::string onDisk = readRecordBytes(recno_);
    // Only the deleted flag is changed, and it is changed on the disk copy read under the lock, so
    // field changes made meanwhile by another process survive.
    onDisk[0] = '*';
    writeRecordBytes(recno_, onDisk);
    record_ = onDisk;
    lock.release();
}

void Table::recall()
{
    finishEdit();
    if (eof_)
        return;
    WriteLock lock(*this);
    std::string onDisk = readRecordBytes(recno_);
    onDisk[0] = ' ';
    writeRecordBytes(recno_, onDisk);
    record_ = onDisk;
    lock.release();
}

uint32_t Table::storeMemo(uint32_t storedBlock, const PendingMemo &memo)
{
    // Text set again unchanged keeps its blocks: every change of a memo
    // takes new ones, and a form that writes all its fields back would
    // otherwise grow the file on every save.
    if (storedBlock != 0 && !memo.bytes.empty()) {
        try {
            if (memo_.read(storedBlock) == memo.bytes)
                return storedBlock;
        } catch (const DbfError &) {
            // A damaged old text is simply replaced.
        }
    }
    // Empty bytes give block 0, which clears the memo field.
    return memo_.write(memo.bytes, memo.binary);
}

void Table::post()
{
    if (state_ == State::Browse)
        return;
    WriteLock lock(*this);
    std::string record = record_;
    std::string before;
    uint32_t recno = recno_;
    const bool isNew = state_ == State::Append;
    if (isNew) {
        // The new record's number comes from the count read under the write lock, which in shared
        // mode was just refreshed from disk.
        recno = header_.recordCount + 1;
    } else {
        // The index holds the keys of the record as it is on disk now, which
        // another workstation may have changed since we read it.
        before = readRecordBytes(recno);
    }
    // Old keys are taken from the disk copy, so updateKeys removes the entries the index really
    // holds.
    const std::vector<std::optional<std::string>> oldKeys
        = isNew ? std::vector<std::optional<std::string>>() : keysOf(before, recno);
    for (auto &[index, memo] : pendingMemos_) {
        if (!memo_.isOpen())
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("У таблицы %1 нет мемо-файла").arg(path_));
        // Each memo is stored before the record that points to it. For an edit, the block now on
        // disk is compared, so unchanged text keeps its blocks.
        putMemoBlock(record, index, storeMemo(isNew ? 0 : memoBlock(before, index), memo));
    }
    if (isNew && batchDepth_ > 0) {
        if (appendCount_ == 0)
            appendFirst_ = recno;
        appendBuffer_ += record;
        ++appendCount_;
        header_.recordCount = recno;
        headerDirty_ = true;
        // The buffer is written once it reaches 1 MiB, so a long batch does not keep growing in
        // memory.
        if (appendBuffer_.size() >= (1u << 20))
            flushAppends();
    } else if (isNew) {
        std::string bytes = record;
        // The end-of-data byte moves past the new record in the same write.
        bytes.push_back('\x1A');
        memo_.flush();
        file_.writeExact(recordOffset(recno), bytes.data(), bytes.size());
        header_.recordCount = recno;
        headerDirty_ = true;
        if (writeDepth_ == 1 && batchDepth_ == 0 && mode_ == Mode::Shared)
            writeHeaderCount(); // others must see the record before our keys point to it
    } else {
        writeRecordBytes(recno, record);
    }
    // Keys are updated only once the record is on disk or in the batch buffer.
    updateKeys(oldKeys, record, recno, isNew);
    state_ = State::Browse;
    pendingMemos_.clear();
    record_ = record;
    recno_ = recno;
    eof_ = bof_ = false;
    cursorSynced_ = false;
    lock.release();
}

} // namespace kv::dbf
