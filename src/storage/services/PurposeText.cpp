#include "PurposeText.h"

#include <QRegularExpression>
#include <QStringList>

namespace kv::storage {

const std::array<const char *, PurposeText::kFields> &PurposeText::fieldNames()
{
    static const std::array<const char *, kFields> names = {"WHAT", "WHAT2", "WHAT3", "WHAT4", "WHAT5"};
    return names;
}

PurposeText::Fields PurposeText::split(const QString &text)
{
    // A text editor separates paragraphs by U+2029 and soft breaks by U+2028;
    // both count as line breaks here, as do "\r\n" and "\r".
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    const QStringList paragraphs = text.trimmed().split(breaks);
    Fields fields;
    for (int i = 0; i < kFields && i < paragraphs.size(); ++i)
        fields[size_t(i)] = paragraphs[i].left(kFieldWidth);
    return fields;
}

QString PurposeText::join(const Fields &fields)
{
    QStringList paragraphs {fields[0]};
    for (size_t i = 1; i < fields.size(); ++i)
        if (!fields[i].trimmed().isEmpty())
            paragraphs << fields[i];
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace kv::storage
