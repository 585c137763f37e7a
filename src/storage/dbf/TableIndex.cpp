// Structural index of a table: opening it, choosing the order, building
// tags and keeping every tag in step with the records.
#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "Expression.h"
#include "JulianDate.h"
#include "KeyEncoder.h"
#include "PathCase.h"
#include "Table.h"
#include "TableInternals.h"

#include <QFileInfo>

namespace kv::dbf {

namespace {

std::string_view trimmedExpr(const std::string &expr)
{
    size_t b = 0, e = expr.size();
    while (b < e && expr[b] == ' ')
        ++b;
    while (e > b && (expr[e - 1] == ' ' || expr[e - 1] == '\0'))
        --e;
    return std::string_view(expr).substr(b, e - b);
}

std::string upperAscii(const QString &s)
{
    std::string out = s.trimmed().toLatin1().toStdString();
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

} // namespace

// Replaces any index already open. The file is opened read-only when the table is not writable,
// and each tag's key and FOR expressions are compiled against the table's current fields.
void Table::openIndex(const QString &cdxPath)
{
    if (!isOpen())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица не открыта"));
    closeIndex();
    QString path = cdxPath;
    // With no path given, the index is taken to sit beside the table with the same base name and
    // the extension .cdx, so data/orders.dbf gives data/orders.cdx.
    if (path.isEmpty()) {
        const QFileInfo info(path_);
        path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cdx");
    }
    // The existence check and the open both use the name returned by resolvePathCase, while the
    // error message shows the path as requested.
    const QString real = resolvePathCase(path);
    if (!QFileInfo::exists(real))
        throw DbfError(DbfError::Kind::IndexCorrupt, QStringLiteral("Не найден индексный файл %1").arg(path));
    {
        ReadLock lock(*this);
        // If opening or compiling fails, the tags and the file handle are dropped before
        // rethrowing, so the table is left with no index rather than one with only some of its
        // tags compiled.
        try {
            cdx_ = CdxFile::open(real, !writable_);
            compileTags();
        } catch (...) {
            tags_.clear();
            cdx_.reset();
            throw;
        }
    }
    // A writer died with changes of the index half-written: rebuild it now
    // that its tags are known.
    if (writable_ && (markOnDisk_ || recoveryPending_))
        WriteLock(*this).release();
}

// Returns false when no .cdx file sits beside the table. A corrupt or unreadable index is turned
// into a warning and a read-only table, while every other error kind still propagates.
bool Table::openIndexForReading()
{
    const QFileInfo info(path_);
    if (!QFileInfo::exists(
            resolvePathCase(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cdx"))))
        return false;
    try {
        openIndex();
        return true;
    } catch (const DbfError &e) {
        if (e.kind() != DbfError::Kind::IndexCorrupt && e.kind() != DbfError::Kind::Io)
            throw;
        // Records written now would miss the index: the table stays read-only.
        writable_ = false;
        warnings_
            << QStringLiteral("Индекс не читается, таблица открыта только для чтения без него: %1").arg(e.message());
        return false;
    }
}

// Pending index changes are flushed only when the table is writable and no write lock is nested
// (writeDepth_ is zero). Afterwards the table is in natural order (-1) with no range and no
// cursor.
void Table::closeIndex()
{
    if (cdx_ && writable_ && writeDepth_ == 0)
        cdx_->flush();
    cursor_.reset();
    tags_.clear();
    cdx_.reset();
    order_ = -1;
    range_.reset();
    cursorSynced_ = false;
}

// Builds one Tag per tag of the index file, in the file's order, so cdxIndex equals the tag's
// position in tags_ and the value order_ uses. A key or FOR expression that no longer compiles
// against the fields becomes an IndexCorrupt error naming the file and the tag.
void Table::compileTags()
{
    tags_.clear();
    const auto &infos = cdx_->tags();
    for (int i = 0; i < int(infos.size()); ++i) {
        auto tag = std::make_unique<Tag>();
        tag->cdxIndex = i;
        tag->info = infos[size_t(i)];
        const QString keyText = storedCodePage().decode(tag->info.keyExpr);
        try {
            tag->key = Expression::compile(keyText, header_.layout, storedCodePage());
            if (!tag->info.forExpr.empty())
                tag->forExpr
                    = Expression::compile(storedCodePage().decode(tag->info.forExpr), header_.layout, storedCodePage());
        } catch (const DbfError &e) {
            throw DbfError(DbfError::Kind::IndexCorrupt,
                QStringLiteral("Индекс %1, тег %2 не подходит к таблице: %3")
                    .arg(cdx_->path(), QString::fromLatin1(tag->info.name), e.message()));
        }
        const char keyType = keyTypeFor(tag->key->resultType());
        // A key counts as nullable only when it is a single nullable column and the stored key is
        // one byte longer than a plain key for that column, the extra byte holding the marker. For
        // example, a nullable Integer column stores 5-byte keys: 4 plus 1.
        const int column = header_.layout.indexOf(trimmedExpr(tag->info.keyExpr));
        if (column >= 0 && header_.layout.field(column).nullBit >= 0) {
            const FieldDef &f = header_.layout.field(column);
            const int plain = f.type == 'I' ? 4 : keyLengthFor(tag->key->resultType(), tag->key->resultWidth());
            if (tag->info.keyLength == plain + 1)
                tag->nullField = column;
        }
        // A 4-byte numeric body marks an integer key, which keyFor encodes with encodeIntegerKey
        // instead of encodeKey.
        tag->integerKey = keyType == 'N' && tag->bodyLength() == 4;
        // When the type derived from the compiled key differs from the one the file records, the
        // file entry is rewritten so that both agree.
        if (keyType != tag->info.keyType) {
            cdx_->setKeyType(i, keyType);
            tag->info.keyType = keyType;
        }
        tags_.push_back(std::move(tag));
    }
}

QStringList Table::tagNames() const
{
    QStringList out;
    for (const auto &t : tags_)
        out << QString::fromLatin1(t->info.name);
    return out;
}

// Names match case-insensitively, and a blank name means natural order. Choosing the order already
// active keeps its cursor and range. Switching to another tag opens a new cursor on that tag and
// marks it as not yet positioned.
void Table::setOrder(const QString &tagName)
{
    if (tagName.trimmed().isEmpty()) {
        setNaturalOrder();
        return;
    }
    const std::string wanted = upperAscii(tagName);
    for (int i = 0; i < int(tags_.size()); ++i) {
        if (upperAscii(QString::fromLatin1(tags_[size_t(i)]->info.name)) == wanted) {
            if (order_ != i) {
                order_ = i;
                range_.reset();
                cursor_ = std::make_unique<CdxFile::Cursor>(*cdx_, tags_[size_t(i)]->cdxIndex);
                cursorSynced_ = false;
            }
            return;
        }
    }
    throw DbfError(DbfError::Kind::Usage, QStringLiteral("В индексе таблицы %1 нет тега %2").arg(path_, tagName));
}

void Table::setNaturalOrder()
{
    order_ = -1;
    range_.reset();
    cursor_.reset();
    cursorSynced_ = false;
}

QString Table::currentTagName() const
{
    return order_ < 0 ? QString() : QString::fromLatin1(tags_[size_t(order_)]->info.name);
}

QString Table::tagExpression(const QString &tagName) const
{
    const std::string wanted = upperAscii(tagName);
    for (const auto &t : tags_)
        if (t->info.name == wanted)
            return storedCodePage().decode(t->info.keyExpr);
    return QString();
}

bool Table::tagDescending(const QString &tagName) const
{
    const std::string wanted = upperAscii(tagName);
    for (const auto &t : tags_)
        if (t->info.name == wanted)
            return t->info.descending;
    return false;
}

// A null value in a nullable-column key becomes kNullKeyMarker followed by zero bytes up to the
// full key length. Any other value is encoded to bodyLength bytes and, when the tag has a marker
// byte, gets kValueKeyMarker in front.
std::string Table::keyFor(const Tag &tag, const std::string &record, uint32_t recno) const
{
    const RecordView view(*this, record, recno);
    const size_t length = size_t(tag.bodyLength());
    std::string key;
    if (tag.nullField >= 0 && isNull(record, tag.nullField)) {
        key.assign(size_t(tag.info.keyLength), '\0');
        key[0] = kNullKeyMarker;
        return key;
    }
    const ExprValue value = tag.key->evaluate(view);
    key = tag.integerKey && value.type == ExprValue::Type::Numeric ? encodeIntegerKey(value.num)
                                                                   : encodeKey(value, int(length));
    // Pads short encodings and cuts long ones to the body length. For example, a 3-byte text in a
    // 10-byte C key gains 7 spaces, while numeric and other keys are padded with zero bytes.
    key.resize(length, tag.info.keyType == 'C' ? ' ' : '\0');
    if (tag.nullField >= 0)
        key.insert(key.begin(), kValueKeyMarker);
    return key;
}

// Null bit n of a field lives in byte n/8 of the _NullFlags field, at bit n%8. For example, bit 10
// is bit 2 of that field's second byte. The result is false when the table has no flags field, the
// field has no bit, or the byte lies outside the flags field or the record.
bool Table::isNull(const std::string &record, int fieldIndex) const
{
    const int flags = header_.layout.nullFlagsField();
    const int bit = header_.layout.field(fieldIndex).nullBit;
    if (flags < 0 || bit < 0)
        return false;
    const FieldDef &f = header_.layout.field(flags);
    if (bit / 8 >= f.width || size_t(f.offset + bit / 8) >= record.size())
        return false;
    return (uint8_t(record[size_t(f.offset + bit / 8)]) >> (bit % 8)) & 1;
}

bool Table::passesFor(const Tag &tag, const std::string &record, uint32_t recno) const
{
    if (!tag.forExpr)
        return true;
    const RecordView view(*this, record, recno);
    return tag.forExpr->isTrue(view);
}

// Gives one entry per tag, in tags_ order, left empty where the record fails the tag's FOR
// condition. During a bulk load the list is empty.
std::vector<std::optional<std::string>> Table::keysOf(const std::string &record, uint32_t recno) const
{
    std::vector<std::optional<std::string>> keys;
    if (bulk_)
        return keys;
    for (const auto &tag : tags_)
        keys.push_back(passesFor(*tag, record, recno) ? std::optional(keyFor(*tag, record, recno)) : std::nullopt);
    return keys;
}

// For each tag, the old key is deleted and the new one inserted only when they differ, so an
// unchanged key causes no index write. A new record has no old key and gets inserts only. A record
// that enters or leaves a FOR condition gets only an insert or only a delete.
void Table::updateKeys(
    const std::vector<std::optional<std::string>> &oldKeys, const std::string &newRecord, uint32_t recno, bool isNew)
{
    if (bulk_)
        return; // every tag is rebuilt when the bulk load ends
    for (size_t i = 0; i < tags_.size(); ++i) {
        const Tag &tag = *tags_[i];
        // A tag beyond the end of oldKeys is treated as having had no key.
        const bool hadKey = !isNew && i < oldKeys.size() && oldKeys[i].has_value();
        const bool hasKey = passesFor(tag, newRecord, recno);
        const std::string newKey = hasKey ? keyFor(tag, newRecord, recno) : std::string();
        if (hadKey && hasKey && *oldKeys[i] == newKey)
            continue;
        if (hadKey)
            cdx_->deleteKey(tag.cdxIndex, *oldKeys[i], recno);
        if (hasKey)
            cdx_->insertKey(tag.cdxIndex, newKey, recno);
    }
}

// Requires exclusive mode. If no index is open, the .cdx file is created and the header's
// structural-index flag is set. Progress runs 0–70 while the records are read and 70–100 while the
// tag is written.
void Table::createTag(const QString &name, const QString &keyExpression, const QString &forExpression, bool descending,
    const Progress &progress)
{
    if (!isOpen())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица не открыта"));
    if (mode_ != Mode::Exclusive)
        throw DbfError(DbfError::Kind::Usage,
            QStringLiteral("Для построения индекса таблица %1 должна быть открыта монопольно").arg(path_));
    const std::string tagName = upperAscii(name);
    // After uppercasing, a name must be 1 to 10 characters of A–Z, digits and underscore, and must
    // not start with a digit. For example, "2ND" and "ORDER-NO" are rejected.
    bool validName = !tagName.empty() && tagName.size() <= 10 && !(tagName[0] >= '0' && tagName[0] <= '9');
    for (char c : tagName)
        validName = validName && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!validName)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Недопустимое имя тега \"%1\"").arg(name));
    finishEdit();

    auto key = Expression::compile(keyExpression, header_.layout, storedCodePage());
    std::unique_ptr<Expression> forExpr;
    if (!forExpression.trimmed().isEmpty()) {
        forExpr = Expression::compile(forExpression, header_.layout, storedCodePage());
        if (forExpr->resultType() != ExprValue::Type::Logical)
            throw DbfError(DbfError::Kind::Expression,
                QStringLiteral("Условие FOR \"%1\" должно быть логическим").arg(forExpression));
    }

    CdxTagInfo info;
    info.name = tagName;
    info.keyExpr = storedCodePage().encode(keyExpression.trimmed());
    info.forExpr = storedCodePage().encode(forExpression.trimmed());
    // The length starts from the expression's type and width, then single-column keys are
    // adjusted. For example, a nullable Integer column ends up with 4 + 1 = 5 bytes.
    info.keyLength = keyLengthFor(key->resultType(), key->resultWidth());
    info.keyType = keyTypeFor(key->resultType());
    info.descending = descending;
    // Keys over one column as Visual FoxPro builds them: an Integer column
    // has 4-byte keys, and a nullable column a marker byte before each key.
    const int column = header_.layout.indexOf(trimmedExpr(info.keyExpr));
    const bool integerColumn = column >= 0 && header_.layout.field(column).type == 'I';
    const bool nullableColumn = column >= 0 && header_.layout.field(column).nullBit >= 0;
    if (integerColumn)
        info.keyLength = 4;
    if (nullableColumn)
        info.keyLength += 1;

    // The current order is kept by name because compileTags rebuilds tags_ and order_ is reset;
    // setOrder restores it afterwards.
    const QString wasOrder = currentTagName();
    WriteLock lock(*this);
    if (!cdx_) {
        const QFileInfo fi(path_);
        const QString cdxPath = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".cdx");
        cdx_ = CdxFile::create(cdxPath);
        header_.flags |= DbfHeader::kFlagStructuralIndex;
        const char flags = char(header_.flags);
        // Byte 28 of the table file holds the header flags; only that byte is rewritten.
        file_.writeExact(28, &flags, 1);
    }

    // A temporary Tag lets collectEntries apply the same key and FOR rules keyFor applies to
    // compiled tags, before the tag exists in the file.
    Tag probe;
    probe.info = info;
    probe.key = std::move(key);
    probe.forExpr = std::move(forExpr);
    probe.integerKey = integerColumn;
    probe.nullField = nullableColumn ? column : -1;
    // Both progress callbacks share reported, so no percentage is reported twice. The tag write's
    // 0–100 maps onto 70–100, so 50 becomes 70 + 50*30/100 = 85.
    int reported = -1;
    const Progress collecting = [&](int p) {
        if (p != reported)
            progress(reported = p);
    };
    const CdxKeyList entries = std::move(collectEntries({&probe}, progress ? collecting : Progress(), 70)[0]);
    cdx_->createTagFromKeys(info, entries, [&](int p) {
        if (progress) {
            const int percent = 70 + p * 30 / 100;
            if (percent != reported)
                progress(reported = percent);
        }
    });
    cursor_.reset();
    order_ = -1;
    compileTags();
    if (!wasOrder.isEmpty())
        setOrder(wasOrder);
    lock.release();
    // Reports the final 100 only if the tag write did not already reach it.
    if (progress && reported != 100)
        progress(100);
}

// Reads records 1 to recordCount once and fills one key list per given tag, in the same order as
// tags. Progress is scaled to share, so record 50 of 200 with share 70 reports 17. With no records
// the loop never runs, so the division is never reached.
std::vector<CdxKeyList> Table::collectEntries(const std::vector<const Tag *> &tags, const Progress &progress, int share)
{
    // One read of the records for all the tags.
    std::vector<CdxKeyList> entries;
    const uint32_t count = header_.recordCount;
    for (const Tag *tag : tags) {
        entries.emplace_back(tag->info.keyLength);
        entries.back().reserve(count);
    }
    int reported = -1;
    const bool wasFast = fastRead_;
    fastRead_ = true; // the lock is held: read ahead in large blocks
    try {
        for (uint32_t r = 1; r <= count; ++r) {
            const std::string record = readRecordBytes(r);
            for (size_t i = 0; i < tags.size(); ++i)
                if (passesFor(*tags[i], record, r))
                    entries[i].add(keyFor(*tags[i], record, r), r);
            if (progress) {
                const int percent = int(uint64_t(r) * uint64_t(share) / count);
                if (percent != reported)
                    progress(reported = percent);
            }
        }
    } catch (...) {
        // fastRead_ gets back its earlier value whether the loop ends normally or by an exception.
        fastRead_ = wasFast;
        throw;
    }
    fastRead_ = wasFast;
    readAheadCount_ = 0;
    return entries;
}

// Uses the tag of the current order, so order_ must name a tag. Nullable tags get the value marker
// in front. For numeric keys, a date becomes its Julian day number and an invalid date becomes 0.
std::string Table::encodeSeekKey(const QVariant &key, bool padToKeyLength) const
{
    const Tag &tag = *tags_[size_t(order_)];
    const std::string marker = tag.nullField >= 0 ? std::string(1, kValueKeyMarker) : std::string();
    if (tag.info.keyType == 'N') {
        if (key.typeId() == QMetaType::QDate) {
            const QDate d = key.toDate();
            return marker + encodeNumberKey(d.isValid() ? double(julianFromYmd(d.year(), d.month(), d.day())) : 0.0);
        }
        bool ok = false;
        const double n = key.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // Non-string values that convert to double are used directly. Strings are parsed with a
        // comma read as the decimal point, so "3,5" gives 3.5, and unparsable text gives 0.
        const double number
            = key.canConvert<double>() && key.typeId() != QMetaType::QString ? key.toDouble() : (ok ? n : 0.0);
        return marker + (tag.integerKey ? encodeIntegerKey(number) : encodeNumberKey(number));
    }
    std::string bytes;
    // For character keys, dates become DTOS text, booleans become T or F, and other values are
    // encoded in the text code page. The bytes, marker included, are cut to the key length, and
    // padToKeyLength pads them with spaces to exactly that length.
    if (key.typeId() == QMetaType::QDate)
        bytes = dtosFromJulian(julianFromYmd(key.toDate().year(), key.toDate().month(), key.toDate().day()));
    else if (key.typeId() == QMetaType::Bool)
        bytes.assign(1, key.toBool() ? 'T' : 'F');
    else
        bytes = textCodePage().encode(key.toString());
    bytes.insert(0, marker);
    if (bytes.size() > size_t(tag.info.keyLength))
        bytes.resize(size_t(tag.info.keyLength));
    if (padToKeyLength)
        bytes.resize(size_t(tag.info.keyLength), ' ');
    return bytes;
}

} // namespace kv::dbf
