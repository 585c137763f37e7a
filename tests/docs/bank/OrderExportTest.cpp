// Export of orders to the bank on the delivered root: a tax payment and a
// supplier payment written, read back by our reader with every field, the
// bytes checked, and the same through kvbank.
#include "OrderExport.h"
#include "BankTestSupport.h"
#include "ExchangeError.h"
#include "ExchangeText.h"

using kv::bank::ExchangeFile;
using kv::bank::ExchangeText;
using kv::bank::OrderExport;

namespace {

class OrderExportTest : public ::testing::Test {
protected:
    // Orders 11 and 12 are in March and 13 in April, all of payer 1. A second 12 of organisation 4
    // on the same date makes selection filter by organisation, not by number alone.
    void SetUp() override
    {
        root.addOrder(kvtest::taxOrder(*root.dm, 11, QDate(2025, 3, 3)));
        root.addOrder(kvtest::supplierOrder(12, QDate(2025, 3, 4), 120));
        root.addOrder(kvtest::supplierOrder(13, QDate(2025, 4, 1), 50)); // outside March
        root.addOrder(12, QDate(2025, 3, 4), 4, 99); // another payer's number 12
    }
    kvtest::OrdersRoot root;
};

// The read-back check compares every section of the written file: a value
// that would come back different (a key with "=" splits otherwise, a line
// that reads as a section's end) stops the export, wherever it stands.
TEST(OrderExportCheck, ValuesThatChangeWhenReadBackAreRefused)
{
    // Builds one payment section with a number and one extra key and value.
    const auto document = [](const QString &key, const QString &value) {
        kv::bank::ExchangeSection s;
        s.kind = QStringLiteral("Платежное поручение");
        s.add(QStringLiteral("Номер"), QStringLiteral("1"));
        s.add(key, value);
        return s;
    };
    ExchangeFile good;
    good.header.add(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    for (int i = 0; i < 3; ++i)
        good.documents.push_back(document(QStringLiteral("Сумма"), QStringLiteral("10.00")));
    // The unchanged three-document file encodes, so each case below fails only because of its
    // single change.
    EXPECT_NO_THROW(OrderExport::encode(good));

    struct Case {
        const char *what;
        ExchangeFile file;
    };
    std::vector<Case> cases;
    // The key with "=" is placed in the first and in the last document, so the check must cover
    // every section.
    for (size_t at : {size_t(0), size_t(2)}) {
        ExchangeFile f = good;
        f.documents[at] = document(QStringLiteral("Назначение=Платежа"), QStringLiteral("x"));
        cases.push_back({at == 0 ? "key with = in the first document" : "key with = in the last document", f});
    }
    ExchangeFile header = good;
    header.header.add(QStringLiteral("Отправитель=1"), QStringLiteral("x"));
    cases.push_back({"key with = in the header", header});
    ExchangeFile split = good;
    // Written straight into values, a key that reads as a section end reaches encode exactly as
    // given.
    split.documents[1].values.emplace_back(QStringLiteral("КонецДокумента"), QString());
    cases.push_back({"a line that ends the section early", split});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(OrderExport::encode(c.file), kv::bank::ExchangeError);
    }
}

TEST_F(OrderExportTest, TaxAndSupplierPaymentsRoundTripWithEveryField)
{
    auto &dm = *root.dm;
    // Organisation 1, no numbers and the March interval: order 13 in April and organisation 4's
    // order fall outside.
    const auto orders = OrderExport::select(dm, {1, {}, QDate(2025, 3, 1), QDate(2025, 3, 31)});
    ASSERT_EQ(orders.size(), 2u);
    // A fixed creation time keeps the built header the same on every run.
    const QDateTime created(QDate(2025, 3, 31), QTime(10, 5, 0));
    const ExchangeFile file = OrderExport::build(dm, orders, QDate(2025, 3, 1), QDate(2025, 3, 31), created);
    const QByteArray bytes = OrderExport::encode(file);
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

    const ExchangeFile back = ExchangeText::read(bytes);
    EXPECT_EQ(back.header.value(QStringLiteral("ВерсияФормата")), QStringLiteral("1.03"));
    EXPECT_EQ(back.header.value(QStringLiteral("Кодировка")), QStringLiteral("Windows"));
    EXPECT_EQ(back.header.value(QStringLiteral("ДатаНачала")), QStringLiteral("01.03.2025"));
    EXPECT_EQ(back.header.value(QStringLiteral("ДатаКонца")), QStringLiteral("31.03.2025"));
    EXPECT_EQ(back.header.value(QStringLiteral("РасчСчет")), QStringLiteral("40702810938000012345"));
    ASSERT_EQ(back.documents.size(), 2u);

    const auto &tax = back.documents[0];
    // The sum 1234.5 is written with two decimals. The two-line purpose becomes one line joined by
    // a space. Empty budget indicators are written as "0". The recipient values are those the tax
    // fill in taxOrder set.
    const std::pair<const char *, const char *> taxValues[] = {
        {"Номер", "11"},
        {"Дата", "03.03.2025"},
        {"Сумма", "1234.50"},
        {"ПлательщикСчет", "40702810938000012345"},
        {"ПлательщикИНН", "7707123458"},
        {"ПлательщикКПП", "770701001"},
        {"ПлательщикБИК", "044525225"},
        {"ПлательщикКорсчет", "30101810400000000225"},
        {"ПлательщикБанк1", "ПАО СБЕРБАНК"},
        {"ПлательщикБанк2", "г. Москва"},
        {"ПолучательСчет", "03100643000000018500"},
        {"ПолучательИНН", "7727406020"},
        {"ПолучательКПП", "770801001"},
        {"ПолучательБИК", "017003983"},
        {"ПолучательКорсчет", "40102810445370000059"},
        {"Получатель1", "Казначейство России (ФНС России)"},
        {"ВидОплаты", "01"},
        {"Очередность", "5"},
        {"Код", "0"},
        {"СтатусСоставителя", "01"},
        {"ПоказательКБК", "18201061201010000510"},
        {"ОКАТО", "0"},
        {"ПоказательОснования", "0"},
        {"ПоказательПериода", "0"},
        {"ПоказательНомера", "0"},
        {"ПоказательДаты", "0"},
        {"НазначениеПлатежа", "Единый налоговый платеж НДС не облагается"},
    };
    for (const auto &[key, value] : taxValues)
        EXPECT_EQ(tax.value(QString::fromUtf8(key)), QString::fromUtf8(value)) << key;

    const auto &supplier = back.documents[1];
    EXPECT_EQ(supplier.value(QStringLiteral("Номер")), QStringLiteral("12"));
    EXPECT_EQ(supplier.value(QStringLiteral("Сумма")), QStringLiteral("120.00"));
    EXPECT_EQ(supplier.value(QStringLiteral("Получатель1")), QStringLiteral("ООО \"Канцторг\""));
    EXPECT_EQ(supplier.value(QStringLiteral("ПолучательИНН")), QStringLiteral("7718976539"));
    // This BIK is the bank with code 5, the bankPol that supplierOrder sets.
    EXPECT_EQ(supplier.value(QStringLiteral("ПолучательБИК")), QStringLiteral("044525593"));
    EXPECT_FALSE(supplier.has(QStringLiteral("СтатусСоставителя"))) << "no budget fields for a supplier";
    EXPECT_FALSE(supplier.has(QStringLiteral("ПоказательКБК")));
    // what was built is what was read
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(back.documents[i].values, file.documents[i].values);
}

TEST_F(OrderExportTest, KvbankExportsByNumbersOrInterval)
{
    const QString out = root.path(QStringLiteral("TXT/out.txt"));
    int code = -1;
    // --numbers picks orders of organisation 1 only, and they come out in number order.
    std::string said = kvtest::kvbank(
        "export --root " + kvtest::quote(root.path()) + " --org 1 --numbers 12,13 " + kvtest::quote(out), &code);
    ASSERT_EQ(code, 0) << said;
    ExchangeFile file = ExchangeText::read(kvtest::readAll(out));
    ASSERT_EQ(file.documents.size(), 2u);
    EXPECT_EQ(file.documents[0].value(QStringLiteral("Номер")), QStringLiteral("12"));
    EXPECT_EQ(file.documents[0].value(QStringLiteral("Сумма")), QStringLiteral("120.00"))
        << "organisation 4's 12 left out";
    EXPECT_EQ(file.documents[1].value(QStringLiteral("Номер")), QStringLiteral("13"));

    // The March interval gives 11 and 12; 13 is dated April.
    said = kvtest::kvbank("export --root " + kvtest::quote(root.path()) + " --org 1 --from 01.03.2025 --to 31.03.2025 "
            + kvtest::quote(out),
        &code);
    ASSERT_EQ(code, 0) << said;
    file = ExchangeText::read(kvtest::readAll(out));
    ASSERT_EQ(file.documents.size(), 2u);
    EXPECT_EQ(file.documents[0].value(QStringLiteral("Номер")), QStringLiteral("11"));

    // No order of organisation 1 has number 99, so the tool exits with 1. Giving neither numbers
    // nor an interval is a usage error, exit code 2.
    said = kvtest::kvbank(
        "export --root " + kvtest::quote(root.path()) + " --org 1 --numbers 99 " + kvtest::quote(out), &code);
    EXPECT_EQ(code, 1) << said;
    said = kvtest::kvbank("export --root " + kvtest::quote(root.path()) + " --org 1 " + kvtest::quote(out), &code);
    EXPECT_EQ(code, 2) << "neither numbers nor an interval";
}

// An order a bank would reject stops the whole export with the reason; a
// VAT amount that disagrees with the sum is a warning, and the file is
// written.
TEST_F(OrderExportTest, KvbankRefusesAnOrderTheBankWouldReject)
{
    const QString out = root.path(QStringLiteral("TXT/out.txt"));
    // Order 14 has a zero sum and an empty purpose. Both reasons are reported, valid order 12 is
    // not mentioned, and no file is created.
    kv::storage::PaymentOrder empty = kvtest::supplierOrder(14, QDate(2025, 3, 5), 0);
    empty.purpose.clear();
    root.addOrder(empty);
    int code = -1;
    std::string said = kvtest::kvbank(
        "export --root " + kvtest::quote(root.path()) + " --org 1 --numbers 12,14 " + kvtest::quote(out), &code);
    EXPECT_EQ(code, 1) << said;
    EXPECT_NE(said.find("Банк не примет поручение № 14 от 05.03.2025: Сумма не больше нуля"), std::string::npos)
        << said;
    EXPECT_NE(said.find("№ 14 от 05.03.2025: Не указано назначение платежа"), std::string::npos) << said;
    EXPECT_EQ(said.find("№ 12 "), std::string::npos) << said;
    EXPECT_FALSE(QFile::exists(out));

    // Order 15 keeps the purpose built for 120.00, so its VAT text disagrees with 500.00. That is
    // only a warning: exit 0 and the file written.
    kv::storage::PaymentOrder stale = kvtest::supplierOrder(15, QDate(2025, 3, 5), 500);
    root.addOrder(stale); // its purpose says 20.00 of VAT, as for 120.00
    said = kvtest::kvbank(
        "export --root " + kvtest::quote(root.path()) + " --org 1 --numbers 15 " + kvtest::quote(out), &code);
    EXPECT_EQ(code, 0) << said;
    EXPECT_NE(said.find("НДС в назначении платежа 20.00 не соответствует сумме 500.00"), std::string::npos) << said;
    EXPECT_TRUE(QFile::exists(out));
}

// The export written order by order gives the very bytes of the file built
// whole and checked whole, with the orders of one day in number order
// whatever order they were stored in; an order refused at the end of the
// walk leaves the earlier file as it was.
TEST_F(OrderExportTest, StreamedFileEqualsTheFileBuiltWhole)
{
    auto &dm = *root.dm;
    // Stored after 12 with the same date, order 10 must still come out before 12. Order 11, dated
    // 3 March, stays first.
    root.addOrder(kvtest::supplierOrder(10, QDate(2025, 3, 4), 75)); // stored after 12, dated the same day
    const OrderExport::Selection march {1, {}, QDate(2025, 3, 1), QDate(2025, 3, 31)};
    const QDateTime created(QDate(2025, 3, 31), QTime(10, 5, 0));
    const QString out = root.path(QStringLiteral("TXT/out.txt"));
    // write streams order by order and returns the count, 3. Its bytes must equal those encoded
    // from the whole built file.
    EXPECT_EQ(OrderExport::write(dm, OrderExport::interval(dm, march), {}, {}, created, out), 3u);
    const QByteArray whole
        = OrderExport::encode(OrderExport::build(dm, OrderExport::select(dm, march), {}, {}, created));
    EXPECT_EQ(kvtest::readAll(out), whole);
    const ExchangeFile back = ExchangeText::read(whole);
    ASSERT_EQ(back.documents.size(), 3u);
    EXPECT_EQ(back.documents[1].value(QStringLiteral("Номер")), QStringLiteral("10"));
    EXPECT_EQ(back.documents[2].value(QStringLiteral("Номер")), QStringLiteral("12"));

    // An order on 30 March with a character outside Windows-1251 is met at the end of the walk.
    // The exception must leave the earlier file byte for byte.
    auto bad = kvtest::supplierOrder(20, QDate(2025, 3, 30), 10);
    bad.purpose = QStringLiteral("Оплата ═");
    root.addOrder(bad);
    EXPECT_THROW(
        OrderExport::write(dm, OrderExport::interval(dm, march), {}, {}, created, out), kv::bank::ExchangeError);
    EXPECT_EQ(kvtest::readAll(out), whole);
    // An interval with no orders returns 0 and also leaves the existing file untouched rather than
    // emptying it.
    EXPECT_EQ(OrderExport::write(
                  dm, OrderExport::interval(dm, {1, {}, QDate(2024, 1, 1), QDate(2024, 1, 31)}), {}, {}, created, out),
        0u);
    EXPECT_EQ(kvtest::readAll(out), whole);
}

TEST_F(OrderExportTest, TextOutsideWindows1251LeavesTheEarlierFileWhole)
{
    auto o = kvtest::supplierOrder(20, QDate(2025, 5, 5), 10);
    o.purpose = QStringLiteral("Оплата ═"); // the tables' code page has it, Windows-1251 has not
    root.addOrder(o);
    const QString out = root.path(QStringLiteral("TXT/out.txt"));
    // The file's earlier content must survive the refused export.
    kvtest::writeAll(out, "earlier");
    int code = -1;
    const std::string said = kvtest::kvbank(
        "export --root " + kvtest::quote(root.path()) + " --org 1 --numbers 20 " + kvtest::quote(out), &code);
    EXPECT_EQ(code, 1);
    // The message names the order number and the key whose text could not be encoded.
    EXPECT_NE(said.find("№ 20"), std::string::npos) << said;
    EXPECT_NE(said.find("НазначениеПлатежа"), std::string::npos) << said;
    EXPECT_EQ(kvtest::readAll(out), QByteArray("earlier"));
}

} // namespace
