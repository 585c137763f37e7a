/*
 * Converts between the bytes of DBF fields and values. It decodes Visual FoxPro binary types to
 * display text, parses numeric text, tells which fields are memo or binary, and formats a QVariant
 * into the fixed-width bytes a field stores. It also gives Table::RecordView the text of memo
 * fields, read through the table's memo file. Errors in formatting raise DbfError of kind Usage
 * that name the field.
 */
#include "TableInternals.h"

#include "CodePage.h"
#include "DbfError.h"
#include "JulianDate.h"

#include <QDate>
#include <cmath>
#include <cstring>

namespace kv::dbf {

// Gives an empty string when no memo file is open. Otherwise it reads the block the field's
// pointer names.
std::string Table::RecordView::memoText(int fieldIndex) const
{
    if (!table_.memo_.isOpen())
        return {};
    return table_.memo_.read(table_.memoBlock(record_, fieldIndex));
}

namespace internal {

char logicalType(const DbfHeader &header, const FieldDef &field)
{
    // Memo fields are reported as 'M' whatever their type letter.
    return header.isMemoField(field) ? 'M' : field.type;
}

bool binaryMemo(const FieldDef &field)
{
    return field.type == 'G' || field.type == 'P' || field.type == 'W';
}

// Binary storage exists only in Visual FoxPro tables. I, Y, T and _NullFlags are always binary, B
// only at width 8, and memo pointers only when 4 bytes wide and the header declares binary
// pointers.
bool storedAsBinary(const DbfHeader &header, const FieldDef &field)
{
    if (!header.isVisualFoxPro())
        return false;
    switch (field.type) {
    case 'I':
    case 'Y':
    case 'T':
    case '0': // _NullFlags
        return true;
    case 'B':
        return field.width == 8;
    default:
        return header.isMemoField(field) && field.width == 4 && header.binaryMemoPointers();
    }
}

bool logicalFromByte(char b)
{
    // Any other byte, such as 'F', '?' or a space, reads as false.
    return b == 'T' || b == 't' || b == 'Y' || b == 'y';
}

// Spaces and NUL bytes are trimmed and a comma is read as the decimal point. Blank or non-numeric
// text gives 0. strtod stops at the first invalid character, so "12.5abc" gives 12.5.
double parseNumber(const std::string &raw)
{
    size_t b = 0, e = raw.size();
    while (b < e && (raw[b] == ' ' || raw[b] == '\0'))
        ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
        --e;
    if (b == e)
        return 0;
    std::string text = raw.substr(b, e - b);
    for (char &c : text)
        if (c == ',')
            c = '.';
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0 : v;
}

namespace {

// Reads n little-endian bytes and sign-extends from bit 8n-1; bytes past the end of raw count as
// zero. For example, FF FF FF FF with n = 4 gives -1.
int64_t le(const std::string &raw, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n && i < raw.size(); ++i)
        v |= uint64_t(uint8_t(raw[i])) << (8 * i);
    if (n < 8 && (v >> (8 * n - 1)) & 1)
        v |= ~uint64_t(0) << (8 * n);
    return int64_t(v);
}

[[noreturn]] void bad(const QString &text)
{
    throw DbfError(DbfError::Kind::Usage, text);
}

} // namespace

QString binaryFieldText(const DbfHeader &header, const FieldDef &field, const std::string &raw)
{
    // Each type is decoded only at the width it has; any other width a
    // header may declare shows its bytes in hexadecimal.
    switch (field.type) {
    case 'I':
        if (raw.size() != 4)
            break;
        return QString::number(le(raw, 4));
    case 'Y':
        if (raw.size() != 8)
            break;
        // Currency is a signed integer scaled by 10000, so 12345 shows as 1.2345.
        return QString::number(double(le(raw, 8)) / 10000.0, 'f', 4);
    case 'B': {
        if (!header.isVisualFoxPro() || raw.size() != 8)
            break;
        uint64_t bits = uint64_t(le(raw, 8));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QString::number(d, 'g', 15);
    }
    // The first 4 bytes are a Julian day number and the next 4 are milliseconds since midnight.
    // For example, 45296000 ms shows as 12:34:56. A day number that does not convert gives an
    // empty string.
    case 'T': {
        if (raw.size() != 8)
            break;
        int y, m, d;
        if (!ymdFromJulian(int32_t(le(raw, 4)), y, m, d))
            return QString();
        const int64_t ms = le(raw.substr(4), 4);
        return QStringLiteral("%1.%2.%3 %4:%5:%6")
            .arg(d, 2, 10, QLatin1Char('0'))
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(y, 4, 10, QLatin1Char('0'))
            .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
            .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
    }
    default:
        break;
    }
    return QString::fromLatin1(QByteArray::fromStdString(raw).toHex());
}

// Returns the bytes a field stores, of exactly its width for C, N, F and D. For N, width 5 with 2
// decimals turns 3.14159 into " 3.14", while 1234.5 prints as "1234.50", which is too wide and
// rejected.
std::string formatField(const DbfHeader &header, const FieldDef &field, const QVariant &value, const CodePage &codePage,
    const QString &path)
{
    const QString name = QString::fromLatin1(field.name);
    const char type = logicalType(header, field);
    switch (type) {
    case 'C': {
        std::string bytes = codePage.encode(value.toString());
        bytes.resize(size_t(field.width), ' ');
        return bytes;
    }
    case 'N':
    case 'F': {
        double number = 0;
        // Blank text stores a field of spaces, whereas an invalid or null QVariant stores 0.
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            QString text = value.toString().trimmed();
            if (text.isEmpty())
                return std::string(size_t(field.width), ' ');
            text.replace(QLatin1Char(','), QLatin1Char('.'));
            text.remove(QLatin1Char(' '));
            bool ok = false;
            number = text.toDouble(&ok);
            if (!ok)
                bad(QStringLiteral("Значение \"%1\" не является числом (поле %2)").arg(value.toString(), name));
        } else if (value.typeId() == QMetaType::Bool) {
            number = value.toBool() ? 1 : 0;
        } else if (!value.isValid() || value.isNull()) {
            number = 0;
        } else {
            bool ok = false;
            number = value.toDouble(&ok);
            if (!ok)
                bad(QStringLiteral("Значение не является числом (поле %1)").arg(name));
        }
        if (!std::isfinite(number))
            bad(QStringLiteral("Недопустимое число для поля %1").arg(name));
        const double scale = std::pow(10.0, field.decimals);
        // For example, with 1 decimal 2.25 scales to 22.5, rounds to 23 and gives 2.3.
        const double rounded = std::round(number * scale) / scale; // half away from zero
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*.*f", field.width, field.decimals, rounded);
        std::string text(buf);
        if (int(text.size()) > field.width)
            bad(QStringLiteral("Число %1 не помещается в поле %2 (N %3,%4) таблицы %5")
                    .arg(QString::fromLatin1(buf).trimmed(), name)
                    .arg(field.width)
                    .arg(field.decimals)
                    .arg(path));
        return text;
    }
    // Text is tried as dd.MM.yyyy, then as yyyyMMdd. Blank text or an invalid date value gives
    // eight spaces, and years outside 1–9999 are rejected.
    case 'D': {
        QDate d;
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            d = value.toDate();
        } else {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return std::string(8, ' ');
            d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
            if (!d.isValid())
                bad(QStringLiteral("Недопустимая дата \"%1\" (поле %2)").arg(text, name));
        }
        if (!d.isValid())
            return std::string(8, ' ');
        if (d.year() < 1 || d.year() > 9999)
            bad(QStringLiteral("Недопустимая дата (поле %1)").arg(name));
        return dtosFromJulian(julianFromYmd(d.year(), d.month(), d.day()));
    }
    case 'L': {
        bool on = false;
        if (value.typeId() == QMetaType::Bool) {
            on = value.toBool();
        } else if (value.typeId() == QMetaType::QString) {
            // T, Y, .T., 1, Д and ДА count as true in any case, and every other string counts as
            // false.
            const QString t = value.toString().trimmed().toUpper();
            on = t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String(".T.")
                || t == QLatin1String("1") || t == QStringLiteral("Д") || t == QStringLiteral("ДА");
        } else {
            on = value.toBool();
        }
        return on ? "T" : "F";
    }
    default:
        // Any other logical type, memo included, raises a Usage error naming the field and its
        // type.
        bad(QStringLiteral("Запись в поле %1 типа %2 не поддерживается").arg(name, QChar(field.type)));
    }
}

} // namespace internal
} // namespace kv::dbf
