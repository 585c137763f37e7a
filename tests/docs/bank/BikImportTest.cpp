// The BIK directory into SPR_BANK on the delivered root, from a small
// ED807 document made here after the published schema: banks added with
// the next codes, changes updated, banks gone from the directory marked and
// kept, a second run changing nothing; the ZIP, the declared encoding and
// damaged documents.
#include "BikImport.h"
#include "BankTestSupport.h"
#include "BikDirectory.h"
#include "CodePage.h"
#include "ExchangeError.h"

using kv::bank::BikDirectory;
using kv::bank::BikImport;
using kv::bank::ExchangeError;

namespace {

// Three banks of the delivered data set (one renamed and with an address
// now), the treasury division and one bank new to the table.
QString ed807Text(const QString &encoding)
{
    // %1 is filled with the encoding the declaration names, so the same text can be encoded as
    // Windows-1251 or UTF-8. The five entries are an existing bank whose name, address and index
    // differ from the table, an unchanged bank, a treasury division with two accounts, a bank with
    // DateOut, and a new bank whose first account has status ACDL.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n"
        "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" EDDate=\"2025-03-10\" EDAuthor=\"4583001999\" "
        "CreationReason=\"FCBD\" CreationDateTime=\"2025-03-10T00:00:00Z\" InfoTypeCode=\"FIRR\" "
        "BusinessDay=\"2025-03-10\" DirectoryVersion=\"1\">\n"
        "<BICDirectoryEntry BIC=\"044525225\">\n"
        " <ParticipantInfo NameP=\"ПАО Сбербанк\" RegN=\"1481\" CntrCd=\"RU\" Rgn=\"45\" Ind=\"117997\" Tnp=\"г\" "
        "Nnp=\"Москва\" Adr=\"ул. Вавилова, 19\" DateIn=\"1991-06-20\" PtType=\"20\" Srvcs=\"5\" XchType=\"1\" "
        "UID=\"4525225000\" ParticipantStatus=\"PSAC\"/>\n"
        " <Accounts Account=\"30101810400000000225\" RegulationAccountType=\"CRSA\" CK=\"41\" "
        "AccountCBRBIC=\"044525000\" DateIn=\"1991-06-20\" AccountStatus=\"ACAC\"/>\n"
        "</BICDirectoryEntry>\n"
        "<BICDirectoryEntry BIC=\"044525974\">\n"
        " <ParticipantInfo NameP=\"АО &quot;ТБАНК&quot;\" Tnp=\"г\" Nnp=\"Москва\" ParticipantStatus=\"PSAC\"/>\n"
        " <Accounts Account=\"30101810145250000974\" RegulationAccountType=\"CRSA\" AccountStatus=\"ACAC\"/>\n"
        "</BICDirectoryEntry>\n"
        "<BICDirectoryEntry BIC=\"017003983\">\n"
        " <ParticipantInfo NameP=\"ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области\" Tnp=\"г\" Nnp=\"Тула\"/>\n"
        " <Accounts Account=\"03100643000000018500\" RegulationAccountType=\"TRSA\" AccountStatus=\"ACAC\"/>\n"
        " <Accounts Account=\"40102810445370000059\" RegulationAccountType=\"UTRA\" AccountStatus=\"ACAC\"/>\n"
        "</BICDirectoryEntry>\n"
        "<BICDirectoryEntry BIC=\"044525593\">\n"
        " <ParticipantInfo NameP=\"АО &quot;АЛЬФА-БАНК&quot;\" Tnp=\"г\" Nnp=\"Москва\" DateOut=\"2025-03-01\"/>\n"
        "</BICDirectoryEntry>\n"
        "<BICDirectoryEntry BIC=\"045209884\">\n"
        " <ParticipantInfo NameP=\"ОМСКОЕ ОТДЕЛЕНИЕ N 8634 ПАО СБЕРБАНК\" Ind=\"644024\" Tnp=\"г\" Nnp=\"Омск\" "
        "Adr=\"ул. Партизанская, 2\"/>\n"
        " <Accounts Account=\"30101810900000000673\" RegulationAccountType=\"CRSA\" AccountStatus=\"ACDL\"/>\n"
        " <Accounts Account=\"30101810900000000674\" RegulationAccountType=\"CRSA\" AccountStatus=\"ACAC\"/>\n"
        "</BICDirectoryEntry>\n"
        "</ED807>\n")
        .arg(encoding);
}

QByteArray ed807Bytes()
{
    // Encoded through the project's code page so that the bytes match the windows-1251 declaration
    // inside them.
    const std::string s = kv::dbf::CodePage::cp1251().encode(ed807Text(QStringLiteral("windows-1251")));
    return QByteArray(s.data(), qsizetype(s.size()));
}

// One SPR_BANK row as read back. The texts are trimmed because DBF character fields are padded to
// their width.
struct Bank {
    int code = 0;
    QString name, ks, address, index;
    QDate out;
};

// Seeks the BIK through the bn4 index. A BIK not found gives code 0 and empty fields.
Bank bankByBik(kv::storage::TDMform &dm, const QString &bik)
{
    kv::dbf::Table t;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_BANK"), QStringLiteral("bn4"), t);
    Bank b;
    if (!t.seek(bik))
        return b;
    b.code = int(t.integer(QStringLiteral("COD")));
    b.name = t.text(QStringLiteral("NAME")).trimmed();
    b.ks = t.text(QStringLiteral("KS")).trimmed();
    b.address = t.text(QStringLiteral("ADDRES")).trimmed();
    b.index = t.text(QStringLiteral("INDEX")).trimmed();
    b.out = t.date(QStringLiteral("DAT_OUT"));
    return b;
}

// GoogleTest builds this fixture anew for each test, so each test gets its own OrdersRoot object.
class BikImportTest : public ::testing::Test {
protected:
    kvtest::OrdersRoot root;
};

TEST_F(BikImportTest, AddsUpdatesMarksAndIsIdempotent)
{
    auto &dm = *root.dm;
    // The directory date is what the import later writes as DAT_OUT of banks gone from the
    // directory.
    const BikDirectory dir = BikDirectory::read(ed807Bytes());
    EXPECT_EQ(dir.date, QDate(2025, 3, 10));
    ASSERT_EQ(dir.entries.size(), 5u);

    // plan only compares; the stored upper-case name checked below shows that nothing was written.
    const BikImport::Plan plan = BikImport::plan(dm, dir);
    ASSERT_EQ(plan.added.size(), 1u);
    // The new bank's first account, with status ACDL, is passed over, so its KS is the second,
    // open account.
    EXPECT_EQ(plan.added[0].entry.ks, QStringLiteral("30101810900000000674")) << "the closed account is skipped";
    ASSERT_EQ(plan.updated.size(), 1u);
    EXPECT_EQ(plan.updated[0].entry.bik, QStringLiteral("044525225"));
    EXPECT_EQ(plan.updated[0].what,
        (QStringList {QStringLiteral("наименование"), QStringLiteral("адрес"), QStringLiteral("индекс")}));
    EXPECT_EQ(plan.unchanged, 2); // T-Bank and the treasury
    // 29 = the 32 delivered banks less the three entries still working. The entry with DateOut
    // counts as removed, not as unchanged.
    EXPECT_EQ(plan.removed.size(), 32u - 3u) << "every delivered bank but the three listed as working";
    EXPECT_EQ(bankByBik(dm, QStringLiteral("044525225")).name, QStringLiteral("ПАО СБЕРБАНК"))
        << "the plan writes nothing";

    BikImport::apply(dm, plan);
    const Bank sber = bankByBik(dm, QStringLiteral("044525225"));
    // An updated bank keeps its code 1.
    EXPECT_EQ(sber.code, 1);
    EXPECT_EQ(sber.name, QStringLiteral("ПАО Сбербанк"));
    EXPECT_EQ(sber.address, QStringLiteral("ул. Вавилова, 19"));
    EXPECT_EQ(sber.index, QStringLiteral("117997"));
    EXPECT_FALSE(sber.out.isValid());
    const Bank added = bankByBik(dm, QStringLiteral("045209884"));
    // The added bank takes the next code after the 32 delivered rows.
    EXPECT_EQ(added.code, 33);
    EXPECT_EQ(added.name, QStringLiteral("ОМСКОЕ ОТДЕЛЕНИЕ N 8634 ПАО СБЕРБАНК"));
    const Bank alfa = bankByBik(dm, QStringLiteral("044525593"));
    // A bank gone from the directory keeps its row and code 5, and gets the directory date as
    // DAT_OUT.
    EXPECT_EQ(alfa.code, 5) << "a bank out of the directory stays";
    EXPECT_EQ(alfa.out, QDate(2025, 3, 10));
    // For the treasury division, KS takes the UTRA account, not the TRSA account listed before it.
    EXPECT_EQ(bankByBik(dm, QStringLiteral("017003983")).ks, QStringLiteral("40102810445370000059"));

    // A second plan over the same directory finds nothing to do. The marked bank counts as
    // unchanged now that it already carries its date.
    const BikImport::Plan again = BikImport::plan(dm, dir);
    EXPECT_TRUE(again.empty()) << BikImport::summary(again).toStdString();
    EXPECT_EQ(again.unchanged, 3 + 1 + 1); // the working three, the new one, the Alfa marked
}

TEST_F(BikImportTest, ZipUtf8AndKvbankGiveTheSamePlan)
{
    auto &dm = *root.dm;
    // The XML file holds Windows-1251 bytes and is deflated into a ZIP by Python's zipfile, so
    // read must unpack the archive itself.
    const QString xml = root.path(QStringLiteral("TXT/20250310_ED807_full.xml"));
    kvtest::writeAll(xml, ed807Bytes());
    const QString zip = root.path(QStringLiteral("TXT/20250310ED01OSBR.zip"));
    int code = -1;
    kvtest::run("cd " + kvtest::quote(root.path(QStringLiteral("TXT")))
            + " && /usr/bin/python3 -c \"import zipfile; "
              "zipfile.ZipFile('20250310ED01OSBR.zip','w',zipfile.ZIP_DEFLATED).write('20250310_ED807_full.xml')\"",
        &code);
    ASSERT_EQ(code, 0);
    const BikImport::Plan zipped = BikImport::plan(dm, BikDirectory::read(kvtest::readAll(zip)));
    EXPECT_EQ(zipped.added.size(), 1u);
    EXPECT_EQ(zipped.updated.size(), 1u);
    // With a UTF-8 declaration the name reads back the same, which shows the declared encoding is
    // honoured rather than Windows-1251 assumed.
    const BikImport::Plan utf8 = BikImport::plan(dm, BikDirectory::read(ed807Text(QStringLiteral("UTF-8")).toUtf8()));
    ASSERT_EQ(utf8.updated.size(), 1u);
    EXPECT_EQ(utf8.updated[0].entry.name, QStringLiteral("ПАО Сбербанк"));

    // kvbank bik applies the plan to the same root and prints the counts. 29 removed matches the
    // plan above.
    const std::string said
        = kvtest::kvbank("bik --root " + kvtest::quote(root.path()) + " " + kvtest::quote(zip), &code);
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("Добавлено: 1, изменено: 1, исключено: 29"), std::string::npos) << said;
    // dm sees the row the tool added, with code 33.
    EXPECT_EQ(bankByBik(dm, QStringLiteral("045209884")).code, 33);
    // Running the plain XML after the ZIP changes nothing; every count, the returned banks
    // included, is zero.
    const std::string twice
        = kvtest::kvbank("bik --root " + kvtest::quote(root.path()) + " " + kvtest::quote(xml), &code);
    EXPECT_NE(twice.find("Добавлено: 0, изменено: 0, исключено: 0, возвращено: 0"), std::string::npos) << twice;
}

TEST_F(BikImportTest, DamagedOrForeignDocumentsNameTheLineAndChangeNothing)
{
    struct Case {
        QByteArray bytes;
        const char *expected;
    };
    QByteArray cut = ed807Bytes();
    cut.truncate(cut.indexOf("<BICDirectoryEntry BIC=\"017003983\">") + 20);
    QByteArray badBik = ed807Bytes();
    badBik.replace("BIC=\"044525974\"", "BIC=\"04452597\"");
    // The other cases are a different ED document type, named in the message; bytes that start
    // like a ZIP archive but are not one; and empty input.
    const Case cases[] = {
        {cut, "строка 11"},
        {badBik, "строка 7"},
        {"<?xml version=\"1.0\"?>\n<ED101 xmlns=\"urn:cbr-ru:ed:v2.0\"/>", "ED101"},
        {"PK\x03\x04garbage", "ZIP"},
        {"", "пуст"},
    };
    // Every case must throw ExchangeError; reaching ADD_FAILURE means read accepted the bytes.
    for (const Case &c : cases) {
        try {
            BikDirectory::read(c.bytes);
            ADD_FAILURE() << "read: " << c.expected;
        } catch (const ExchangeError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << e.message().toStdString();
        }
    }
    const QString path = root.path(QStringLiteral("TXT/bad.xml"));
    kvtest::writeAll(path, cut);
    int code = -1;
    // kvbank exits with 1 on the cut document. The stored name keeps its delivered upper case, so
    // nothing was written.
    kvtest::kvbank("bik --root " + kvtest::quote(root.path()) + " " + kvtest::quote(path), &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(bankByBik(*root.dm, QStringLiteral("044525225")).name, QStringLiteral("ПАО СБЕРБАНК"));
}

} // namespace
