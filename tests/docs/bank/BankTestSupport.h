#pragma once
// Orders of the delivered root for the exchange tests: a single tax
// payment to the treasury and a payment to a supplier, both of own
// organisation 1, and the run of the kvbank tool.
#include "OrdersTestSupport.h"
#include "SingleTaxPayment.h"

namespace kvtest {

inline kv::storage::PaymentOrder taxOrder(kv::storage::TDMform &dm, qint64 num, const QDate &date)
{
    kv::storage::PaymentOrder o;
    o.num = num;
    o.dat = date;
    o.sum = 1234.5;
    o.orgPlat = 1;
    o.bankPlat = 1;
    o.rsPlat = QStringLiteral("40702810938000012345");
    o.vidPl = QStringLiteral("Электронно");
    o.vop = QStringLiteral("01");
    o.purpose = QStringLiteral("Единый налоговый платеж\nНДС не облагается");
    EXPECT_TRUE(kv::docs::SingleTaxPayment::fill(dm, o, QStringLiteral("7707123458")));
    return o;
}

inline kv::storage::PaymentOrder supplierOrder(qint64 num, const QDate &date, double sum)
{
    kv::storage::PaymentOrder o;
    o.num = num;
    o.dat = date;
    o.sum = sum;
    o.orgPlat = 1;
    o.bankPlat = 1;
    o.rsPlat = QStringLiteral("40702810938000012345");
    o.orgPol = 4;
    o.namePol = QStringLiteral("ООО \"Канцторг\"");
    o.bankPol = 5;
    o.rsPol = QStringLiteral("40702810802000034512");
    o.vidPl = QStringLiteral("Электронно");
    o.vop = QStringLiteral("01");
    o.ocher = QStringLiteral("5");
    o.purpose = QStringLiteral("Оплата по счету № 17 за бумагу\nВ т.ч. НДС (20%) = 20.00");
    return o;
}

// Runs kvbank with the arguments; returns standard output and error.
inline std::string kvbank(const std::string &args, int *code)
{
    return run(std::string(KV_BIN_DIR) + "/kvbank " + args + " 2>&1", code);
}

inline QDate executedOn(kv::storage::TDMform &dm, uint32_t recNo)
{
    kv::dbf::Table pp;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QString(), pp);
    pp.go(recNo);
    return pp.date(QStringLiteral("DAT_EXEC"));
}

} // namespace kvtest
