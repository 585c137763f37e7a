/*
 * Keeps a document's named character styles: defaults builds the starting list, attachTo stores a
 * copy as a dynamic property of the QTextDocument, and of reads it back, falling back to the
 * defaults. findOrAppend and formatOf work as a pair over the style index property: lookups
 * compare formats with that property stripped, and formats handed out carry their own index.
 */
#include "TextStyleList.h"

#include <QTextDocument>
#include <QVariant>

namespace kv::reports {

namespace {

constexpr char kProperty[] = "kvTextStyles";

// Colour, bold and underline are set only when asked for, so a plain style has no such property at
// all; findOrAppend compares property maps, where an explicit false differs from an absent one.
QTextCharFormat style(
    const QString &family, double size, QColor color = QColor(), bool bold = false, bool underline = false)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList {family});
    f.setFontPointSize(size);
    if (color.isValid())
        f.setForeground(color);
    if (bold)
        f.setFontWeight(QFont::Bold);
    if (underline)
        f.setFontUnderline(true);
    return f;
}

// Stripped before every comparison, so a run still marked with style 3 but otherwise equal to
// style 5 matches style 5.
QTextCharFormat withoutIndex(QTextCharFormat f)
{
    f.clearProperty(TextStyleList::StyleIndexProperty);
    return f;
}

} // namespace

// Runs name styles by position, so this order fixes each default's index: Normal text 0, TableText
// 11, ReportTitle 12.
TextStyleList TextStyleList::defaults()
{
    const QString arial = QStringLiteral("Arial");
    const QString times = QStringLiteral("Times New Roman");
    TextStyleList list;
    list.append({QStringLiteral("Normal text"), style(arial, 12)});
    list.append({QStringLiteral("Heading"), style(arial, 12, Qt::blue)});
    list.append({QStringLiteral("SubHeading"), style(arial, 12, QColor(0, 0, 128))});
    list.append({QStringLiteral("KeyWord"), style(arial, 12, QColor(128, 0, 0))});
    QTextCharFormat jump1 = style(times, 12, Qt::blue);
    jump1.setAnchor(true);
    list.append({QStringLiteral("Jump1"), jump1});
    list.append({QStringLiteral("Jump2"), style(arial, 12)});
    list.append({QStringLiteral("Red"), style(arial, 12, Qt::red)});
    list.append({QStringLiteral("Double"), style(arial, 12, QColor(), true, true)});
    list.append({QStringLiteral("Itog"), style(arial, 12, QColor(), true)});
    list.append({QStringLiteral("ItogAll"), style(arial, 12, QColor(), true)});
    list.append({QStringLiteral("SmallText"), style(arial, 8)});
    list.append({QStringLiteral("TableText"), style(times, 8)});
    list.append({QStringLiteral("ReportTitle"), style(arial, 12, QColor(), true)});
    return list;
}

QStringList TextStyleList::paragraphStyleNames()
{
    return {QStringLiteral("Left"), QStringLiteral("Centered"), QStringLiteral("right"), QStringLiteral("justify")};
}

TextStyleList TextStyleList::of(const QTextDocument &doc)
{
    const QVariant v = doc.property(kProperty);
    if (v.canConvert<TextStyleList>())
        return v.value<TextStyleList>();
    return defaults();
}

void TextStyleList::attachTo(QTextDocument &doc) const
{
    doc.setProperty(kProperty, QVariant::fromValue(*this));
}

int TextStyleList::findOrAppend(const QTextCharFormat &format)
{
    const QTextCharFormat wanted = withoutIndex(format);
    for (qsizetype i = 0; i < styles_.size(); ++i)
        if (withoutIndex(styles_[i].format).properties() == wanted.properties())
            return int(i);
    // A new style is stored unmarked and named after its index: added to the thirteen defaults it
    // becomes "Style 13" at index 13.
    styles_.append({QStringLiteral("Style %1").arg(styles_.size()), wanted});
    return int(styles_.size()) - 1;
}

QTextCharFormat TextStyleList::formatOf(int index) const
{
    QTextCharFormat f = withoutIndex(styles_.at(index).format);
    f.setProperty(StyleIndexProperty, index);
    return f;
}

} // namespace kv::reports
