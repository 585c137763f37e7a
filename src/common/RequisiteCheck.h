#pragma once
// Checks of the bank and tax requisites of a payment order: lengths,
// characters, the control keys of accounts against the BIK and the check
// digits of INN and УИН. Each returns an empty text when the value passes,
// else a warning in Russian; an empty value is not checked here.
#include <QString>

namespace kv::common {

class RequisiteCheck {
public:
    static QString bik(const QString &bik);
    // The settlement account against the BIK of its bank.
    static QString account(const QString &account, const QString &bik);
    // The correspondent account (or the single treasury account) against the BIK.
    static QString correspondentAccount(const QString &account, const QString &bik);
    static QString inn(const QString &inn);
    static QString kpp(const QString &kpp);
    static QString oktmo(const QString &oktmo);
    static QString kbk(const QString &kbk);
    // The code of field 22: "0", or 20 or 25 digits with the control digit.
    static QString uin(const QString &uin);
    static QString purpose(const QString &purpose);

    // The longest purpose of payment the banks accept.
    static constexpr int kPurposeLimit = 210;

    static bool allDigits(const QString &s);
    // The control key of account digits behind a three-digit prefix: true
    // when the weighted sum (weights 7, 1, 3) ends in 0.
    static bool accountKeyHolds(const QString &prefix, const QString &account);
    // The control digit of a УИН body (1..10 weights, a second pass from 3).
    static int uinControlDigit(const QString &body);
};

} // namespace kv::common
