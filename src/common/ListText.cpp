#include "ListText.h"

#include "StringTools.h"

#include <QStringList>

namespace kv::common {

namespace {

// Latin letters, "_" and the Russian alphabet with Ё and ё.
bool IsNameLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' || (u >= 0x0410 && u <= 0x044F)
        || u == 0x0401 || u == 0x0451;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString TokenAt(const QString &text, int number, QChar delimiter)
{
    if (number < 1)
        return QString();
    const QStringList tokens = TrimText(text).split(delimiter);
    return number <= tokens.size() ? TrimText(tokens[number - 1]) : QString();
}

int TokenIndex(const QString &text, const QString &token, QChar delimiter)
{
    const QString trimmed = TrimText(text);
    if (trimmed.isEmpty())
        return 0;
    const QStringList tokens = trimmed.split(delimiter);
    const qsizetype i = tokens.indexOf(token);
    return i < 0 ? 0 : int(i) + 1;
}

QString ParamValue(const QString &list, const QString &name)
{
    const QString wanted = name.toUpper();
    QString currentName;
    QString value;
    bool quoted = false;
    bool afterEquals = false;
    for (QChar c : list) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            value += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            if (currentName.toUpper() == wanted)
                return value;
            currentName.clear();
            value.clear();
            afterEquals = false;
        } else if (c == QLatin1Char('=')) {
            afterEquals = true;
        } else if (!afterEquals) {
            if (IsNameLetter(c))
                currentName += c;
        } else if (IsNameLetter(c) || IsDigit(c) || c == QLatin1Char('-')) {
            value += c;
        }
    }
    return QString();
}

bool TextToBool(const QString &text)
{
    const QString t = TrimText(text);
    return t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace kv::common
