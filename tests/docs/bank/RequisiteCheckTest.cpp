// The checks of requisites on real published values (the banks and
// treasury accounts of the delivered data set, real INNs) and on one-digit
// changes of them.
#include "RequisiteCheck.h"
#include "OrderCheck.h"
#include "SingleTaxPayment.h"

#include <gtest/gtest.h>

using kv::common::RequisiteCheck;
using kv::docs::OrderCheck;

namespace {

struct AccountCase {
    const char *bik, *account;
    bool correspondent, holds;
};

void PrintTo(const AccountCase &c, std::ostream *os)
{
    *os << c.bik << ' ' << c.account;
}

class AccountKeyTest : public ::testing::TestWithParam<AccountCase> { };

TEST_P(AccountKeyTest, ControlKeyAgainstTheBik)
{
    const AccountCase c = GetParam();
    const QString bik = QString::fromLatin1(c.bik), account = QString::fromLatin1(c.account);
    const QString warning
        = c.correspondent ? RequisiteCheck::correspondentAccount(account, bik) : RequisiteCheck::account(account, bik);
    EXPECT_EQ(warning.isEmpty(), c.holds) << warning.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Published, AccountKeyTest,
    ::testing::Values(
        // correspondent accounts of real banks and single treasury accounts
        AccountCase {"044525225", "30101810400000000225", true, true},
        AccountCase {"044525974", "30101810145250000974", true, true},
        AccountCase {"044525104", "30101810745374525104", true, true},
        AccountCase {"043469743", "30101810300000000743", true, true},
        AccountCase {"017003983", "40102810445370000059", true, true},
        AccountCase {"004525988", "40102810545370000003", true, true},
        // one digit changed, or the account of another bank
        AccountCase {"044525225", "30101810400000000226", true, false},
        AccountCase {"044525225", "30101810500000000225", true, false},
        AccountCase {"043469743", "30101810400000000225", true, false}, // a bank of another region
        AccountCase {"017003983", "40102810445370000058", true, false},
        AccountCase {"044525225", "40702810938000012345", true, false}, // not a correspondent account
        // settlement accounts of the delivered organisations
        AccountCase {"044525225", "40702810938000012345", false, true},
        AccountCase {"044525974", "40702810810000234567", false, true},
        AccountCase {"044525593", "40702810802000034512", false, true},
        AccountCase {"044525104", "40802810901500123456", false, true},
        AccountCase {"044525225", "40702810938000012346", false, false},
        AccountCase {"044525225", "40702810938100012345", false, false},
        AccountCase {"044525974", "40702810938000012345", false, false},
        AccountCase {"044525225", "4070281093800001234", false, false}, // 19 digits
        AccountCase {"044525225", "4070281093800001234A", false, false}, // a letter
        // treasury accounts carry no key against the BIK
        AccountCase {"017003983", "03100643000000018500", false, true},
        AccountCase {"004525988", "03100643000000017300", false, true}));

struct TextCase {
    const char *value;
    bool passes;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.value << '"';
}

class InnTest : public ::testing::TestWithParam<TextCase> { };

TEST_P(InnTest, CheckDigits)
{
    EXPECT_EQ(RequisiteCheck::inn(QString::fromLatin1(GetParam().value)).isEmpty(), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Published, InnTest,
    ::testing::Values(TextCase {"7707083893", true}, TextCase {"7727406020", true}, TextCase {"7710140679", true},
        TextCase {"500100732259", true}, TextCase {"774392615035", true}, TextCase {"", true},
        TextCase {"7707083894", false}, TextCase {"7727406021", false}, TextCase {"500100732258", false},
        TextCase {"500100732269", false}, TextCase {"774392615036", false}, TextCase {"77070838", false},
        TextCase {"77070838931", false}, TextCase {"770708389X", false}));

TEST(RequisiteCheckTest, FormatsOfCodes)
{
    struct Case {
        QString (*check)(const QString &);
        const char *value;
        bool passes;
    };
    const Case cases[] = {
        {&RequisiteCheck::bik, "044525225", true},
        {&RequisiteCheck::bik, "04452522", false},
        {&RequisiteCheck::bik, "04452522A", false},
        {&RequisiteCheck::bik, "144525225", false},
        {&RequisiteCheck::kpp, "770801001", true},
        {&RequisiteCheck::kpp, "7708AB001", true},
        {&RequisiteCheck::kpp, "0", true},
        {&RequisiteCheck::kpp, "77080100", false},
        {&RequisiteCheck::kpp, "7708ab001", false},
        {&RequisiteCheck::kpp, "770801A01", false},
        {&RequisiteCheck::oktmo, "45382000", true},
        {&RequisiteCheck::oktmo, "45382000001", true},
        {&RequisiteCheck::oktmo, "0", true},
        {&RequisiteCheck::oktmo, "4538200", false},
        {&RequisiteCheck::oktmo, "453820000", false},
        {&RequisiteCheck::oktmo, "00000000", false},
        {&RequisiteCheck::kbk, "18201061201010000510", true},
        {&RequisiteCheck::kbk, "1820106120101000051", false},
        {&RequisiteCheck::kbk, "00000000000000000000", false},
        // field 22: 20 or 25 digits with the control digit, or 0
        {&RequisiteCheck::uin, "0", true},
        {&RequisiteCheck::uin, "18810177230112345676", true},
        {&RequisiteCheck::uin, "18810177230112345677", false},
        {&RequisiteCheck::uin, "28810177230112345676", false},
        {&RequisiteCheck::uin, "18810177230000000098", true}, // the second pass of weights
        {&RequisiteCheck::uin, "1881047719000123456789018", true},
        {&RequisiteCheck::uin, "1881047719000123456789019", false},
        {&RequisiteCheck::uin, "188101772301123456", false},
        {&RequisiteCheck::uin, "00000000000000000000", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.check(QString::fromLatin1(c.value)).isEmpty(), c.passes) << c.value;
}

TEST(RequisiteCheckTest, PurposeWithinTheBanksLimit)
{
    EXPECT_TRUE(RequisiteCheck::purpose(QString(210, QChar(0x0416))).isEmpty());
    EXPECT_FALSE(RequisiteCheck::purpose(QString(211, QChar(0x0416))).isEmpty());
    // paragraphs are sent as one line joined by blanks: 2 x 105 + 1 is over
    const QString two = QString(105, QLatin1Char('a')) + QLatin1Char('\n') + QString(105, QLatin1Char('b'));
    EXPECT_FALSE(RequisiteCheck::purpose(OrderCheck::purposeLine(two)).isEmpty());
}

TEST(RequisiteCheckTest, TaxPeriod)
{
    for (const char *good : {"0", "МС.03.2025", "КВ.04.2025", "ПЛ.02.2025", "ГД.00.2025", "28.04.2025", "12345678"})
        EXPECT_TRUE(OrderCheck::taxPeriod(QString::fromUtf8(good)).isEmpty()) << good;
    for (const char *bad : {"МС.13.2025", "КВ.05.2025", "ГД.01.2025", "ПЛ.00.2025", "31.02.2025", "2025", "XX.01.2025"})
        EXPECT_FALSE(OrderCheck::taxPeriod(QString::fromUtf8(bad)).isEmpty()) << bad;
}

kv::docs::OrderParty party(const char *inn, const char *kpp, const char *bik, const char *ks)
{
    kv::docs::OrderParty p;
    p.name = QStringLiteral("Организация");
    p.inn = QString::fromLatin1(inn);
    p.kpp = QString::fromLatin1(kpp);
    p.bik = QString::fromLatin1(bik);
    p.ks = QString::fromLatin1(ks);
    return p;
}

QStringList fieldsOf(const kv::docs::CheckNotes &notes)
{
    QStringList out;
    for (const auto &n : notes)
        out << n.field;
    return out;
}

TEST(OrderCheckTest, SingleTaxPaymentFilledInOneStepPassesEveryCheck)
{
    const auto payer = party("7707123458", "770701001", "044525225", "30101810400000000225");
    const auto payee = party("7727406020", "770801001", "017003983", "40102810445370000059");
    kv::storage::PaymentOrder o;
    o.rsPlat = QStringLiteral("40702810938000012345");
    o.rsPol = kv::docs::SingleTaxPayment::kPayeeAccount;
    o.purpose = QStringLiteral("Единый налоговый платеж");
    kv::docs::SingleTaxPayment::fill(o, payer.inn);
    EXPECT_EQ(o.status, QStringLiteral("01"));
    EXPECT_EQ(o.ocher, QStringLiteral("5"));
    const auto notes = OrderCheck::check(o, payer, payee);
    EXPECT_TRUE(notes.empty()) << fieldsOf(notes).join(QLatin1Char(',')).toStdString() << " "
                               << (notes.empty() ? std::string() : notes.front().text.toStdString());

    kv::docs::SingleTaxPayment::fill(o, QStringLiteral("500100732259"));
    EXPECT_EQ(o.status, QStringLiteral("01")) << "an entrepreneur pays the single tax payment with status 01";
}

TEST(OrderCheckTest, BudgetPaymentWithMissingFieldsIsWarnedFieldByField)
{
    const auto payer = party("7707123458", "", "044525225", "30101810400000000225");
    const auto payee = party("7727406020", "770801001", "044525225", "30101810400000000225");
    kv::storage::PaymentOrder o;
    o.status = QStringLiteral("01");
    o.rsPlat = QStringLiteral("40702810938000012345");
    o.rsPol = QStringLiteral("40702810938000012345");
    o.p6 = QStringLiteral("ТП");
    const QStringList fields = fieldsOf(OrderCheck::check(o, payer, payee));
    for (const char *f : {"P4", "P5", "P7", "P8", "P9", "CODE", "PAYER", "RS_POL", "PAYEE"})
        EXPECT_TRUE(fields.contains(QLatin1String(f))) << f;
    EXPECT_FALSE(fields.contains(QLatin1String("P6")));

    o.status.clear(); // the same order to a supplier: none of the budget rules
    EXPECT_TRUE(OrderCheck::check(o, payer, payee).empty());
}

// Each of the things a bank rejects an order for is named alone; an order
// with all of them is not rejected.
TEST(OrderCheckTest, RejectionsNameWhatTheBankWouldRefuse)
{
    kv::storage::PaymentOrder whole;
    whole.sum = 500;
    whole.orgPol = 4;
    whole.namePol = QStringLiteral("ООО \"Канцторг\"");
    whole.bankPol = 5;
    whole.rsPol = QStringLiteral("40702810802000034512");
    whole.purpose = QStringLiteral("Оплата по счету № 17");
    EXPECT_TRUE(OrderCheck::rejections(whole).empty());

    struct Case {
        const char *field, *text;
        void (*spoil)(kv::storage::PaymentOrder &);
    };
    const Case cases[] = {
        {"SUM", "Сумма не больше нуля", [](kv::storage::PaymentOrder &o) { o.sum = 0; }},
        {"SUM", "Сумма не больше нуля", [](kv::storage::PaymentOrder &o) { o.sum = -1; }},
        {"PAYEE", "Не указан получатель",
            [](kv::storage::PaymentOrder &o) {
                o.orgPol = 0;
                o.namePol = QStringLiteral("  ");
            }},
        {"BANK_POL", "Не указан банк получателя", [](kv::storage::PaymentOrder &o) { o.bankPol = 0; }},
        {"RS_POL", "Не указан счет получателя", [](kv::storage::PaymentOrder &o) { o.rsPol.clear(); }},
        {"WHAT", "Не указано назначение платежа",
            [](kv::storage::PaymentOrder &o) { o.purpose = QStringLiteral("\n \n"); }},
    };
    for (const Case &c : cases) {
        kv::storage::PaymentOrder o = whole;
        c.spoil(o);
        const auto notes = OrderCheck::rejections(o);
        ASSERT_EQ(notes.size(), 1u) << c.text;
        EXPECT_EQ(notes[0].field, QLatin1String(c.field));
        EXPECT_EQ(notes[0].text, QString::fromUtf8(c.text));
    }
}

} // namespace
