/*
 * Reads and writes the colour-rules text, one parameter line per entry. decode builds an
 * InfoColors for each line, treating the first line as the default look with no condition and
 * column 0, and turns the stored colour numbers into QColors through ColourNumber. encodeLine goes
 * the other way, keeping the stored number while the colour still matches it. Fonts start from the
 * caller's base font and change only for a non-empty family or a positive size, while the four
 * style flags are always set from the line.
 */
#include "ColourRulesText.h"

#include "ColourNumber.h"
#include "ListLines.h"
#include "ListText.h"
#include "NumberParse.h"

using kv::common::BoolToText;
using kv::common::DigitsToInt;
using kv::common::ParamValue;
using kv::common::TextToBool;

namespace kv::docs {

namespace {

// Reads a parameter as a colour number, which ColourNumber::toColour then interprets, negatives
// included.
qint64 colourNumber(const QString &line, const QString &key)
{
    return DigitsToInt(ParamValue(line, key));
}

} // namespace

QString ColourRulesText::defaultComment(bool firstLine)
{
    return firstLine ? QStringLiteral("Основной шрифт и фон списка")
                     : QStringLiteral("Шрифт и фон списка при выполнении условия");
}

std::vector<InfoColors> ColourRulesText::decode(const QString &text, const QFont &baseFont)
{
    std::vector<InfoColors> rules;
    for (const QString &line : ListLines::split(text)) {
        // rules is empty only before the first line is added, so exactly the first decoded line
        // becomes the default look.
        const bool first = rules.empty();
        InfoColors r;
        r.comment = ParamValue(line, QStringLiteral("Name"));
        // A blank or missing Name gets a stock caption, chosen by whether the line is the default
        // look or a rule.
        if (r.comment.trimmed().isEmpty())
            r.comment = defaultComment(first);
        if (!first)
            r.condition = ParamValue(line, QStringLiteral("Condition")).trimmed();
        // A negative Column becomes 0, which apply() treats as every column; the default look
        // always gets column 0.
        r.column = first ? 0 : std::max(0, DigitsToInt(ParamValue(line, QStringLiteral("Column"))));
        r.backgroundNumber = colourNumber(line, QStringLiteral("Color"));
        r.background = ColourNumber::toColour(r.backgroundNumber);
        r.fontColourNumber = colourNumber(line, QStringLiteral("Font"));
        r.fontColour = ColourNumber::toColour(r.fontColourNumber);
        r.font = baseFont;
        const QString family = ParamValue(line, QStringLiteral("Srift")).trimmed();
        if (!family.isEmpty())
            r.font.setFamily(family);
        const int size = DigitsToInt(ParamValue(line, QStringLiteral("Size")));
        if (size > 0)
            r.font.setPointSize(size);
        // The style flags always replace those of baseFont, so a bold grid font does not make
        // every rule bold.
        r.font.setBold(TextToBool(ParamValue(line, QStringLiteral("Bold"))));
        r.font.setItalic(TextToBool(ParamValue(line, QStringLiteral("Italic"))));
        r.font.setUnderline(TextToBool(ParamValue(line, QStringLiteral("UnderLine"))));
        r.font.setStrikeOut(TextToBool(ParamValue(line, QStringLiteral("StrikeOut"))));
        rules.push_back(std::move(r));
    }
    return rules;
}

QString ColourRulesText::encodeLine(const InfoColors &rule)
{
    // Compared with a default-constructed QFont, so a rule in the default family stores an empty
    // Srift and decodes back to the base font's family.
    const QString family = rule.font.family() == QFont().family() ? QString() : rule.font.family();
    // A font without a point size, such as one sized in pixels where pointSize() gives -1, is
    // written with the default font's point size.
    const int size = rule.font.pointSize() > 0 ? rule.font.pointSize() : QFont().pointSize();
    return ListLines::line({
        ListLines::quoted("Name", rule.comment),
        ListLines::quoted("Condition", rule.condition),
        ListLines::bare("Column", QString::number(std::max(0, rule.column))),
        ListLines::quoted(
            "Color", QString::number(ColourNumber::keepOrReplace(rule.backgroundNumber, rule.background))),
        ListLines::quoted("Font", QString::number(ColourNumber::keepOrReplace(rule.fontColourNumber, rule.fontColour))),
        ListLines::quoted("Srift", family),
        ListLines::quoted("Size", QString::number(size)),
        ListLines::bare("Bold", BoolToText(rule.font.bold())),
        ListLines::bare("Italic", BoolToText(rule.font.italic())),
        ListLines::bare("UnderLine", BoolToText(rule.font.underline())),
        ListLines::bare("StrikeOut", BoolToText(rule.font.strikeOut())),
    });
}

QString ColourRulesText::encode(const std::vector<InfoColors> &rules)
{
    QStringList lines;
    for (const InfoColors &r : rules)
        lines << encodeLine(r);
    // No separator follows the last line.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace kv::docs
