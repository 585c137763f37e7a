// Import of a bank statement on the delivered root: exactly the orders
// found by number, date, sum and accounts are marked executed, the
// incoming payments are listed, a second run changes nothing and a
// statement of someone else's orders says so.
#include "StatementImport.h"
#include "BankTestSupport.h"
#include "ExchangeError.h"
#include "ExchangeText.h"
#include "OrderExport.h"

using kv::bank::ExchangeFile;
using kv::bank::ExchangeSection;
using kv::bank::ExchangeText;
using kv::bank::StatementImport;

namespace {

class StatementImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &dm = *root.dm;
        tax = root.addOrder(kvtest::taxOrder(dm, 11, QDate(2025, 3, 3)));
        paper = root.addOrder(kvtest::supplierOrder(12, QDate(2025, 3, 4), 120));
        pens = root.addOrder(kvtest::supplierOrder(13, QDate(2025, 3, 4), 75.3));
        unsent = root.addOrder(kvtest::supplierOrder(14, QDate(2025, 3, 5), 10));
        other = root.addOrder(12, QDate(2025, 3, 4), 4, 120); // another payer, same number, date and sum
    }

    // What the bank sends back: our orders 11, 12 and 13 as written out
    // (13 with another sum), and one payment to us.
    ExchangeFile statement()
    {
        auto &dm = *root.dm;
        const auto orders = kv::bank::OrderExport::select(dm, {1, {11, 12, 13}, {}, {}});
        ExchangeFile file = kv::bank::OrderExport::build(dm, orders, {}, {}, QDateTime::currentDateTime());
        for (ExchangeSection &doc : file.documents)
            doc.add(QStringLiteral("ДатаСписано"), QStringLiteral("06.03.2025"));
        for (auto &[key, value] : file.documents[2].values)
            if (key == QStringLiteral("Сумма"))
                value = QStringLiteral("75.31");
        ExchangeSection in;
        in.kind = QStringLiteral("Платежное поручение");
        in.add(QStringLiteral("Номер"), QStringLiteral("501"));
        in.add(QStringLiteral("Дата"), QStringLiteral("05.03.2025"));
        in.add(QStringLiteral("Сумма"), QStringLiteral("5000"));
        in.add(QStringLiteral("ПлательщикСчет"), QStringLiteral("40702810802000034512"));
        in.add(QStringLiteral("Плательщик1"), QStringLiteral("ООО \"Канцторг\""));
        in.add(QStringLiteral("ПлательщикИНН"), QStringLiteral("7718976539"));
        in.add(QStringLiteral("ПолучательСчет"), QStringLiteral("40702810938000012345"));
        in.add(QStringLiteral("ДатаПоступило"), QStringLiteral("06.03.2025"));
        in.add(QStringLiteral("НазначениеПлатежа"), QStringLiteral("Возврат переплаты"));
        file.documents.push_back(in);
        ExchangeSection account;
        account.kind = QStringLiteral("РасчСчет");
        account.add(QStringLiteral("РасчСчет"), QStringLiteral("40702810938000012345"));
        file.accounts.push_back(account);
        return file;
    }

    kvtest::OrdersRoot root;
    uint32_t tax = 0, paper = 0, pens = 0, unsent = 0, other = 0;
};

TEST_F(StatementImportTest, MarksExactlyTheMatchingOrdersAndListsIncoming)
{
    auto &dm = *root.dm;
    const ExchangeFile file = ExchangeText::read(ExchangeText::write(statement()));
    const StatementImport::Plan plan = StatementImport::plan(dm, 1, file);
    EXPECT_EQ(plan.entries, 4);
    ASSERT_EQ(plan.matches.size(), 2u);
    ASSERT_EQ(plan.incoming.size(), 1u);
    EXPECT_EQ(plan.incoming[0].kopecks, 500000);
    EXPECT_EQ(plan.incoming[0].payerInn, QStringLiteral("7718976539"));
    EXPECT_EQ(plan.incoming[0].received, QDate(2025, 3, 6));
    ASSERT_EQ(plan.unmatched.size(), 1u);
    EXPECT_EQ(plan.unmatched[0].value(QStringLiteral("Номер")), QStringLiteral("13"));
    EXPECT_TRUE(StatementImport::nothingMatched(plan).isEmpty());
    EXPECT_FALSE(kvtest::executedOn(dm, tax).isValid()) << "planning writes nothing";

    EXPECT_EQ(StatementImport::apply(dm, plan), 2);
    EXPECT_EQ(kvtest::executedOn(dm, tax), QDate(2025, 3, 6));
    EXPECT_EQ(kvtest::executedOn(dm, paper), QDate(2025, 3, 6));
    for (uint32_t untouched : {pens, unsent, other})
        EXPECT_FALSE(kvtest::executedOn(dm, untouched).isValid()) << untouched;
    EXPECT_FALSE(root.readOrder(tax).ok) << "the user's own mark is left alone";

    const StatementImport::Plan again = StatementImport::plan(dm, 1, file);
    ASSERT_EQ(again.matches.size(), 2u);
    EXPECT_TRUE(again.matches[0].alreadyMarked && again.matches[1].alreadyMarked);
    EXPECT_EQ(StatementImport::apply(dm, again), 0);
}

TEST_F(StatementImportTest, KvbankSaysWhenNothingMatchesAndRefusesDamage)
{
    const QString file = root.path(QStringLiteral("TXT/statement.txt"));
    ExchangeFile foreign = statement();
    for (ExchangeSection &doc : foreign.documents)
        for (auto &[key, value] : doc.values)
            if (key == QStringLiteral("Номер"))
                value = QStringLiteral("900");
    kvtest::writeAll(file, ExchangeText::write(foreign));
    int code = -1;
    std::string said
        = kvtest::kvbank("statement --root " + kvtest::quote(root.path()) + " --org 1 " + kvtest::quote(file), &code);
    EXPECT_EQ(code, 3) << said;
    EXPECT_NE(said.find("не найдено ни одного"), std::string::npos) << said;
    EXPECT_NE(said.find("Поступление: № 900"), std::string::npos) << said;

    QByteArray damaged = ExchangeText::write(statement());
    damaged.chop(damaged.size() - damaged.lastIndexOf("\r\n", damaged.size() - 3) - 2); // no end line
    kvtest::writeAll(file, damaged);
    said = kvtest::kvbank("statement --root " + kvtest::quote(root.path()) + " --org 1 " + kvtest::quote(file), &code);
    EXPECT_EQ(code, 1) << said;
    EXPECT_NE(said.find("строка"), std::string::npos) << said;

    kvtest::writeAll(file, ExchangeText::write(statement()));
    said = kvtest::kvbank("statement --root " + kvtest::quote(root.path()) + " --org 1 " + kvtest::quote(file), &code);
    EXPECT_EQ(code, 0) << said;
    EXPECT_NE(said.find("Отмечено исполненными: 2"), std::string::npos) << said;
    EXPECT_EQ(kvtest::executedOn(*root.dm, paper), QDate(2025, 3, 6));
}

} // namespace
