/*
 * Converts between the column-list text and InfoList columns. encodeLine writes each column as one
 * parameter line, storing editable inverted as ReadOnly. decode reads the lines back, upper-casing
 * names and Sprav codes, and keeps a column only when the caller's lookup gives its field a type.
 * fieldsOf supplies that lookup from an open table.
 */
#include "ColumnListText.h"

#include "ListLines.h"
#include "ListText.h"
#include "NumberParse.h"
#include "Table.h"

using kv::common::BoolToText;
using kv::common::DigitsToInt;
using kv::common::ParamValue;
using kv::common::TextToBool;

namespace kv::docs {

ColumnListText::FieldTypeLookup ColumnListText::fieldsOf(const kv::dbf::Table &table)
{
    // The table is captured by reference, so the lookup must not be called after the table is
    // destroyed.
    return [&table](const QString &fieldName) {
        const char type = table.fieldType(fieldName.trimmed());
        // A zero type letter becomes a null QChar, which decode takes to mean the field is
        // missing.
        return type ? QChar::fromLatin1(type) : QChar();
    };
}

QString ColumnListText::encodeLine(const InfoList &column)
{
    return ListLines::line({
        ListLines::quoted("Name", column.fieldName),
        ListLines::quoted("Caption", column.caption),
        ListLines::bare("Width", QString::number(column.width)),
        ListLines::quoted("Sprav", column.sprav),
        ListLines::bare("UseSprav", BoolToText(column.useSprav)),
        ListLines::bare("ReadOnly", BoolToText(!column.editable)),
        ListLines::bare("Fixed", BoolToText(column.fixed)),
    });
}

QString ColumnListText::encode(const std::vector<InfoList> &columns)
{
    QStringList lines;
    for (const InfoList &c : columns)
        lines << encodeLine(c);
    return lines.join(QStringLiteral("\r\n"));
}

std::vector<InfoList> ColumnListText::decode(
    const QString &text, const QString &kind, const FieldTypeLookup &typeOf, const QString &listId)
{
    std::vector<InfoList> columns;
    for (const QString &line : ListLines::split(text)) {
        // Names are trimmed and upper-cased before the lookup, so " num " is looked up as "NUM".
        const QString name = ParamValue(line, QStringLiteral("Name")).trimmed().toUpper();
        if (name.isEmpty())
            continue;
        // Without a lookup the type stays null, so every line is dropped.
        const QChar type = typeOf ? typeOf(name) : QChar();
        if (type.isNull())
            continue;
        InfoList c;
        c.kind = kind;
        c.listId = listId;
        c.fieldName = name;
        c.caption = ParamValue(line, QStringLiteral("Caption"));
        c.fieldType = type;
        c.sprav = ParamValue(line, QStringLiteral("Sprav")).trimmed().toUpper();
        c.width = DigitsToInt(ParamValue(line, QStringLiteral("Width")));
        c.useSprav = TextToBool(ParamValue(line, QStringLiteral("UseSprav")));
        c.editable = !TextToBool(ParamValue(line, QStringLiteral("ReadOnly")));
        c.fixed = TextToBool(ParamValue(line, QStringLiteral("Fixed")));
        c.valid = true;
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace kv::docs
