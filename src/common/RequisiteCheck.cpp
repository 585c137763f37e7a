#include "RequisiteCheck.h"

#include <QRegularExpression>
#include <array>

namespace kv::common {

namespace {

int digit(QChar c)
{
    return c.unicode() - '0';
}

// INN check digit over the first digits with the given weights.
int innDigit(const QString &inn, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digit(inn[i]) * weights[i];
    return sum % 11 % 10;
}

} // namespace

bool RequisiteCheck::allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

bool RequisiteCheck::accountKeyHolds(const QString &prefix, const QString &account)
{
    static constexpr int weights[3] = {7, 1, 3};
    const QString all = prefix + account;
    int sum = 0;
    for (int i = 0; i < all.size(); ++i)
        sum += digit(all[i]) * weights[i % 3] % 10;
    return sum % 10 == 0;
}

int RequisiteCheck::uinControlDigit(const QString &body)
{
    for (int start : {1, 3}) {
        int sum = 0;
        for (int i = 0; i < body.size(); ++i)
            sum += digit(body[i]) * ((start - 1 + i) % 10 + 1);
        const int rest = sum % 11;
        if (rest < 10)
            return rest;
    }
    return 0;
}

QString RequisiteCheck::bik(const QString &bik)
{
    if (bik.isEmpty())
        return QString();
    if (bik.size() != 9 || !allDigits(bik))
        return QStringLiteral("БИК должен состоять из 9 цифр");
    if (!bik.startsWith(QLatin1String("0")))
        return QStringLiteral("БИК российского банка начинается с 0");
    return QString();
}

QString RequisiteCheck::account(const QString &account, const QString &bik)
{
    if (account.isEmpty())
        return QString();
    if (account.size() != 20 || !allDigits(account))
        return QStringLiteral("Счет должен состоять из 20 цифр");
    if (bik.size() != 9 || !allDigits(bik))
        return QString(); // the key needs a sound BIK; the BIK has its own warning
    // Treasury accounts carry no key computed against the BIK.
    if (account.startsWith(QLatin1String("03")))
        return QString();
    // Accounts in a division of the Bank of Russia are keyed by its region
    // digits, those in a credit institution by the BIK's last three digits.
    const QString tail = bik.right(3);
    const bool centralBank
        = tail == QLatin1String("000") || tail == QLatin1String("001") || tail == QLatin1String("002");
    const QString prefix = centralBank ? QStringLiteral("0") + bik.mid(4, 2) : tail;
    if (!accountKeyHolds(prefix, account))
        return QStringLiteral("Неверный контрольный ключ счета %1 для БИК %2").arg(account, bik);
    return QString();
}

QString RequisiteCheck::correspondentAccount(const QString &account, const QString &bik)
{
    if (account.isEmpty())
        return QString();
    if (account.size() != 20 || !allDigits(account))
        return QStringLiteral("Корреспондентский счет должен состоять из 20 цифр");
    if (!account.startsWith(QLatin1String("301")) && !account.startsWith(QLatin1String("40102")))
        return QStringLiteral("Корреспондентский счет начинается с 301 (единый казначейский счет - с 40102)");
    if (bik.size() != 9 || !allDigits(bik))
        return QString();
    if (!accountKeyHolds(QStringLiteral("0") + bik.mid(4, 2), account))
        return QStringLiteral("Неверный контрольный ключ корреспондентского счета %1 для БИК %2").arg(account, bik);
    return QString();
}

QString RequisiteCheck::inn(const QString &inn)
{
    if (inn.isEmpty() || inn == QLatin1String("0"))
        return QString();
    if ((inn.size() != 10 && inn.size() != 12) || !allDigits(inn))
        return QStringLiteral("ИНН должен состоять из 10 цифр (организация) или 12 цифр (физическое лицо)");
    static constexpr int w10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    static constexpr int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static constexpr int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    const bool holds = inn.size() == 10
        ? innDigit(inn, w10, 9) == digit(inn[9])
        : innDigit(inn, w11, 10) == digit(inn[10]) && innDigit(inn, w12, 11) == digit(inn[11]);
    if (!holds)
        return QStringLiteral("Неверные контрольные цифры ИНН %1").arg(inn);
    return QString();
}

QString RequisiteCheck::kpp(const QString &kpp)
{
    if (kpp.isEmpty() || kpp == QLatin1String("0"))
        return QString();
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}[0-9A-Z]{2}\\d{3}$"));
    if (!pattern.match(kpp).hasMatch())
        return QStringLiteral("КПП - 9 знаков: 4 цифры, 2 цифры или заглавные латинские буквы, 3 цифры");
    if (kpp.startsWith(QLatin1String("0000")))
        return QStringLiteral("КПП не может начинаться с 0000");
    return QString();
}

QString RequisiteCheck::oktmo(const QString &oktmo)
{
    if (oktmo.isEmpty() || oktmo == QLatin1String("0"))
        return QString();
    if ((oktmo.size() != 8 && oktmo.size() != 11) || !allDigits(oktmo))
        return QStringLiteral("Код ОКТМО - 8 или 11 цифр (или 0)");
    if (oktmo.count(QLatin1Char('0')) == oktmo.size())
        return QStringLiteral("Код ОКТМО не может состоять из одних нулей");
    return QString();
}

QString RequisiteCheck::kbk(const QString &kbk)
{
    if (kbk.isEmpty() || kbk == QLatin1String("0"))
        return QString();
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Z]{20}$"));
    if (!pattern.match(kbk).hasMatch())
        return QStringLiteral("КБК - 20 знаков (цифры и заглавные латинские буквы)");
    if (kbk.count(QLatin1Char('0')) == kbk.size())
        return QStringLiteral("КБК не может состоять из одних нулей");
    return QString();
}

QString RequisiteCheck::uin(const QString &uin)
{
    if (uin.isEmpty() || uin == QLatin1String("0"))
        return QString();
    if ((uin.size() != 20 && uin.size() != 25) || !allDigits(uin))
        return QStringLiteral("УИН (поле 22) - 20 или 25 цифр либо 0");
    if (uin.count(QLatin1Char('0')) == uin.size())
        return QStringLiteral("УИН не может состоять из одних нулей");
    if (uinControlDigit(uin.left(uin.size() - 1)) != digit(uin.back()))
        return QStringLiteral("Неверный контрольный разряд УИН %1").arg(uin);
    return QString();
}

QString RequisiteCheck::purpose(const QString &purpose)
{
    const int length = int(purpose.trimmed().size());
    if (length > kPurposeLimit)
        return QStringLiteral("Назначение платежа длиннее %1 символов (%2): банк его не примет")
            .arg(kPurposeLimit)
            .arg(length);
    return QString();
}

} // namespace kv::common
