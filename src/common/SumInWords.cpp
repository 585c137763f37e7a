/*
 * Turns a decimal string of digits into Russian number words three digits at a time, and builds
 * rouble and kopeck sums on top of it. WholeNumberWords pads the digits to whole groups and asks
 * GroupWords for each group, from the highest scale down. GroupWords picks the gender of one and
 * two and the ending of the scale word, and AgreementForm chooses among the three forms of a
 * counted noun. SumInWords and NumberInWords get their digits from DecimalDigits and add zero, the
 * sign and the capital letter.
 */
#include "SumInWords.h"

#include "DecimalDigits.h"

#include <QStringList>

namespace kv::common {

namespace {

// The word tables of the sum in words; indexes 1 and 2 of the units are
// chosen by gender in GroupWords.
const char *const kHundreds[10] = {
    "",
    "сто",
    "двести",
    "триста",
    "четыреста",
    "пятьсот",
    "шестьсот",
    "семьсот",
    "восемьсот",
    "девятьсот",
};
// Index 1 stays empty because 10 to 19 are taken whole from kUnits[10 + u].
const char *const kTens[10] = {
    "",
    "",
    "двадцать",
    "тридцать",
    "сорок",
    "пятьдесят",
    "шестьдесят",
    "семьдесят",
    "восемьдесят",
    "девяносто",
};
const char *const kUnits[20] = {
    "",
    "",
    "",
    "три",
    "четыре",
    "пять",
    "шесть",
    "семь",
    "восемь",
    "девять",
    "десять",
    "одиннадцать",
    "двенадцать",
    "тринадцать",
    "четырнадцать",
    "пятнадцать",
    "шестнадцать",
    "семнадцать",
    "восемнадцать",
    "девятнадцать",
};
// Stems only: GroupWords adds «а» or «и» to the thousands and nothing, «а» or «ов» to the larger
// scales.
const char *const kScale[7] = {
    "",
    "тысяч",
    "миллион",
    "миллиард",
    "триллион",
    "квадриллион",
    "квинтиллион",
};
constexpr int kScaleGroups = 7;

void Add(QStringList &words, const char *word)
{
    if (*word)
        words << QString::fromUtf8(word);
}

// The words of one group of three digits with index g (0 units,
// 1 thousands, 2 millions ...), scale word and its ending included.
QStringList GroupWords(int h, int t, int u, int g)
{
    QStringList words;
    Add(words, kHundreds[h]);
    // An all-zero group adds neither words nor its scale word, so 1000000 reads «один миллион»
    // without «тысяч».
    if (h == 0 && t == 0 && u == 0)
        return words;
    QString scale = QString::fromUtf8(kScale[g]);
    // Teens always take the many form: 11000 gives «одиннадцать тысяч», 12000000 «двенадцать
    // миллионов».
    if (t == 1) {
        Add(words, kUnits[10 + u]);
        if (g >= 2)
            scale += QStringLiteral("ов");
    } else {
        Add(words, kTens[t]);
        // Thousands are feminine, every other group masculine: 21000 gives «двадцать одна тысяча»,
        // 21 «двадцать один».
        if (u == 1)
            words << (g == 1 ? QStringLiteral("одна") : QStringLiteral("один"));
        else if (u == 2)
            words << (g == 1 ? QStringLiteral("две") : QStringLiteral("два"));
        else
            Add(words, kUnits[u]);
        // «тысяча, тысячи, тысяч», «миллион, миллиона, миллионов»; the
        // units group (g 0) has no scale word.
        const bool few = u >= 2 && u <= 4;
        if (g == 1)
            scale += u == 1 ? QStringLiteral("а") : few ? QStringLiteral("и") : QString();
        else if (g >= 2)
            scale += u == 1 ? QString() : few ? QStringLiteral("а") : QStringLiteral("ов");
    }
    if (!scale.isEmpty())
        words << scale;
    return words;
}

// 0 for one (1, 21, 101), 1 for a few (2-4, 22-24), 2 for many (0, 5-20, 11-14).
int AgreementForm(int lastTwoDigits)
{
    const int last = lastTwoDigits % 10;
    // Example: 12 ends in 2 but is a teen, so it gets form 2; 22 gets form 1.
    const bool teen = lastTwoDigits % 100 >= 11 && lastTwoDigits % 100 <= 14;
    if (last == 1 && !teen)
        return 0;
    if (last >= 2 && last <= 4 && !teen)
        return 1;
    return 2;
}

int LastTwoDigits(const QString &digits)
{
    // Only the last two digits decide the form; a one-digit string such as "5" is read as it is.
    return digits.right(2).toInt();
}

QString Capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString WholeNumberWords(const QString &digits)
{
    // More than 21 digits have no scale word, so the digits come back unchanged.
    if (digits.size() > 3 * kScaleGroups)
        return digits;
    QString padded = digits;
    // "1234" becomes "001234": the first group gives «одна тысяча» at g 1, the second «двести
    // тридцать четыре» at g 0.
    while (padded.size() % 3 != 0)
        padded.prepend(QLatin1Char('0'));
    QStringList words;
    const int groups = padded.size() / 3;
    for (int i = 0; i < groups; ++i) {
        const int g = groups - 1 - i;
        const auto digit = [&](int k) { return padded[3 * i + k].digitValue(); };
        words << GroupWords(digit(0), digit(1), digit(2), g);
    }
    return words.join(QLatin1Char(' '));
}

QString RoubleWord(const QString &digits)
{
    static const char *const forms[3] = {"рубль", "рубля", "рублей"};
    return QString::fromUtf8(forms[AgreementForm(LastTwoDigits(digits))]);
}

QString KopeckWord(int kopecks)
{
    static const char *const forms[3] = {"копейка", "копейки", "копеек"};
    return QString::fromUtf8(forms[AgreementForm(kopecks)]);
}

QString SumInWords(double amount, bool alwaysKopecks)
{
    const DecimalParts parts = RoundedDecimal(amount, 2);
    if (!parts.valid)
        return QString();
    const int kopecks = parts.fraction.toInt();
    const bool zero = parts.whole == QLatin1String("0");
    // Zero needs its own word because WholeNumberWords gives "" for "0".
    QString text = zero ? QStringLiteral("ноль") : WholeNumberWords(parts.whole);
    text += QLatin1Char(' ') + RoubleWord(parts.whole);
    // Zero follows the kopeck setting like every other sum.
    if (kopecks != 0 || alwaysKopecks)
        text += QLatin1Char(' ') + parts.fraction + QLatin1Char(' ') + KopeckWord(kopecks);
    // The minus is left out when the rounded sum is zero; it is prepended before Capitalized,
    // which turns it into «Минус».
    if (parts.negative && (!zero || kopecks != 0))
        text.prepend(QStringLiteral("минус "));
    return Capitalized(text);
}

QString NumberInWords(double number)
{
    const DecimalParts parts = TruncatedDecimal(number);
    if (!parts.valid)
        return QString();
    // Zero comes back here in lower case, without Capitalized.
    if (parts.whole == QLatin1String("0"))
        return QStringLiteral("ноль");
    QString text = WholeNumberWords(parts.whole);
    if (parts.negative)
        text.prepend(QStringLiteral("минус "));
    return Capitalized(text);
}

} // namespace kv::common
