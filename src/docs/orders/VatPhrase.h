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

    // The purpose with the paragraph the program composed for oldSum and
    // oldRate replaced by the phrase for newSum and newRate; the purpose
    // itself when no paragraph is such a phrase (the user wrote his own).
    static QString recompose(const QString &purpose, double oldSum, double oldRate, double newSum, double newRate,
        const QString &noVatSetting);

    // What is wrong with the VAT amount written in the purpose ("НДС (R%) =
    // A", with "Сумма = S, " before it) for the order's sum and rate; empty
    // when it agrees or the purpose names no amount.
    static QString mismatch(const QString &purpose, double sum, double rate);
};

} // namespace kv::docs
