#include "VatPhrase.h"

#include "NumberFormat.h"
#include "TDMform.h"

namespace kv::docs {

using kv::common::FormatFixed;
using kv::common::RoundTo;

QStringList VatPhrase::choices(double rate, const QString &noVatSetting)
{
    if (rate > 0)
        return {QStringLiteral("НДС"), QStringLiteral("Сумму и НДС")};
    QString text = noVatSetting.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Без НДС; НДС не предусмотрен;");
    if (!text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    return kv::storage::TDMform::InsertList(text);
}

double VatPhrase::contained(double sum, double rate)
{
    // RoundTo reads the value at 15 significant digits before rounding, so
    // a product such as 152.5449999... is not pushed down by binary noise.
    return RoundTo(2, sum * (1.0 - 1.0 / (rate / 100.0 + 1.0)));
}

QString VatPhrase::compose(double sum, double rate, int choice, const QStringList &choices)
{
    if (rate <= 0)
        return choice >= 0 && choice < choices.size() ? choices[choice] : QString();
    const QString rateText = QString::number(RoundTo(2, rate), 'g', 15);
    QString phrase = QStringLiteral("НДС (") + rateText + QStringLiteral("%) = ")
        + FormatFixed(0, 2, QLatin1Char('.'), true, contained(sum, rate));
    if (choice == 1)
        phrase = QStringLiteral("Сумма = ") + FormatFixed(0, 2, QLatin1Char('.'), true, sum) + QStringLiteral(", ")
            + phrase;
    return phrase;
}

} // namespace kv::docs
