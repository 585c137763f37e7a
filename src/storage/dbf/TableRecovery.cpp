// Undoing what a writer that died half-way left behind. Every writer marks
// byte 30 of the header (reserved, zero in files of other programs) for as
// long as it holds the write lock; the lock dies with its process, the mark
// does not. The next writer that finds the mark cuts the records after the
// header's count and the memo blocks only they used, and rebuilds the index,
// whose pages may have been written in part.
#include "CdxFile.h"
#include "CodePage.h"
#include "DbfError.h"
#include "PathCase.h"
#include "Table.h"
#include "TableInternals.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kv::dbf {

namespace {
constexpr uint64_t kWritingMarkOffset = 30;
constexpr char kEndOfData = '\x1A';
} // namespace

void Table::setWritingMark(bool on)
{
    if (markOnDisk_ == on)
        return;
    const char mark = on ? 1 : 0;
    file_.writeExact(kWritingMarkOffset, &mark, 1);
    markOnDisk_ = on;
}

bool Table::hasLeftovers() const
{
    const uint64_t dataEnd = recordOffset(header_.recordCount + 1);
    const uint64_t size = file_.size();
    if (size <= dataEnd)
        return false;
    if (size > dataEnd + 1)
        return true;
    char last = 0;
    file_.readExact(dataEnd, &last, 1);
    return last != kEndOfData;
}

void Table::abandonUnwrittenChanges() noexcept
{
    // Records collected for one write would otherwise go out with a later
    // flush (on close, say) without the memo blocks they point to.
    appendBuffer_.clear();
    appendCount_ = 0;
    headerDirty_ = false;
    try {
        unsigned char b[4];
        file_.readExact(4, b, 4);
        header_.recordCount = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    } catch (const DbfError &) {
        // Unreadable too: the next open reads the header anew.
    }
    readAheadCount_ = 0;
}

void Table::recoverInterruptedWrite()
{
    const bool writerDied = markOnDisk_;
    if (hasLeftovers())
        cutRecordLeftovers();
    if (!writerDied || (recoveryPending_ && !cdx_))
        return; // nothing died, or this process already cut what it could
    if (memo_.isOpen())
        cutMemoLeftovers();
    if (cdx_) {
        rebuildOpenTags();
        recoveryPending_ = false;
    } else {
        // Only a process that opens the index can rebuild it: the mark stays
        // for the next one.
        const QFileInfo fi(path_);
        recoveryPending_
            = QFileInfo::exists(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".cdx"));
    }
}

void Table::cutRecordLeftovers()
{
    const uint64_t dataEnd = recordOffset(header_.recordCount + 1);
    file_.truncate(dataEnd);
    file_.writeExact(dataEnd, &kEndOfData, 1);
    readAheadCount_ = 0;
}

void Table::cutMemoLeftovers()
{
    std::vector<int> memoFields;
    for (int i = 0; i < fieldCount(); ++i)
        if (internal::logicalType(header_, header_.layout.field(i)) == 'M')
            memoFields.push_back(i);
    if (memoFields.empty())
        return;
    uint32_t used = 0;
    const bool wasFast = fastRead_;
    fastRead_ = true;
    try {
        for (uint32_t r = 1; r <= header_.recordCount; ++r) {
            const std::string record = readRecordBytes(r);
            for (int i : memoFields) {
                const uint32_t block = memoBlock(record, i);
                if (block)
                    used = std::max(used, memo_.endOf(block));
            }
        }
    } catch (...) {
        fastRead_ = wasFast;
        throw;
    }
    fastRead_ = wasFast;
    readAheadCount_ = 0;
    memo_.cutFrom(used);
}

void Table::rebuildOpenTags(const Progress &progress)
{
    const QString wasOrder = currentTagName();
    std::vector<const Tag *> tags;
    for (const auto &tag : tags_)
        tags.push_back(tag.get());
    std::vector<CdxKeyList> entries = collectEntries(tags, progress, 60);
    for (size_t i = 0; i < tags_.size(); ++i) {
        cdx_->createTagFromKeys(tags_[i]->info, entries[i]);
        entries[i] = CdxKeyList(); // freed before the next tag is built
        if (progress)
            progress(60 + int(40 * (i + 1) / tags_.size()));
    }
    cursor_.reset();
    order_ = -1;
    cursorSynced_ = false;
    compileTags();
    if (!wasOrder.isEmpty())
        setOrder(wasOrder);
}

void Table::reindex(const Progress &progress)
{
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Для построения индекса таблица %1 должна быть открыта монопольно").arg(path_));
    if (!cdx_)
        return;
    finishEdit();
    WriteLock lock(*this);
    rebuildOpenTags(progress);
    lock.release();
}

void Table::beginBulkAppend()
{
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Для пакетной загрузки таблица %1 должна быть открыта монопольно").arg(path_));
    beginBatch();
    bulk_ = true;
}

void Table::endBulkAppend()
{
    if (!bulk_)
        return;
    finishEdit();
    bulk_ = false;
    std::exception_ptr failure;
    try {
        flushAppends();
        if (cdx_)
            rebuildOpenTags();
    } catch (...) {
        failure = std::current_exception();
    }
    endBatch();
    if (failure)
        std::rethrow_exception(failure);
}

bool Table::hasIndexFile() const
{
    const QFileInfo fi(path_);
    return QFileInfo::exists(
        resolvePathCase(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".cdx")));
}

QStringList Table::rebuildDamagedIndex()
{
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Для построения индекса таблица %1 должна быть открыта монопольно").arg(path_));
    const QFileInfo fi(path_);
    const QString cdxPath
        = resolvePathCase(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".cdx"));
    const std::vector<CdxTagInfo> survivors = CdxFile::survivingTags(cdxPath);
    if (survivors.empty())
        throw DbfError(DbfError::Kind::IndexCorrupt,
            QStringLiteral("В индексе %1 не сохранилось ни одного описания тега: постройте теги заново").arg(cdxPath));
    closeIndex();
    if (QFileInfo::exists(cdxPath) && !QFile::remove(cdxPath))
        throw DbfError(DbfError::Kind::Io, QStringLiteral("Не могу удалить индекс %1").arg(cdxPath));
    QStringList done;
    for (const CdxTagInfo &tag : survivors) {
        const QString name = QString::fromLatin1(tag.name);
        try {
            createTag(name, storedCodePage().decode(tag.keyExpr), storedCodePage().decode(tag.forExpr), tag.descending);
            done << QStringLiteral("Тег %1 построен заново").arg(name);
        } catch (const DbfError &e) {
            done << QStringLiteral("Тег %1 не построен: %2").arg(name, e.message());
        }
    }
    return done;
}

QStringList Table::repair()
{
    if (!isOpen() || !writable_)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Для исправления таблица %1 должна быть открыта для записи").arg(path_));
    finishEdit();
    QStringList done;
    WriteLock lock(*this);
    if (hasLeftovers()) {
        cutRecordLeftovers();
        done << QStringLiteral("Отрезаны незавершенные записи после записи %1").arg(header_.recordCount);
    }
    if (memo_.isOpen()) {
        const uint64_t before = QFileInfo(memo_.path()).size();
        cutMemoLeftovers();
        if (uint64_t(QFileInfo(memo_.path()).size()) < before)
            done << QStringLiteral("Отрезаны блоки мемо-файла, на которые не ссылается ни одна запись");
    }
    if (cdx_) {
        const QStringList faults = check();
        bool indexFault = false;
        for (const QString &f : faults)
            indexFault = indexFault || f.startsWith(QStringLiteral("Тег")) || f.startsWith(QStringLiteral("Каталог"))
                || f.contains(QStringLiteral(".cdx"), Qt::CaseInsensitive);
        if (indexFault) {
            rebuildOpenTags();
            done << QStringLiteral("Индекс перестроен");
        }
    }
    recoveryPending_ = false;
    lock.release();
    return done;
}

} // namespace kv::dbf
