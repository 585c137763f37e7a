#include "ExchangeSection.h"

namespace kv::bank {

QString ExchangeSection::value(const QString &key) const
{
    for (const auto &[k, v] : values)
        if (k == key)
            return v;
    return QString();
}

bool ExchangeSection::has(const QString &key) const
{
    for (const auto &kv : values)
        if (kv.first == key)
            return true;
    return false;
}

namespace {

// A value already fit for a line of the file: no line break inside, no blank
// at either end. Most are, and are added without a copy.
bool fitsOneLine(const QString &value)
{
    if (value.isEmpty() || value.front().isSpace() || value.back().isSpace())
        return false;
    for (const QChar c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

} // namespace

void ExchangeSection::add(const QString &key, const QString &value)
{
    if (fitsOneLine(value)) {
        values.emplace_back(key, value);
        return;
    }
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = v.trimmed(); // the reader trims, so a written value must not rely on blanks at its ends
    if (!v.isEmpty())
        values.emplace_back(key, v);
}

} // namespace kv::bank
