#pragma once
// The VAT phrase the editor appends to the purpose of payment, and the list
// of phrases offered for the rate.
#include <QString>
#include <QStringList>

namespace kv::docs {

class VatPhrase {
public:
    // Rate above 0: "НДС" and "Сумму и НДС". Otherwise the phrases of the
    // setting (default "Без НДС; НДС не предусмотрен;"), split at ";".
    static QStringList choices(double rate, const QString &noVatSetting);
    // The VAT contained in the sum, rounded to kopecks half away from zero.
    static double contained(double sum, double rate);
    // With a rate above 0: «НДС (18%) = 152.54», preceded by «Сумма =
    // 1000.00, » for the choice at index 1; otherwise the chosen phrase.
    static QString compose(double sum, double rate, int choice, const QStringList &choices);
};

} // namespace kv::docs
