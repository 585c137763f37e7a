/*
 * Splits list texts into their non-blank lines and builds the "Key=value" pairs of one line.
 * Quoted values lose double quotes and line breaks, so a value can't close its quotes or its line
 * early.
 */
#include "ListLines.h"

namespace kv::docs {

QStringList ListLines::split(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        // Blank lines are dropped, so "a\r\n\r\nb" gives two lines, "a" and "b".
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

QString ListLines::quotable(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1Char('\''));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

QString ListLines::quoted(const char *key, const QString &value)
{
    return QLatin1String(key) + QStringLiteral("=\"") + quotable(value) + QLatin1Char('"');
}

QString ListLines::bare(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}

QString ListLines::line(const QStringList &pairs)
{
    return pairs.join(QStringLiteral(", ")) + QLatin1Char(';');
}

} // namespace kv::docs
