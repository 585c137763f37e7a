#pragma once
// One payment order as the editor and the rules see it: the values of one
// record of PP, the purpose of payment held as one text of paragraphs.
#include <QDate>
#include <QString>

namespace kv::storage {

struct PaymentOrder {
    qint64 num = 0;
    QDate dat;
    double sum = 0;
    double nds = 0; // VAT rate, per cent
    QString vidPl;
    QString status;
    int orgPlat = 0;
    int bankPlat = 0;
    QString rsPlat;
    QString namePol;
    int orgPol = 0;
    int bankPol = 0;
    QString rsPol;
    QString purpose; // paragraphs separated by "\n"
    QString vop, nazn, code, srokPl, ocher, rezPole;
    QString p4, p5, p6, p7, p8, p9, p10;
    bool fl1 = false;
    bool fl2 = false;
    bool noStamp = false;
    bool noTwo = false;
    int insNds = 0;
    bool ok = false;
    QDate executed; // the day a bank statement showed it paid; the editor leaves it alone
};

} // namespace kv::storage
