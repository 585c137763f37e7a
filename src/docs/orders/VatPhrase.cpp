/*
 * Builds, replaces and checks the VAT phrase in a payment purpose. choices lists the phrases
 * offered for a rate, compose turns a sum, rate and chosen index into text, and contained gives
 * the VAT included in a sum. recompose looks for a paragraph equal to what compose made for the
 * old sum and rate, and puts the phrase for the new ones in its place. mismatch parses a written
 * phrase back and compares its rate, sum and VAT with the order's.
 */
#include "VatPhrase.h"

#include "NumberFormat.h"
#include "TDMform.h"

#include <QRegularExpression>
#include <cmath>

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

// Worked example: sum 1000 at rate 18 gives 1000 × (1 − 1/1.18) = 152.542..., which rounds to
// 152.54.
double VatPhrase::contained(double sum, double rate)
{
    // RoundTo reads the value at 15 significant digits before rounding, so
    // a product such as 152.5449999... is not pushed down by binary noise.
    return RoundTo(2, sum * (1.0 - 1.0 / (rate / 100.0 + 1.0)));
}

QString VatPhrase::compose(double sum, double rate, int choice, const QStringList &choices)
{
    // Without VAT the index only selects a fixed phrase; an index outside the list, such as -1,
    // yields an empty string.
    if (rate <= 0)
        return choice >= 0 && choice < choices.size() ? choices[choice] : QString();
    // Format 'g' with 15 digits drops trailing zeros, so rate 18 prints as "18" and 10.5 as
    // "10.5".
    const QString rateText = QString::number(RoundTo(2, rate), 'g', 15);
    QString phrase = QStringLiteral("НДС (") + rateText + QStringLiteral("%) = ")
        + FormatFixed(0, 2, QLatin1Char('.'), true, contained(sum, rate));
    if (choice == 1)
        phrase = QStringLiteral("Сумма = ") + FormatFixed(0, 2, QLatin1Char('.'), true, sum) + QStringLiteral(", ")
            + phrase;
    return phrase;
}

QString VatPhrase::recompose(
    const QString &purpose, double oldSum, double oldRate, double newSum, double newRate, const QString &noVatSetting)
{
    const QStringList oldChoices = choices(oldRate, noVatSetting);
    const QStringList newChoices = choices(newRate, noVatSetting);
    QStringList paragraphs = purpose.split(QLatin1Char('\n'));
    // The last paragraph first: that is where the editor appends the phrase.
    for (qsizetype at = paragraphs.size() - 1; at >= 0; --at) {
        const QString paragraph = paragraphs[at].trimmed();
        for (int choice = 0; choice < oldChoices.size(); ++choice) {
            if (paragraph.isEmpty() || paragraph != compose(oldSum, oldRate, choice, oldChoices))
                continue;
            // Without VAT the phrases are fixed texts: a rate that stays 0
            // leaves them alone.
            const int kept = std::min(choice, int(newChoices.size()) - 1);
            // The old index is clamped to the last position of the new list. If the new list is
            // empty, kept is -1, and with a zero rate compose then returns an empty paragraph.
            paragraphs[at] = compose(newSum, newRate, kept, newChoices);
            return paragraphs.join(QLatin1Char('\n'));
        }
    }
    return purpose;
}

QString VatPhrase::mismatch(const QString &purpose, double sum, double rate)
{
    static const QRegularExpression vat(QStringLiteral("(?:Сумма\\s*=\\s*(\\d[\\d "
                                                       "]*(?:[.,-]\\d{1,2})?)\\s*,\\s*)?НДС\\s*\\(\\s*(\\d+(?:[.,]\\d+)"
                                                       "?)\\s*%\\s*\\)\\s*=\\s*(\\d[\\d ]*(?:[.,-]\\d{1,2})?)"),
        QRegularExpression::CaseInsensitiveOption);
    // Written amounts may group thousands with spaces and put ',' or '-' before kopecks, so "1
    // 000-50" reads as 1000.50.
    const auto number = [](QString text) {
        text.remove(QLatin1Char(' '));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        text.replace(QLatin1Char('-'), QLatin1Char('.'));
        return text.toDouble();
    };
    const auto money = [](double value) { return FormatFixed(0, 2, QLatin1Char('.'), false, value); };
    QString purposeLine = purpose;
    purposeLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Newlines become spaces so a phrase split across paragraphs still matches; only the first
    // match in the purpose is checked.
    const QRegularExpressionMatch m = vat.match(purposeLine);
    if (!m.hasMatch())
        return QString();
    const double writtenRate = number(m.captured(2));
    const double writtenVat = number(m.captured(3));
    const QString rateText = QString::number(RoundTo(2, writtenRate), 'g', 15) + QLatin1Char('%');
    // The checks run in the order rate, sum, VAT, and only the first that differs by half a kopeck
    // or more is reported. The rate is compared only when the order's rate is positive.
    if (rate > 0 && std::abs(RoundTo(2, rate) - RoundTo(2, writtenRate)) >= 0.005)
        return QStringLiteral("В назначении платежа НДС по ставке %1, а ставка поручения %2%")
            .arg(rateText, QString::number(RoundTo(2, rate), 'g', 15));
    if (!m.captured(1).isEmpty() && std::abs(number(m.captured(1)) - RoundTo(2, sum)) >= 0.005)
        return QStringLiteral("В назначении платежа сумма %1, а сумма поручения %2")
            .arg(money(number(m.captured(1))), money(sum));
    // The due VAT uses the written rate, so with an order rate of 0 the phrase is checked against
    // its own rate. Sum 1000 with "НДС (18%) = 152.55" gives 152.54 due, a difference of 0.01,
    // which is reported.
    const double due = contained(sum, writtenRate);
    if (std::abs(writtenVat - due) >= 0.005)
        return QStringLiteral("НДС в назначении платежа %1 не соответствует сумме %2 по ставке %3: должно быть %4")
            .arg(money(writtenVat), money(sum), rateText, money(due));
    return QString();
}

} // namespace kv::docs
