/*
 * Writes a QTextFormat as its type, a property count and then tagged id–value pairs, and reads
 * that back with range checks. encodeValue and decodeValue are a pair over the Tag numbering: each
 * value is a tag byte followed by a fixed layout for its type. Anything the decoder finds out of
 * range goes to NativeInput::damaged. encode writes the count as a placeholder and patches it at
 * the end, because properties whose type it cannot write are dropped as it goes. decode refuses
 * unknown format types and discards object links and cell spans.
 */
#include "FormatCodec.h"

#include "NativeInput.h"
#include "NativeOutput.h"
#include <QBrush>
#include <QColor>
#include <QPen>
#include <QTextOption>
#include <cmath>

namespace kv::reports {

namespace {

// Tags are stored in files, so their numbers must not change. 0 is not a tag and decodes as
// damage.
enum Tag : uint8_t {
    TagBool = 1,
    TagInt,
    TagDouble,
    TagString,
    TagStringList,
    TagColor,
    TagBrush,
    TagPen,
    TagLength,
    TagLengthList,
    TagTabList
};

// A presence byte comes first, then, for a valid colour, 16 bits per channel, so no channel is
// rounded on the way through.
void encodeColor(const QColor &c, NativeOutput &out)
{
    out.u8(c.isValid() ? 1 : 0);
    if (c.isValid())
        out.u64(c.rgba64());
}

QColor decodeColor(NativeInput &in)
{
    if (in.u8() == 0)
        return QColor();
    return QColor::fromRgba64(QRgba64::fromRgba64(in.u64()));
}

void encodeLength(const QTextLength &l, NativeOutput &out)
{
    // rawValue keeps a percentage as a percentage, not resolved against a width; one length takes
    // 9 bytes.
    out.u8(uint8_t(l.type()));
    out.f64(l.rawValue());
}

// Lengths, sizes and spacings beyond any page are damage: Qt's layout
// would run forever on them.
double measure(NativeInput &in)
{
    const double value = in.f64();
    if (!std::isfinite(value) || std::abs(value) > 1e5)
        NativeInput::damaged();
    return value;
}

QTextLength decodeLength(NativeInput &in)
{
    const uint8_t type = in.u8();
    const double value = measure(in);
    // Only the variable, fixed and percentage types exist. The value is read first, so its range
    // is checked as well.
    if (type > QTextLength::PercentageLength)
        NativeInput::damaged();
    return QTextLength(QTextLength::Type(type), value);
}

bool encodeValue(const QVariant &v, NativeOutput &out)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        out.u8(TagBool), out.u8(v.toBool());
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // UInt and LongLong share the 64-bit slot, and decode gives back an int only when the
        // value fits. A UInt of 3000000000 therefore returns as a 64-bit integer.
        out.u8(TagInt), out.u64(uint64_t(v.toLongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        out.u8(TagDouble), out.f64(v.toDouble());
        return true;
    case QMetaType::QString:
        out.u8(TagString), out.string(v.toString());
        return true;
    case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        out.u8(TagStringList), out.u32(uint32_t(list.size()));
        for (const QString &s : list)
            out.string(s);
        return true;
    }
    case QMetaType::QColor:
        out.u8(TagColor), encodeColor(v.value<QColor>(), out);
        return true;
    case QMetaType::QBrush: {
        const QBrush b = v.value<QBrush>();
        // Gradient and texture brush styles are written as solid with the brush's colour, and the
        // decoder refuses those style numbers.
        out.u8(TagBrush), out.u8(uint8_t(b.style() <= Qt::DiagCrossPattern ? b.style() : Qt::SolidPattern));
        encodeColor(b.color(), out);
        return true;
    }
    case QMetaType::QPen: {
        const QPen p = v.value<QPen>();
        // A custom dash style is written as a solid line; cap, join and dash pattern are not
        // stored.
        out.u8(TagPen), out.u8(uint8_t(p.style() <= Qt::DashDotDotLine ? p.style() : Qt::SolidLine));
        out.f64(p.widthF());
        encodeColor(p.color(), out);
        return true;
    }
    case QMetaType::QTextLength:
        out.u8(TagLength), encodeLength(v.value<QTextLength>(), out);
        return true;
    default:
        break;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        // Lists of lengths (column widths) and of tab stops are kept by
        // QTextFormat as variant lists.
        const QVariantList list = v.toList();
        // An empty list passes both tests and is written as an empty length list.
        bool lengths = true, tabs = true;
        for (const QVariant &item : list) {
            lengths = lengths && item.typeId() == QMetaType::QTextLength;
            tabs = tabs && item.metaType() == QMetaType::fromType<QTextOption::Tab>();
        }
        if (lengths) {
            out.u8(TagLengthList), out.u32(uint32_t(list.size()));
            for (const QVariant &item : list)
                encodeLength(item.value<QTextLength>(), out);
            return true;
        }
        if (tabs) {
            out.u8(TagTabList), out.u32(uint32_t(list.size()));
            for (const QVariant &item : list) {
                const auto tab = item.value<QTextOption::Tab>();
                // Each tab takes 8 + 1 + 4 = 13 bytes, the figure decode passes to count.
                out.f64(tab.position), out.u8(uint8_t(tab.type)), out.u32(tab.delimiter.unicode());
            }
            return true;
        }
    }
    return false; // a value type formats do not use: left out
}

QVariant decodeValue(NativeInput &in)
{
    switch (in.u8()) {
    case TagBool:
        return bool(in.u8());
    case TagInt: {
        const qint64 v = qint64(in.u64());
        if (v >= INT_MIN && v <= INT_MAX)
            return int(v);
        return v;
    }
    case TagDouble:
        return measure(in);
    case TagString:
        return in.string();
    case TagStringList: {
        const uint32_t n = in.count(4);
        QStringList list;
        for (uint32_t i = 0; i < n; ++i)
            list.append(in.string());
        return list;
    }
    case TagColor:
        return decodeColor(in);
    case TagBrush: {
        const uint8_t style = in.u8();
        if (style > Qt::DiagCrossPattern)
            NativeInput::damaged();
        const QColor c = decodeColor(in);
        return QBrush(c, Qt::BrushStyle(style));
    }
    case TagPen: {
        const uint8_t style = in.u8();
        if (style > Qt::DashDotDotLine)
            NativeInput::damaged();
        const double width = in.f64();
        const QColor c = decodeColor(in);
        QPen pen(c);
        pen.setStyle(Qt::PenStyle(style));
        // A negative, NaN or huge width becomes 0 rather than damage; NaN fails both comparisons.
        pen.setWidthF(width >= 0 && width < 1e6 ? width : 0);
        return pen;
    }
    case TagLength:
        return QVariant::fromValue(decodeLength(in));
    case TagLengthList: {
        const uint32_t n = in.count(9);
        QVariantList list;
        for (uint32_t i = 0; i < n; ++i)
            list.append(QVariant::fromValue(decodeLength(in)));
        return list;
    }
    case TagTabList: {
        const uint32_t n = in.count(13);
        QVariantList list;
        for (uint32_t i = 0; i < n; ++i) {
            QTextOption::Tab tab;
            tab.position = measure(in);
            const uint8_t type = in.u8();
            if (type > QTextOption::DelimiterTab)
                NativeInput::damaged();
            tab.type = QTextOption::TabType(type);
            // The delimiter was written as 32 bits and is cut back to one UTF-16 unit.
            tab.delimiter = QChar(char16_t(in.u32()));
            list.append(QVariant::fromValue(tab));
        }
        return list;
    }
    default:
        NativeInput::damaged();
    }
}

} // namespace

void FormatCodec::encode(const QTextFormat &format, NativeOutput &out)
{
    // The type goes first, so decode can refuse a format it does not build before reading any
    // property.
    out.i32(format.type());
    const QMap<int, QVariant> props = format.properties();
    // The count is unknown until each value has been tried, so a zero goes here and is overwritten
    // below.
    const qsizetype countAt = out.data().size();
    out.u32(0);
    uint32_t written = 0;
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        if (it.key() == QTextFormat::ObjectIndex)
            continue;
        const qsizetype mark = out.data().size();
        out.i32(it.key());
        if (encodeValue(it.value(), out))
            ++written;
        else
            out.data().truncate(mark);
    }
    // The patch stores the count low byte first over the four placeholder bytes.
    for (int i = 0; i < 4; ++i)
        out.data()[countAt + i] = char((written >> (8 * i)) & 0xFF);
}

QTextFormat FormatCodec::decode(NativeInput &in)
{
    const int type = in.i32();
    if (type != QTextFormat::BlockFormat && type != QTextFormat::CharFormat && type != QTextFormat::ListFormat
        && type != QTextFormat::FrameFormat)
        NativeInput::damaged();
    QTextFormat format(type);
    // Each property takes at least 6 bytes: a 4-byte id, a tag and one value byte, as for a bool.
    const uint32_t n = in.count(6);
    for (uint32_t i = 0; i < n; ++i) {
        const int id = in.i32();
        // The value is decoded even when its id is then dropped, so the next property starts at
        // the right byte.
        QVariant value = decodeValue(in);
        if (id == QTextFormat::ObjectIndex || id == QTextFormat::TableCellRowSpan
            || id == QTextFormat::TableCellColumnSpan)
            continue;
        format.setProperty(id, value);
    }
    return format;
}

} // namespace kv::reports
