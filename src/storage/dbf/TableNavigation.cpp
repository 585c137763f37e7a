// Moving through a table: natural or tag order, seeks, ranges, filters,
// locates and counts. A record is visible when it is not deleted (while
// deleted records are hidden), lies inside the range and passes the filter.
#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "Expression.h"
#include "Table.h"
#include "TableInternals.h"

#include <algorithm>

namespace kv::dbf {

// Tests the given bytes rather than record_, so a candidate record can be checked before it
// becomes current; an empty record is never treated as deleted.
bool Table::visibleRecord(const std::string &record, uint32_t recno) const
{
    if (EngineSettings::instance().deletedHidden && !record.empty() && record[0] == '*')
        return false;
    if (filter_) {
        const RecordView view(*this, record, recno);
        return filter_->isTrue(view);
    }
    return true;
}

bool Table::inRange(const std::string &key) const
{
    // Without a range, or in natural order, every key is in range; with one, both bounds are
    // inclusive.
    if (!range_ || order_ < 0)
        return true;
    const CdxTagInfo &info = tags_[size_t(order_)]->info;
    return CdxFile::compareKeys(info, key, range_->low, true) >= 0
        && CdxFile::compareKeys(info, key, range_->high, true) <= 0;
}

// ---------------------------------------------------------------- natural order

bool Table::naturalForward(uint32_t from)
{
    // A start of 0 is treated as 1; running past the last record sets eof.
    for (uint32_t r = std::max<uint32_t>(from, 1); r <= header_.recordCount; ++r) {
        std::string record = readRecordBytes(r);
        if (visibleRecord(record, r)) {
            record_ = std::move(record);
            recno_ = r;
            eof_ = bof_ = false;
            return true;
        }
    }
    setEof();
    return false;
}

bool Table::naturalBackward(uint32_t from)
{
    // Unlike naturalForward, a miss does not set eof: last() sets it and prev() goes to the top
    // instead; a start of 0 runs no iteration.
    for (uint32_t r = std::min(from, header_.recordCount); r >= 1; --r) {
        std::string record = readRecordBytes(r);
        if (visibleRecord(record, r)) {
            record_ = std::move(record);
            recno_ = r;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- tag order

bool Table::settleForward()
{
    // Advances the cursor from its current entry until it reaches a visible record inside the
    // range; a key below the low bound (a cursor placed before the range) jumps to low, a key
    // above high ends the walk with eof.
    const CdxTagInfo &info = tags_[size_t(order_)]->info;
    while (cursor_->valid()) {
        if (range_) {
            if (CdxFile::compareKeys(info, cursor_->key(), range_->high, true) > 0)
                break;
            if (CdxFile::compareKeys(info, cursor_->key(), range_->low, true) < 0) {
                if (!cursor_->seek(range_->low))
                    break;
                continue;
            }
        }
        const uint32_t r = cursor_->recno();
        // Entries pointing outside 1..recordCount have no record to load and are stepped over.
        if (r >= 1 && r <= header_.recordCount) {
            std::string record = readRecordBytes(r);
            if (visibleRecord(record, r)) {
                record_ = std::move(record);
                recno_ = r;
                eof_ = bof_ = false;
                // cursorSynced_ records that the cursor stands on recno_, letting syncCursor skip
                // its seek.
                cursorSynced_ = true;
                return true;
            }
        }
        cursor_->next();
    }
    setEof();
    return false;
}

bool Table::settleBackward()
{
    // Mirror of settleForward: a key below low ends the walk, one above high jumps to the last key
    // not above high; a miss leaves eof to the caller.
    const CdxTagInfo &info = tags_[size_t(order_)]->info;
    while (cursor_->valid()) {
        if (range_) {
            if (CdxFile::compareKeys(info, cursor_->key(), range_->low, true) < 0)
                break;
            if (CdxFile::compareKeys(info, cursor_->key(), range_->high, true) > 0) {
                if (!cursor_->seekLast(range_->high))
                    break;
                continue;
            }
        }
        const uint32_t r = cursor_->recno();
        if (r >= 1 && r <= header_.recordCount) {
            std::string record = readRecordBytes(r);
            if (visibleRecord(record, r)) {
                record_ = std::move(record);
                recno_ = r;
                eof_ = bof_ = false;
                cursorSynced_ = true;
                return true;
            }
        }
        cursor_->prev();
    }
    return false;
}

void Table::syncCursor()
{
    // Re-seeks only when the cursor no longer stands on the current record: it seeks the exact
    // entry (key, recno), or, for a record the tag leaves out, the first key not below the
    // record's key.
    if (cursorSynced_ && cursor_->valid() && cursor_->recno() == recno_)
        return;
    const Tag &tag = *tags_[size_t(order_)];
    const std::string key = keyFor(tag, record_, recno_);
    if (!cursor_->seekEntry(key, recno_))
        cursor_->seek(key); // the record is not in the tag (FOR): continue from its place
    cursorSynced_ = true;
}

// ---------------------------------------------------------------- moves

bool Table::first()
{
    finishEdit();
    ReadLock lock(*this);
    bof_ = false;
    if (order_ < 0)
        return naturalForward(1);
    // With a range the walk starts at its low bound, otherwise at the tag's first entry.
    const bool positioned = range_ ? cursor_->seek(range_->low) : cursor_->first();
    if (!positioned) {
        setEof();
        return false;
    }
    return settleForward();
}

bool Table::last()
{
    finishEdit();
    ReadLock lock(*this);
    if (order_ < 0) {
        if (naturalBackward(header_.recordCount))
            return true;
        setEof();
        return false;
    }
    const bool positioned = range_ ? cursor_->seekLast(range_->high) : cursor_->last();
    if (!positioned || !settleBackward()) {
        setEof();
        return false;
    }
    return true;
}

bool Table::next()
{
    finishEdit();
    // At eof next() stays there and returns false.
    if (eof_)
        return false;
    ReadLock lock(*this);
    bof_ = false;
    if (order_ < 0)
        return naturalForward(recno_ + 1);
    syncCursor();
    // After a sync onto a neighbour (the record left the tag) the cursor
    // already stands past our record.
    if (cursor_->valid() && cursor_->recno() == recno_)
        cursor_->next();
    return settleForward();
}

bool Table::prev()
{
    finishEdit();
    // From eof prev() goes to the last visible record; bof is set only when there is none.
    if (eof_) {
        const bool found = last();
        bof_ = !found;
        return found;
    }
    ReadLock lock(*this);
    bool found = false;
    if (order_ < 0) {
        // The recno_ > 1 test matters: with recno_ at 0, recno_ - 1 would wrap to the largest
        // value and the scan would start at the last record.
        found = recno_ > 1 && naturalBackward(recno_ - 1);
    } else {
        syncCursor();
        // An invalid cursor after the sync (the record's key lies beyond every entry) starts from
        // the tag's last entry.
        if (cursor_->valid())
            cursor_->prev();
        else
            cursor_->last();
        found = settleBackward();
    }
    if (!found) {
        // At the top: stay on the first visible record with bof set.
        cursorSynced_ = false;
        const bool any = order_ < 0 ? naturalForward(1)
                                    : (range_ ? cursor_->seek(range_->low) : cursor_->first()) && settleForward();
        if (!any)
            setEof();
        bof_ = true;
    }
    return found;
}

// ---------------------------------------------------------------- seek and range

bool Table::seek(const QVariant &key)
{
    if (order_ < 0)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Поиск в таблице %1 невозможен: не задан тег").arg(path_));
    finishEdit();
    ReadLock lock(*this);
    // The exact setting shapes the encoded key; the found test then compares the settled key with
    // the encoded one.
    const bool exact = EngineSettings::instance().exact;
    const std::string wanted = encodeSeekKey(key, exact);
    const CdxTagInfo &info = tags_[size_t(order_)]->info;
    bool found = false;
    // The cursor stops at the first key not below wanted and settleForward skips invisible
    // records, so found needs the settled key to compare equal; with softSeek on, a miss stays on
    // the next visible record instead of eof.
    if (!cursor_->seek(wanted))
        setEof();
    else if (settleForward())
        found = CdxFile::compareKeys(info, cursor_->key(), wanted, true) == 0;
    if (!found && !EngineSettings::instance().softSeek)
        setEof();
    return found;
}

void Table::setRange(const QVariant &low, const QVariant &high)
{
    if (order_ < 0)
        throw DbfError(
            DbfError::Kind::Usage, QStringLiteral("Диапазон в таблице %1 невозможен: не задан тег").arg(path_));
    finishEdit();
    // Bounds are encoded with exact off; the position is not moved, and the cleared sync flag
    // makes the next move re-seek.
    range_ = Range {encodeSeekKey(low, false), encodeSeekKey(high, false)};
    cursorSynced_ = false;
}

void Table::clearRange()
{
    range_.reset();
    cursorSynced_ = false;
}

void Table::setFilter(const QString &expression)
{
    if (expression.trimmed().isEmpty()) {
        filter_.reset();
        return;
    }
    // The filter is compiled and type-checked before assignment, so a bad expression throws and
    // leaves the old filter in place.
    auto compiled = Expression::compile(expression, header_.layout, storedCodePage());
    if (compiled->resultType() != ExprValue::Type::Logical)
        throw DbfError(DbfError::Kind::Expression,
            QStringLiteral("Фильтр \"%1\" должен быть логическим выражением").arg(expression));
    filter_ = std::move(compiled);
}

QString Table::filter() const
{
    return filter_ ? filter_->text() : QString();
}

uint32_t Table::locate(const QString &expression)
{
    auto condition = Expression::compile(expression, header_.layout, storedCodePage());
    if (condition->resultType() != ExprValue::Type::Logical)
        throw DbfError(DbfError::Kind::Expression,
            QStringLiteral("Условие поиска \"%1\" должно быть логическим выражением").arg(expression));
    // Walks visible records in the current order from the first; a match stays current and its
    // number is returned, no match returns 0 with the table at eof.
    for (bool ok = first(); ok; ok = next()) {
        const RecordView view(*this, record_, recno_);
        if (condition->isTrue(view))
            return recno_;
    }
    return 0;
}

ExprValue Table::evaluate(const QString &expression)
{
    auto compiled = Expression::compile(expression, header_.layout, storedCodePage());
    // Evaluates against record_ as it stands, without finishEdit or the read lock.
    const RecordView view(*this, record_, recno_);
    return compiled->evaluate(view);
}

bool Table::evaluateLogical(const QString &expression)
{
    auto compiled = Expression::compile(expression, header_.layout, storedCodePage());
    const RecordView view(*this, record_, recno_);
    return compiled->isTrue(view);
}

uint32_t Table::visibleCount()
{
    finishEdit();
    ReadLock lock(*this);
    const bool hideDeleted = EngineSettings::instance().deletedHidden;
    if (order_ < 0) {
        // Without a filter and with deleted records shown every record counts, so no record is
        // read.
        if (!filter_ && !hideDeleted)
            return header_.recordCount;
        uint32_t n = 0;
        for (uint32_t r = 1; r <= header_.recordCount; ++r)
            if (visibleRecord(readRecordBytes(r), r))
                ++n;
        return n;
    }
    if (!filter_ && !hideDeleted)
        return keyCount();
    // Walk a cursor of our own so that the current position stays put.
    CdxFile::Cursor walk(*cdx_, tags_[size_t(order_)]->cdxIndex);
    const CdxTagInfo &info = tags_[size_t(order_)]->info;
    uint32_t n = 0;
    for (bool ok = range_ ? walk.seek(range_->low) : walk.first(); ok; ok = walk.next()) {
        if (range_ && CdxFile::compareKeys(info, walk.key(), range_->high, true) > 0)
            break;
        const uint32_t r = walk.recno();
        // Entries pointing outside the record range are not counted.
        if (r < 1 || r > header_.recordCount)
            continue;
        if (!filter_ && !hideDeleted)
            ++n;
        else if (visibleRecord(readRecordBytes(r), r))
            ++n;
    }
    return n;
}

uint32_t Table::keyCount()
{
    finishEdit();
    ReadLock lock(*this);
    if (order_ < 0)
        return header_.recordCount;
    const int tag = tags_[size_t(order_)]->cdxIndex;
    // Empty bounds count the whole tag; the count is capped at 0xFFFFFFFF to fit the return type.
    const uint64_t n = range_ ? cdx_->countRange(tag, range_->low, range_->high) : cdx_->countRange(tag, {}, {});
    return uint32_t(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

uint32_t Table::keyPosition()
{
    finishEdit();
    ReadLock lock(*this);
    // Positions are zero-based: at eof the position equals the count, one past the last; in
    // natural order record 1 is place 0.
    if (eof_)
        return order_ < 0 ? header_.recordCount : keyCount();
    if (order_ < 0)
        return recno_ - 1;
    syncCursor();
    const uint64_t place = cursor_->position(range_ ? range_->low : std::string());
    return uint32_t(std::min<uint64_t>(place, 0xFFFFFFFFu));
}

bool Table::goKeyPosition(uint32_t place)
{
    finishEdit();
    ReadLock lock(*this);
    uint32_t r = 0;
    if (order_ < 0) {
        // In natural order place 0 goes to record 1 and a place at or past the count gives eof; in
        // tag order the place is counted from the range's low bound and must not pass its high
        // bound.
        r = place < header_.recordCount ? place + 1 : 0;
    } else if (cursor_->seekPosition(range_ ? range_->low : std::string(), place)
        && (!range_ || CdxFile::compareKeys(tags_[size_t(order_)]->info, cursor_->key(), range_->high, true) <= 0)) {
        r = cursor_->recno();
    }
    if (r < 1 || r > header_.recordCount) {
        setEof();
        return false;
    }
    // The record is loaded without the deleted or filter test; in tag order the cursor already
    // stands on its entry, hence the sync flag.
    loadRecord(r);
    cursorSynced_ = order_ >= 0;
    return true;
}

} // namespace kv::dbf
