/*
 * Converts between the bytes of a .dbf header and a DbfHeader, with every multi-byte number
 * little-endian. parse reads the fixed 32-byte prefix and the 32-byte field descriptors after it,
 * checks them against each other and the file size, and throws a Corrupt DbfError naming the file
 * when they disagree. Departures that other readers accept are recorded in anomalies instead. A
 * caller can read 32 bytes, ask headerLengthOf how many header bytes to read, and then call parse.
 * forNewTable checks a caller's fields and builds a FoxPro header, which serialize turns back into
 * bytes ending with the 0x0D terminator.
 */
#include "DbfHeader.h"

#include "DbfError.h"

#include <QDate>
#include <cstdlib>
#include <cstring>

namespace kv::dbf {

namespace {

// Each byte is cast to uint8_t before shifting, so a char above 0x7F does not sign-extend into the
// high bits; the caller keeps at+3 inside b.
uint32_t le32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t le16(const std::string &b, size_t at)
{
    // Low byte first: bytes 0x21 0x01 give 0x0121, which is 289.
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Writes v low byte first into b[at..at+3]; b must already be that long, as serialize sizes it to
// headerLength.
void put32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

void put16(std::string &b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Always throws, so parse can end a failed check with it.
[[noreturn]] void corrupt(const QString &path, const QString &why)
{
    throw DbfError(DbfError::Kind::Corrupt, QStringLiteral("Файл %1 поврежден: %2").arg(path, why));
}

// Version bytes parse accepts; any other first byte is reported as not a FoxPro or dBASE table at
// all, not as a damaged one.
bool knownVersion(uint8_t v)
{
    switch (v) {
    case 0x02:
    case 0x03:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// A new field name needs 1 to 10 ASCII letters, digits or underscores and must not start with a
// digit: "SUM_2" passes, "2SUM" and "NAME-X" fail. Ten is also the most serialize copies.
bool validName(const std::string &name)
{
    if (name.empty() || name.size() > 10)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return !(name[0] >= '0' && name[0] <= '9');
}

} // namespace

uint32_t DbfHeader::headerLengthOf(const std::string &first32)
{
    // Bytes 8 and 9 of the prefix; 0 when fewer than 12 bytes were read.
    return first32.size() >= 12 ? le16(first32, 8) : 0;
}

DbfHeader DbfHeader::parse(const std::string &b, uint64_t fileSize, const QString &path)
{
    // Both sizes matter: b may be only the part of a larger file that was read, and fileSize
    // bounds the later checks.
    if (b.size() < 32 || fileSize < 32)
        corrupt(path, QStringLiteral("файл слишком короткий для таблицы"));
    DbfHeader h;
    h.version = uint8_t(b[0]);
    if (!knownVersion(h.version))
        throw DbfError(DbfError::Kind::Corrupt,
            QStringLiteral("Файл %1 не является таблицей FoxPro или dBASE (байт версии %2)")
                .arg(path)
                .arg(h.version, 2, 16, QLatin1Char('0')));
    // The byte counts years since 1900; serialize writes it back with the same offset.
    h.updateYear = 1900 + uint8_t(b[1]);
    h.updateMonth = uint8_t(b[2]);
    h.updateDay = uint8_t(b[3]);
    h.recordCount = le32(b, 4);
    h.headerLength = le16(b, 8);
    h.recordLength = le16(b, 10);
    h.flags = uint8_t(b[28]);
    h.codePageMark = uint8_t(b[29]);
    // The check value is kept only when the reserved bytes start with the marker; otherwise
    // passwordCheck stays empty and the table counts as unprotected.
    if (b.compare(kPasswordOffset, 4, "KVPW") == 0)
        h.passwordCheck = b.substr(kPasswordOffset, kPasswordSize);

    // At least the prefix plus one terminator byte (33), and within both the file and the bytes
    // read, so the descriptor loop never reads past b.
    if (h.headerLength < 32 + 1 || h.headerLength > fileSize || h.headerLength > b.size())
        corrupt(path, QStringLiteral("длина заголовка %1 не согласуется с размером файла").arg(h.headerLength));
    if (h.recordLength < 1)
        corrupt(path, QStringLiteral("нулевая длина записи"));

    std::vector<FieldDef> fields;
    size_t pos = 32;
    // Fields start at 1 because byte 0 of each record is the deletion flag.
    int offset = 1;
    const bool vfp = h.isVisualFoxPro();
    // Descriptors run until the 0x0D terminator or, for writers that put
    // another byte there, until the header length leaves no room for one more.
    while (pos + 32 <= h.headerLength && uint8_t(b[pos]) != 0x0D && b[pos] != 0) {
        FieldDef f;
        const char *raw = b.data() + pos;
        // The name takes up to 11 bytes, cut at a NUL; trailing blanks are trimmed and letters
        // uppercased, so "name " and "NAME" name the same field.
        size_t nameLen = 0;
        while (nameLen < 11 && raw[nameLen] != '\0')
            ++nameLen;
        f.name.assign(raw, nameLen);
        while (!f.name.empty() && f.name.back() == ' ')
            f.name.pop_back();
        for (char &c : f.name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        f.type = raw[11];
        if (f.type >= 'a' && f.type <= 'z')
            f.type = char(f.type - 'a' + 'A');
        f.width = uint8_t(raw[16]);
        f.decimals = uint8_t(raw[17]);
        // The nullable bit of the descriptor's flag byte is read only for Visual FoxPro tables.
        f.nullable = vfp && (uint8_t(raw[18]) & 0x02) != 0;
        // FoxPro keeps character fields wider than 255 with the high byte in
        // the decimals byte.
        if (f.type == 'C' && !vfp && f.decimals > 0) {
            // A width byte of 44 with decimals 1 gives 44 + 256 = 300 characters.
            f.width += 256 * f.decimals;
            f.decimals = 0;
        }
        if (f.name.empty())
            corrupt(path, QStringLiteral("поле без имени"));
        if (f.width < 1)
            corrupt(path, QStringLiteral("поле %1 нулевой длины").arg(QString::fromLatin1(f.name)));
        // Type letters parse accepts; forNewTable allows far fewer.
        if (std::string("CNDLMFBGIYTPVWQ0@+O").find(f.type) == std::string::npos)
            corrupt(path, QStringLiteral("поле %1 неизвестного типа").arg(QString::fromLatin1(f.name)));
        f.offset = offset;
        offset += f.width;
        fields.push_back(std::move(f));
        pos += 32;
        // Stops a header with more than 2048 descriptors even when headerLength would leave room
        // for them.
        if (fields.size() > 2048)
            corrupt(path, QStringLiteral("слишком много полей"));
    }
    // Other readers take a table without fields and a record length one
    // byte off the fields; such a table is read and never written.
    if (fields.empty())
        h.anomalies << QStringLiteral("в таблице нет полей");
    // A difference of exactly one is only an anomaly: fields summing to 101 pass with recordLength
    // 100 or 102, while 103 throws.
    if (offset != h.recordLength) {
        if (std::abs(offset - int(h.recordLength)) != 1)
            corrupt(
                path, QStringLiteral("длина записи %1 не равна сумме длин полей %2").arg(h.recordLength).arg(offset));
        h.anomalies << QStringLiteral("длина записи %1 не равна сумме длин полей %2").arg(h.recordLength).arg(offset);
    }
    // Computed in 64 bits so recordCount times recordLength cannot overflow: header 289 with 1000
    // records of 100 bytes needs 100289 bytes. Extra bytes after the records are allowed.
    const uint64_t needed = uint64_t(h.headerLength) + uint64_t(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        corrupt(path, QStringLiteral("в заголовке %1 записей, а в файле места меньше").arg(h.recordCount));
    // Offsets are recomputed: some writers leave the displacement bytes zero.
    std::vector<FieldDef> copy = fields;
    h.layout = RecordLayout(std::move(copy));
    return h;
}

bool DbfHeader::isMemoField(const FieldDef &field) const
{
    switch (field.type) {
    case 'M':
    case 'G':
    case 'P':
        return true;
    case 'W':
        // W points into the memo file only in Visual FoxPro tables.
        return isVisualFoxPro();
    case 'B':
        return !isVisualFoxPro();
    default:
        return false;
    }
}

bool DbfHeader::hasMemo() const
{
    // The answer depends on the version as well as the field types, since isMemoField does.
    for (const auto &f : layout.fields())
        if (isMemoField(f))
            return true;
    return false;
}

DbfHeader DbfHeader::forNewTable(const std::vector<FieldDef> &fields)
{
    // Fields are normalized before they are checked: names and types uppercased, B turned into M,
    // and D, L and M given widths 8, 1 and 10. Only C, N, F, D, L and M are accepted, and the
    // first bad field throws Usage.
    if (fields.empty())
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Таблица без полей не создается"));
    std::vector<FieldDef> checked;
    bool memo = false;
    // Taken by value, so normalizing changes a copy and never the caller's vector.
    for (FieldDef f : fields) {
        for (char &c : f.name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (f.type >= 'a' && f.type <= 'z')
            f.type = char(f.type - 'a' + 'A');
        if (f.type == 'B')
            f.type = 'M';
        const QString name = QString::fromLatin1(f.name);
        if (!validName(f.name))
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Недопустимое имя поля \"%1\"").arg(name));
        // Runs after uppercasing, so "name" and "NAME" count as the same field.
        for (const auto &other : checked)
            if (other.name == f.name)
                throw DbfError(DbfError::Kind::Usage, QStringLiteral("Поле %1 описано дважды").arg(name));
        switch (f.type) {
        case 'C':
            if (f.width < 1 || f.width > 254)
                throw DbfError(DbfError::Kind::Usage, QStringLiteral("Недопустимая длина поля %1").arg(name));
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // Decimals must leave room for a sign and a point: width 10 allows up to 8 decimals,
            // and 0 decimals always passes.
            if (f.width < 1 || f.width > 20 || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
                throw DbfError(DbfError::Kind::Usage, QStringLiteral("Недопустимая длина поля %1").arg(name));
            break;
        case 'D':
            f.width = 8;
            f.decimals = 0;
            break;
        case 'L':
            f.width = 1;
            f.decimals = 0;
            break;
        case 'M':
            f.width = 10;
            f.decimals = 0;
            memo = true;
            break;
        default:
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Недопустимый тип поля %1").arg(name));
        }
        checked.push_back(std::move(f));
    }
    // Checked after the loop, so a new table is capped at 255 fields although parse reads up to
    // 2048.
    if (checked.size() > 255)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Слишком много полей"));
    DbfHeader h;
    // Any M field makes it a FoxPro memo table (0xF5), otherwise a plain 0x03 one.
    h.version = memo ? kFoxProMemo : kFoxBase;
    h.layout = RecordLayout(std::move(checked));
    // Prefix, 32 bytes per field and one terminator byte: three fields give 32 + 96 + 1 = 129.
    h.headerLength = uint16_t(32 + 32 * h.layout.count() + 1);
    h.recordLength = uint16_t(h.layout.recordLength());
    // The check reads the layout's own length, so a record over 65535 bytes throws even though the
    // cast on the line above has already truncated recordLength.
    if (h.layout.recordLength() > 65535)
        throw DbfError(DbfError::Kind::Usage, QStringLiteral("Слишком длинная запись"));
    // recordCount and flags stay 0 for the new, empty table.
    h.codePageMark = kCp866Mark;
    h.stampToday();
    return h;
}

void DbfHeader::stampToday()
{
    const QDate today = QDate::currentDate();
    updateYear = today.year();
    updateMonth = today.month();
    updateDay = today.day();
}

std::string DbfHeader::serialize() const
{
    // Zero-filled, so reserved bytes and the tails of names shorter than 10 characters stay NUL.
    std::string b(headerLength, '\0');
    b[0] = char(version);
    b[1] = char((updateYear - 1900) & 0xFF);
    b[2] = char(updateMonth);
    b[3] = char(updateDay);
    put32(b, 4, recordCount);
    put16(b, 8, headerLength);
    put16(b, 10, recordLength);
    // Bytes 12..27 get the check value only when there is one, never more than kPasswordSize
    // bytes.
    if (!passwordCheck.empty())
        std::memcpy(
            b.data() + kPasswordOffset, passwordCheck.data(), std::min<size_t>(passwordCheck.size(), kPasswordSize));
    b[28] = char(flags);
    b[29] = char(codePageMark);
    size_t pos = 32;
    for (const auto &f : layout.fields()) {
        std::memcpy(b.data() + pos, f.name.data(), std::min<size_t>(f.name.size(), 10));
        b[pos + 11] = f.type;
        // Bytes 12..15 of each descriptor hold the field's place in the record; parse does not
        // read them back.
        put32(b, pos + 12, uint32_t(f.offset));
        b[pos + 16] = char(f.width & 0xFF);
        // Mirrors parse: a C field wider than 255 puts its high byte here, so width 300 is written
        // as 44 and 1.
        b[pos + 17] = char(f.type == 'C' ? (f.width >> 8) : f.decimals);
        pos += 32;
    }
    // For a header from forNewTable pos is now headerLength minus one, the last byte.
    b[pos] = 0x0D;
    return b;
}

} // namespace kv::dbf
