// Whole-table work: appending the records of another table and checking a
// table, its memo file and its index against each other.
#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "JulianDate.h"
#include "Table.h"
#include "TableInternals.h"

#include <algorithm>
#include <set>

namespace kv::dbf {

// Opens the other table shared, pairs this table's fields with the source fields of the same name
// (the rest are left alone), and appends one record per source record, copying its deletion mark
// and the paired fields; returns how many records were appended.
uint32_t Table::appendFrom(const QString &otherDbfPath)
{
    if (!isOpen())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица не открыта"));
    finishEdit();
    Table source;
    source.open(otherDbfPath, Mode::Shared);
    source.setOemTranslation(false);

    struct Pair {
        int target, source;
        char targetType, sourceType;
    };
    std::vector<Pair> pairs;
    for (int t = 0; t < fieldCount(); ++t) {
        const int s = source.fieldIndex(fieldName(t));
        if (s < 0)
            continue;
        pairs.push_back(Pair {t, s, internal::logicalType(header_, header_.layout.field(t)),
            internal::logicalType(source.header_, source.header_.layout.field(s))});
    }

    const bool hideDeleted = EngineSettings::instance().deletedHidden;
    // Code pages are compared by object identity: only the very same code page lets character
    // bytes be copied unchanged.
    const bool sameCodePage = &source.storedCodePage() == &storedCodePage();
    uint32_t appended = 0;
    source.setFastRead(true);
    // The batch is ended exactly once on both paths, after the normal loop or in the catch before
    // rethrowing.
    beginBatch();
    try {
        const uint32_t count = source.recordCount();
        for (uint32_t r = 1; r <= count; ++r) {
            const std::string from = source.readRecordBytes(r);
            // Deleted source records are skipped only while deleted records are hidden; otherwise
            // they are copied and keep their '*'.
            if (hideDeleted && from[0] == '*')
                continue;
            append();
            // Any mark other than '*' is written as ' ', so an unexpected byte in the source is
            // not carried over.
            record_[0] = from[0] == '*' ? '*' : ' ';
            // The source's current record, number and eof flag are set by hand so that
            // source.value(), text() and memoBlock() below read record r.
            source.record_ = from;
            source.recno_ = r;
            source.eof_ = false;
            for (const Pair &p : pairs) {
                const FieldDef &tf = header_.layout.field(p.target);
                const FieldDef &sf = source.header_.layout.field(p.source);
                const std::string raw = from.substr(size_t(sf.offset), size_t(sf.width));
                // A memo target takes the raw bytes of a source memo (an empty memo leaves nothing
                // pending) or, from any other type, the source text encoded in the source's text
                // code page.
                if (p.targetType == 'M') {
                    if (p.sourceType == 'M') {
                        const std::string bytes = source.memo_.read(source.memoBlock(from, p.source));
                        if (!bytes.empty())
                            pendingMemos_[p.target] = PendingMemo {bytes, false};
                    } else {
                        pendingMemos_[p.target]
                            = PendingMemo {source.textCodePage().encode(source.text(p.source)), false};
                    }
                    continue;
                }
                // Same shape means same logical type and decimals, and equal width unless both are
                // characters; e.g. C(10) into C(6) is same shape and keeps the first 6 bytes.
                const bool sameShape = p.targetType == p.sourceType && tf.decimals == sf.decimals
                    && (p.targetType == 'C' || tf.width == sf.width);
                if (sameShape && (p.targetType != 'C' || sameCodePage)) {
                    setFieldBytes(p.target, raw.substr(0, size_t(tf.width)));
                } else if (p.targetType == 'C' && p.sourceType == 'C') {
                    setFieldBytes(p.target, storedCodePage().encode(source.storedCodePage().decode(raw)));
                } else {
                    // Different shapes: convert through the value, as text for characters.
                    QVariant v = source.value(p.source);
                    // A character source is decoded and trimmed so that, say, "  12.5  " reaches
                    // formatField as "12.5"; formatField throws when the value does not fit, which
                    // ends the whole append through the catch below.
                    if (p.sourceType == 'C')
                        v = source.storedCodePage().decode(raw).trimmed();
                    if (p.targetType == 'C')
                        setFieldBytes(p.target, storedCodePage().encode(v.toString()));
                    else
                        setFieldBytes(p.target, internal::formatField(header_, tf, v, storedCodePage(), path_));
                }
            }
            post();
            ++appended;
        }
    } catch (...) {
        if (state_ != State::Browse)
            cancel();
        endBatch();
        throw;
    }
    endBatch();
    return appended;
}

// Collects fault messages instead of throwing: the file tail, each record's mark and fields, memo
// pointers, then the index tree and each tag's key set against the records.
QStringList Table::check()
{
    QStringList faults;
    if (!isOpen()) {
        faults << QStringLiteral("Таблица не открыта");
        return faults;
    }
    finishEdit();
    // Appended records still buffered are written first, so the file size and record reads below
    // see them.
    if (writable_)
        flushAppends();
    ReadLock lock(*this);
    const uint64_t size = file_.size();
    const uint64_t dataEnd = recordOffset(header_.recordCount + 1);
    // One byte after the data (the end mark) is allowed; a tail of at least one record length is
    // reported, e.g. with records of 100 bytes a tail of 150 bytes is, one of 2 bytes is not.
    if (size > dataEnd + 1 && (size - dataEnd) >= header_.recordLength)
        faults << QStringLiteral("После последней записи (%1) в файле лежат еще %2 байт: возможно, запись не завершена")
                      .arg(header_.recordCount)
                      .arg(size - dataEnd);

    // Records and memo pointers.
    std::vector<std::string> records;
    // Records are kept in memory so the tag comparison below needs no second pass over the file.
    records.reserve(header_.recordCount);
    int reportedRecords = 0;
    bool nulPadded = false;
    // Every record fault is counted, but only the first 50 are listed; the rest are summed up
    // after the loop.
    const auto note = [&](const QString &fault) {
        if (++reportedRecords <= 50)
            faults << fault;
    };
    for (uint32_t r = 1; r <= header_.recordCount; ++r) {
        std::string record = readRecordBytes(r);
        if (record[0] != ' ' && record[0] != '*')
            note(QStringLiteral("Запись %1: неверный признак удаления").arg(r));
        for (int i = 0; i < fieldCount(); ++i) {
            const FieldDef &f = header_.layout.field(i);
            const std::string raw = record.substr(size_t(f.offset), size_t(f.width));
            const char type = internal::logicalType(header_, f);
            // An all-blank date is an empty date; any other text that julianFromDtos turns into 0
            // is reported.
            if (type == 'D' && raw.find_first_not_of(' ') != std::string::npos && julianFromDtos(raw) == 0)
                note(QStringLiteral("Запись %1: в поле %2 недопустимая дата").arg(r).arg(fieldName(i)));
            // A numeric field holding '*' is passed over; otherwise the second test allows NUL
            // bytes too (the 15-character string includes its final '\0'), so NUL padding only
            // sets a warning, not a fault.
            if (type == 'N' && raw.find_first_not_of(" 0123456789.-+") != std::string::npos
                && raw.find('*') == std::string::npos) {
                if (raw.find_first_not_of(std::string(" 0123456789.-+\0", 15)) != std::string::npos)
                    note(QStringLiteral("Запись %1: в поле %2 не число").arg(r).arg(fieldName(i)));
                else
                    nulPadded = true;
            }
            if (type == 'L' && std::string(" TtFfYyNn?").find(raw[0]) == std::string::npos)
                note(QStringLiteral("Запись %1: в поле %2 недопустимое логическое значение").arg(r).arg(fieldName(i)));
            // Each memo is read in full, so a bad pointer or block becomes a fault for that record
            // and field.
            if (type == 'M' && memo_.isOpen()) {
                try {
                    memo_.read(memoBlock(record, i));
                } catch (const DbfError &e) {
                    note(QStringLiteral("Запись %1, поле %2: %3").arg(r).arg(fieldName(i), e.message()));
                }
            }
        }
        records.push_back(std::move(record));
    }
    if (reportedRecords > 50)
        faults << QStringLiteral("... и еще %1 ошибок в записях").arg(reportedRecords - 50);
    const QString nulWarning = QStringLiteral("числа дополнены нулевыми байтами вместо пробелов");
    // The warning goes to warnings_, not to the faults, and only once across calls.
    if (nulPadded && !warnings_.contains(nulWarning))
        warnings_ << nulWarning;

    // Index: the tree itself, then every key against its record.
    if (cdx_) {
        for (const QString &fault : cdx_->check())
            faults << fault;
        for (const auto &tag : tags_) {
            // Expected keys come from every record, deleted ones included, that passes the tag's
            // FOR; an expression error reports the tag and skips it.
            std::multiset<std::pair<std::string, uint32_t>> expected;
            try {
                for (uint32_t r = 1; r <= header_.recordCount; ++r)
                    if (passesFor(*tag, records[r - 1], r))
                        expected.emplace(keyFor(*tag, records[r - 1], r), r);
            } catch (const DbfError &e) {
                faults << QStringLiteral("Тег %1: %2").arg(QString::fromLatin1(tag->info.name), e.message());
                continue;
            }
            std::multiset<std::pair<std::string, uint32_t>> actual;
            try {
                // A failure to read the tag's entries is reported with the message alone, without
                // the tag prefix.
                for (const CdxEntry &e : cdx_->entries(tag->cdxIndex))
                    actual.emplace(e.key, e.recno);
            } catch (const DbfError &e) {
                faults << e.message();
                continue;
            }
            // Both multisets are ordered by (key, recno), so set_difference finds missing and
            // extra entries, duplicates counted; e.g. a stale key "A" for record 7 whose record
            // now gives "B" yields one missing and one extra.
            std::vector<std::pair<std::string, uint32_t>> missing, extra;
            std::set_difference(
                expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
            std::set_difference(
                actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(extra));
            const QString name = QString::fromLatin1(tag->info.name);
            if (!missing.empty())
                faults << QStringLiteral("Тег %1: нет ключей %2 записей (первая: %3)")
                              .arg(name)
                              .arg(missing.size())
                              .arg(missing.front().second);
            if (!extra.empty())
                faults << QStringLiteral("Тег %1: %2 лишних или устаревших ключей (первый указывает на запись %3)")
                              .arg(name)
                              .arg(extra.size())
                              .arg(extra.front().second);
        }
    }
    return faults;
}

} // namespace kv::dbf
