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

void ExchangeSection::add(const QString &key, const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = v.trimmed(); // the reader trims, so a written value must not rely on blanks at its ends
    if (!v.isEmpty())
        values.emplace_back(key, v);
}

} // namespace kv::bank
