#include "StringTools.h"

#include <algorithm>

namespace kv::common {

QString TrimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString PadLeft(const QString &text, int length, QChar fill)
{
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

QString PadRight(const QString &text, int length, QChar fill)
{
    return text.size() >= length ? text : text + QString(length - text.size(), fill);
}

QString PadLeftZeros(qint64 value, int length)
{
    const QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    if (value >= 0)
        return PadLeft(digits, length, QLatin1Char('0'));
    return QLatin1Char('-') + PadLeft(digits, length - 1, QLatin1Char('0'));
}

QString PadLeftBlanks(qint64 value, int length)
{
    return PadLeft(QString::number(value), length, QLatin1Char(' '));
}

QString RepeatChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString RightPart(const QString &text, int count)
{
    return count > 0 ? text.right(count) : QString();
}

QString ReplaceAt(const QString &text, int position, int length, const QString &newText)
{
    const qsizetype start = std::max(position, 1) - 1;
    const qsizetype resume = start + std::max(length, 0);
    return text.left(start) + newText + (resume < text.size() ? text.mid(resume) : QString());
}

int CountChar(QChar c, const QString &text)
{
    return int(TrimText(text).count(c));
}

int FindSubstring(const QString &part, const QString &text)
{
    if (part.isEmpty() || part.size() > text.size())
        return 0;
    return int(text.indexOf(part)) + 1;
}

QString TranslateChars(const QString &text, const QString &from, const QString &to)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const qsizetype i = from.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < to.size())
            out += to[i];
    }
    return out;
}

QString ProperCase(const QString &text)
{
    QString out = TrimText(text).toLower();
    bool startOfWord = true;
    for (QChar &c : out) {
        if (startOfWord)
            c = c.toUpper();
        startOfWord = c == QLatin1Char(' ') || c == QLatin1Char('-');
    }
    return out;
}

QString ChangeCase(const QString &text, int kind)
{
    switch (kind) {
    case 1:
        return TrimText(text).toUpper();
    case 2:
        return TrimText(text).toLower();
    case 3:
        return ProperCase(text);
    default:
        return TrimText(text);
    }
}

QString WrapAtBreaks(const QString &text, int lineLength)
{
    QString out;
    out.reserve(text.size() + text.size() / std::max(lineLength, 1));
    int sinceBreak = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            sinceBreak = 0;
            continue;
        }
        ++sinceBreak;
        const bool breakChar
            = c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char(';');
        if (breakChar && sinceBreak > lineLength && i + 1 < text.size()) {
            out += QLatin1Char('\n');
            sinceBreak = 0;
        }
    }
    return out;
}

} // namespace kv::common
