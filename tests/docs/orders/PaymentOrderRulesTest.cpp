// The rules of payment orders on a root built from the delivered data set:
// numbering, new and copied orders, the purpose fields, the VAT phrase,
// the lock and delete checks, picks and the store of typed values.
#include "PaymentOrderRules.h"
#include "DbfError.h"
#include "OrderInput.h"
#include "OrderSettings.h"
#include "OrdersTestSupport.h"
#include "PurposeText.h"
#include "VatPhrase.h"

using kv::docs::OrderInput;
using kv::docs::OrderSettings;
using kv::docs::PaymentOrderRules;
using kv::docs::VatPhrase;
using kv::storage::PaymentOrder;
using kv::storage::PaymentOrderRecord;
using kv::storage::PurposeText;

namespace {

// `today` is taken when the test runs, so tests that use it work on the real current date and
// year.
class PaymentOrderRulesTest : public ::testing::Test {
protected:
    kvtest::OrdersRoot root;
    QDate today = QDate::currentDate();
};

TEST_F(PaymentOrderRulesTest, NumbersRunPerOrganisationAndYear)
{
    // Numbering looks only at organisation 1's orders of 2010: the highest number there is 12,
    // even though 7 has the later date, so the next is 13. The 250 from 2009 does not count.
    // Organisation 4 continues from its own 40, and organisation 5, which has no orders, starts at
    // 1.
    root.addOrder(250, QDate(2009, 12, 31));
    root.addOrder(7, QDate(2010, 3, 5));
    root.addOrder(12, QDate(2010, 1, 2)); // a higher number with an earlier date
    root.addOrder(40, QDate(2010, 6, 1), 4); // another own organisation
    auto &dm = *root.dm;
    EXPECT_EQ(PaymentOrderRules::nextNumber(dm, 1, 2010), 13);
    EXPECT_EQ(PaymentOrderRules::nextNumber(dm, 1, 2011), 1); // the year's first, whatever 2009 reached
    EXPECT_EQ(PaymentOrderRules::nextNumber(dm, 4, 2010), 41);
    EXPECT_EQ(PaymentOrderRules::nextNumber(dm, 5, 2010), 1);
}

TEST_F(PaymentOrderRulesTest, NewOrderTakesSettingsAndThePayersFirstAccount)
{
    // Both settings are written to the settings record before OrderSettings::read, so the new
    // order sees them as fl1 and noTwo.
    root.setSetting(QStringLiteral("FKOP1"), true);
    root.setSetting(QStringLiteral("NOTWO"), true);
    root.addOrder(3, today);
    const PaymentOrder o = PaymentOrderRules::newOrder(*root.dm, OrderSettings::read(*root.dm), 1, today);
    // The order dated today, numbered 3, makes this the year's fourth. The bank and account are
    // the first account on payer 1's card in the delivered data.
    EXPECT_EQ(o.num, 4);
    EXPECT_EQ(o.dat, today);
    EXPECT_EQ(o.orgPlat, 1);
    EXPECT_EQ(o.bankPlat, 1);
    EXPECT_EQ(o.rsPlat, QStringLiteral("40702810938000012345"));
    EXPECT_EQ(o.vidPl, QStringLiteral("Электронно"));
    EXPECT_EQ(o.vop, QStringLiteral("01"));
    EXPECT_EQ(o.ocher, QStringLiteral("5"));
    EXPECT_TRUE(o.fl1);
    EXPECT_FALSE(o.fl2);
    EXPECT_FALSE(o.noStamp);
    EXPECT_TRUE(o.noTwo);
    EXPECT_EQ(o.orgPol, 0);
    EXPECT_EQ(o.sum, 0);
}

TEST_F(PaymentOrderRulesTest, NewOrderOfAPayerWithoutCardStillGetsANumber)
{
    // A payer code with no card still gets a number, here 1. Bank and account stay empty rather
    // than failing.
    const PaymentOrder o = PaymentOrderRules::newOrder(*root.dm, OrderSettings::read(*root.dm), 777, today);
    EXPECT_EQ(o.num, 1);
    EXPECT_EQ(o.bankPlat, 0);
    EXPECT_TRUE(o.rsPlat.isEmpty());
}

TEST_F(PaymentOrderRulesTest, CopyOfLastYearsOrderGetsThisYearsNumberAndToday)
{
    // The source is dated last year, so the copy's number comes from this year's orders: after
    // order 2 it is 3, not 99 + 1.
    const QDate lastYear(today.year() - 1, 11, 20);
    root.addOrder(2, today);
    PaymentOrder source;
    source.num = 99;
    source.dat = lastYear;
    source.orgPlat = 1;
    source.sum = 1500.5;
    source.ok = true;
    source.purpose = QStringLiteral("Оплата\nпо счету 5");
    const uint32_t rec = root.addOrder(source);

    // The source is read back from the table, so the copy starts from what was stored, and copyOf
    // is expected to leave the stored record untouched.
    const PaymentOrder copy = PaymentOrderRules::copyOf(*root.dm, root.readOrder(rec), 1, today);
    EXPECT_EQ(copy.num, 3);
    EXPECT_EQ(copy.dat, today);
    EXPECT_TRUE(copy.ok) << "the executed mark is copied";
    EXPECT_EQ(copy.sum, 1500.5);
    EXPECT_EQ(copy.purpose, source.purpose);
    EXPECT_EQ(root.readOrder(rec).num, 99) << "the source stays as it was";
}

TEST_F(PaymentOrderRulesTest, PurposeKeepsFiveParagraphsOf120Characters)
{
    // Spaces around the whole text are trimmed ("  1" becomes "1"). The 150-character paragraph is
    // cut to 120, and only the first five paragraphs are kept, so "6" and "7" fall away.
    const QString long150(150, QLatin1Char('x'));
    const PurposeText::Fields f
        = PurposeText::split(QStringLiteral("  1\n") + long150 + QStringLiteral("\n3\n4\n5\n6\n7  "));
    EXPECT_EQ(f[0], QStringLiteral("1"));
    EXPECT_EQ(f[1], QString(120, QLatin1Char('x')));
    EXPECT_EQ(f[4], QStringLiteral("5"));

    // The editor's paragraph separator counts as a line break.
    EXPECT_EQ(PurposeText::split(QStringLiteral("a\u2029b"))[1], QStringLiteral("b"));

    // Stored and read back, an empty paragraph closes up.
    PaymentOrder o;
    o.num = 1;
    o.dat = today;
    o.orgPlat = 1;
    o.purpose = QStringLiteral("Первый\n\nТретий");
    EXPECT_EQ(root.readOrder(root.addOrder(o)).purpose, QStringLiteral("Первый\nТретий"));
    o.purpose = QStringLiteral("1\n2\n3\n4\n5\n6\n7");
    // Seven paragraphs stored come back as the first five.
    EXPECT_EQ(root.readOrder(root.addOrder(o)).purpose, QStringLiteral("1\n2\n3\n4\n5"));
}

TEST(VatPhraseTest, ChoicesFollowTheRate)
{
    struct Case {
        double rate;
        const char *setting;
        QStringList expected;
    };
    // A positive rate gives the two phrases that state VAT. A rate of 0 with an empty setting
    // gives the two "no VAT" phrases. A non-zero setting replaces them: it is split at ';', each
    // part is trimmed, and empty parts are dropped, as " А ; Б ;" shows for rate -5.
    const Case cases[] = {
        {18, "", {QStringLiteral("НДС"), QStringLiteral("Сумму и НДС")}},
        {0, "", {QStringLiteral("Без НДС"), QStringLiteral("НДС не предусмотрен")}},
        {0, "Без налога (НДС)", {QStringLiteral("Без налога (НДС)")}},
        {-5, " А ; Б ;", {QStringLiteral("А"), QStringLiteral("Б")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VatPhrase::choices(c.rate, QString::fromUtf8(c.setting)), c.expected) << c.setting;
}

TEST(VatPhraseTest, PhraseHoldsTheContainedVatRoundedToKopecks)
{
    const QStringList withVat = VatPhrase::choices(18, QString());
    struct Case {
        double sum, rate;
        int choice;
        const char *expected;
    };
    // The phrase holds the VAT contained in the sum, sum × rate / (100 + rate): 1000 × 20 / 120 =
    // 166.666… gives 166.67; 1000 × 18 / 118 = 152.54; 1000 × 18.5 / 118.5 = 156.12. The rate is
    // printed without trailing zeros. Choice 1 puts the sum in front of the VAT.
    const Case cases[] = {
        {1000, 20, 0, "НДС (20%) = 166.67"}, {1000, 18, 1, "Сумма = 1000.00, НДС (18%) = 152.54"},
        {1000, 18.5, 0, "НДС (18.5%) = 156.12"}, {118, 18, 0, "НДС (18%) = 18.00"},
        {0, 18, 0, "НДС (18%) = "}, // a zero VAT is written empty
        {0.03, 20, 0, "НДС (20%) = 0.01"}, // 0.005 rounds away from zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(VatPhrase::compose(c.sum, c.rate, c.choice, withVat), QString::fromUtf8(c.expected))
            << c.sum << " " << c.rate;
    const QStringList none = VatPhrase::choices(0, QString());
    // Among the "no VAT" choices, choice 1 is the phrase itself, with no amount.
    EXPECT_EQ(VatPhrase::compose(1000, 0, 1, none), QStringLiteral("НДС не предусмотрен"));
}

// The phrase the editor composed follows a new sum or rate, wherever it
// stands in the purpose; a phrase of the user's own wording stays.
TEST(VatPhraseTest, ComposedPhraseFollowsTheSumAndRate)
{
    struct Case {
        const char *what, *purpose;
        double oldSum, oldRate, newSum, newRate;
        const char *expected;
    };
    // A phrase is replaced only where it matches what compose gives for the old values. For
    // example, 12345.67 × 22 / 122 = 2226.27 matches, and 500 × 22 / 122 becomes 90.16; 610 at 10%
    // becomes 55.45. A rate dropped to 0 gives the first "no VAT" choice. The "в т.ч." paragraph
    // stays even though its amount matches. A paragraph of 100.00 fits neither value and stays.
    const Case cases[] = {
        {"last paragraph", "Оплата по счету 5\nНДС (22%) = 2226.27", 12345.67, 22, 500, 22,
            "Оплата по счету 5\nНДС (22%) = 90.16"},
        {"with the sum", "Сумма = 1220.00, НДС (22%) = 220.00\nпо договору", 1220, 22, 610, 10,
            "Сумма = 610.00, НДС (10%) = 55.45\nпо договору"},
        {"rate dropped to none", "Оплата\nНДС (22%) = 220.00", 1220, 22, 1220, 0, "Оплата\nБез НДС"},
        {"none stays none", "Оплата\nНДС не предусмотрен", 1220, 0, 100, 0, "Оплата\nНДС не предусмотрен"},
        {"written by hand", "Оплата, в т.ч. НДС (22%) = 2226.27", 12345.67, 22, 500, 22,
            "Оплата, в т.ч. НДС (22%) = 2226.27"},
        {"composed for other values", "НДС (22%) = 100.00", 12345.67, 22, 500, 22, "НДС (22%) = 100.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VatPhrase::recompose(QString::fromUtf8(c.purpose), c.oldSum, c.oldRate, c.newSum, c.newRate, {}),
            QString::fromUtf8(c.expected))
            << c.what;
}

TEST(VatPhraseTest, AmountInThePurposeIsCheckedAgainstTheSumAndRate)
{
    struct Case {
        const char *purpose;
        double sum, rate;
        const char *says; // beginning of the warning, empty when none
    };
    // 500 × 22 / 122 = 90.16, so the last case's VAT fits the order. The mismatch reported is the
    // stated sum of 1220.00. When the rate is wrong, the rate is reported, not the amount.
    const Case cases[] = {
        {"Оплата\nНДС (22%) = 2226.27", 12345.67, 22, ""},
        {"Оплата, в т.ч. НДС (20%) = 20-00", 120, 0, ""},
        {"Сумма = 1220.00, НДС (22%) = 220.00", 1220, 22, ""},
        {"Без НДС", 500, 0, ""},
        {"Оплата\nНДС (22%) = 2226.27", 500, 22,
            "НДС в назначении платежа 2226.27 не соответствует сумме 500.00 по "
            "ставке 22%: должно быть 90.16"},
        {"НДС (20%) = 83.33", 500, 22, "В назначении платежа НДС по ставке 20%, а ставка поручения 22%"},
        {"Сумма = 1220.00, НДС (22%) = 90.16", 500, 22, "В назначении платежа сумма 1220.00, а сумма поручения 500.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VatPhrase::mismatch(QString::fromUtf8(c.purpose), c.sum, c.rate), QString::fromUtf8(c.says))
            << c.purpose;
}

TEST_F(PaymentOrderRulesTest, LockAndDeleteChecks)
{
    const QDate stop(2024, 3, 31);
    // A date equal to the stop-edit date is locked; only a later date is free. An invalid stop
    // date locks nothing.
    EXPECT_TRUE(PaymentOrderRules::isLocked(stop, stop));
    EXPECT_FALSE(PaymentOrderRules::isLocked(stop.addDays(1), stop));
    EXPECT_FALSE(PaymentOrderRules::isLocked(stop, QDate())) << "no stop-edit date locks nothing";

    const QString locked = QStringLiteral("Нельзя удалять документ, поскольку установлен запрет редактирования!");
    const QString executed = QStringLiteral("Нельзя удалять проведенный документ!");
    // An order both locked and executed is refused with the lock message, because the lock is
    // checked first.
    EXPECT_EQ(PaymentOrderRules::deleteRefusal(stop, true, stop), locked) << "the lock is reported first";
    EXPECT_EQ(PaymentOrderRules::deleteRefusal(stop.addDays(1), true, stop), executed);
    EXPECT_EQ(PaymentOrderRules::deleteRefusal(stop.addDays(1), false, stop), QString());

    // The journal's entry point reads the stop-edit date from the settings.
    root.setSetting(QStringLiteral("STOPEDIT"), stop);
    // Dated February 1, on or before the stored stop date of March 31, the order must be refused
    // as locked when the check reads the date from the settings.
    const uint32_t rec = root.addOrder(15, QDate(2024, 2, 1));
    kv::dbf::Table pp;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
    pp.go(rec);
    EXPECT_EQ(PaymentOrderRules::deleteRefusal(*root.dm, pp), locked);
    // The question breaks its two lines with "\r" and writes the date as dd.MM.yyyy.
    EXPECT_EQ(PaymentOrderRules::deleteQuestion(pp),
        QStringLiteral("Платежное поручение № 15 от 01.02.2024 будет удалено.\rПодтвердите удаление !"));
}

TEST_F(PaymentOrderRulesTest, PicksFillBankAndAccounts)
{
    // Organisation 5 keeps accounts at bank 6 in RS1 and RS3, at bank 8 in RS2.
    const PaymentOrderRules::Payee payee = PaymentOrderRules::payeePick(*root.dm, 5);
    // The bank is the bank of RS1, and the list holds only the accounts at that bank, RS1 then
    // RS3, with the first one chosen. The VAT rate is expected to be 22.
    EXPECT_EQ(payee.bank.bank, 6);
    EXPECT_EQ(payee.bank.list,
        (QStringList {QStringLiteral("40702810500000056789"), QStringLiteral("40702810900000056790")}));
    EXPECT_EQ(payee.bank.chosen, QStringLiteral("40702810500000056789"));
    EXPECT_EQ(payee.nds, 22);
    EXPECT_TRUE(payee.name.startsWith(QStringLiteral("Акционерное общество")));

    const auto other = PaymentOrderRules::bankPick(*root.dm, 5, 8);
    EXPECT_EQ(other.list, QStringList {QStringLiteral("40702810000000012390")});
    // For a bank where the organisation keeps no account, nothing is chosen.
    EXPECT_TRUE(PaymentOrderRules::bankPick(*root.dm, 5, 1).chosen.isEmpty()) << "no account at that bank";

    // An unknown code gives an empty pick: no name, bank 0, no accounts.
    const PaymentOrderRules::Payee unknown = PaymentOrderRules::payeePick(*root.dm, 4242);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_EQ(unknown.bank.bank, 0);
    EXPECT_TRUE(unknown.bank.list.isEmpty());
}

TEST_F(PaymentOrderRulesTest, StoreWritesEveryFieldTrimmedAndChangesInPlace)
{
    PaymentOrder o;
    o.num = 10;
    o.dat = QDate(2024, 5, 6);
    o.sum = 1234.56;
    o.nds = 22;
    o.vidPl = QStringLiteral("  Срочно ");
    o.status = QStringLiteral("01");
    o.orgPlat = 1;
    o.bankPlat = 2;
    o.rsPlat = QStringLiteral("40702810810000234567");
    o.namePol = QString(170, QLatin1Char('N'));
    o.orgPol = 4;
    o.p4 = QStringLiteral("18201061201010000510 ");
    o.p9 = QStringLiteral("не дата");
    o.fl2 = o.noStamp = o.ok = true;
    o.insNds = 1;
    const uint32_t rec = root.addOrder(o);
    PaymentOrder back = root.readOrder(rec);
    // Text is trimmed on store: vidPl loses its spaces, and p4 loses its trailing space. namePol's
    // 170 characters are cut to 160. p9 is kept as typed even though it is not a date.
    EXPECT_EQ(back.vidPl, QStringLiteral("Срочно"));
    EXPECT_EQ(back.namePol, QString(160, QLatin1Char('N'))) << "cut to the field";
    EXPECT_EQ(back.p4, QStringLiteral("18201061201010000510"));
    EXPECT_EQ(back.p9, QStringLiteral("не дата"));
    EXPECT_DOUBLE_EQ(back.sum, 1234.56);
    EXPECT_TRUE(back.fl2 && back.noStamp && back.ok);
    EXPECT_EQ(back.insNds, 1);

    back.sum = 10;
    kv::dbf::Table pp;
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
    // A nonzero record number rewrites that record: the same number comes back, and the table
    // still holds one order.
    EXPECT_EQ(PaymentOrderRecord::store(pp, back, rec), rec);
    pp.close();
    EXPECT_EQ(root.readOrder(rec).sum, 10);
    EXPECT_EQ(root.orderCount(), 1u);
}

TEST_F(PaymentOrderRulesTest, ANumberTheFieldCannotTakeWritesNothing)
{
    PaymentOrder o;
    o.num = 1;
    o.dat = today;
    o.orgPlat = 1;
    o.sum = 1e12; // wider than N 12,2
    // The throw must leave PP without a half-written record, so the count stays 0.
    EXPECT_THROW(root.addOrder(o), kv::dbf::DbfError);
    EXPECT_EQ(root.orderCount(), 0u);
}

TEST(OrderInputTest, ReadsWhatTheUserTyped)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    };
    // Spaces and a comma decimal are accepted ("1 234,5"), as are a trailing '%' and a trailing
    // point. An empty text reads as 0. Two points, a letter, a minus sign, a lone point, or ten
    // digits with 9 as the second argument are refused.
    const Case amounts[] = {
        {"", true, 0},
        {"1000", true, 1000},
        {"1 234,5", true, 1234.5},
        {"12.%", true, 12},
        {"18.00%", true, 18},
        {",5", true, 0.5},
        {"1.2.3", false, 0},
        {"12a", false, 0},
        {"-5", false, 0},
        {"1234567890", false, 0},
        {".", false, 0},
    };
    for (const Case &c : amounts) {
        // Starting at -1 shows whether a successful read really wrote the value.
        double v = -1;
        QString error;
        EXPECT_EQ(OrderInput::readAmount(QString::fromUtf8(c.text), 9, QStringLiteral("Сумма"), v, error), c.ok)
            << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else
            EXPECT_TRUE(error.startsWith(QStringLiteral("Сумма"))) << error.toStdString();
    }

    QDate d;
    QString error;
    // February 29 is accepted in a leap year, while February 30 is refused with the fixed message.
    // An empty mask of spaces and dots is refused too.
    EXPECT_TRUE(OrderInput::readDate(QStringLiteral("29.02.2024"), d, error));
    EXPECT_EQ(d, QDate(2024, 2, 29));
    EXPECT_FALSE(OrderInput::readDate(QStringLiteral("30.02.2024"), d, error));
    EXPECT_EQ(error, QStringLiteral("Дата задана неверно !!!"));
    EXPECT_FALSE(OrderInput::readDate(QStringLiteral("  .  .    "), d, error));

    qint64 n = 0;
    // Leading spaces are skipped. Eleven digits are refused.
    EXPECT_TRUE(OrderInput::readNumber(QStringLiteral("  42"), n, error));
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(OrderInput::readNumber(QStringLiteral("12345678901"), n, error));
}

} // namespace
