// The exchange with the bank through its windows on the delivered data:
// the BIK directory asked before it is written (and left alone when the
// question is declined), a statement's report window with its incoming
// payment, and the order editor's warnings at the fields before storing.
#include "AppTestSupport.h"
#include "BankCommands.h"
#include "OrderExport.h"
#include "PaymentOrderRecord.h"
#include "ShellDocsHost.h"
#include "TForm1.h"
#include "TFormPP.h"
#include "TFormStatement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using kv::app::BankCommands;

namespace {

// Each instance builds a fresh data root in its own scratch directory with the kvdbf tool, opens
// all tables and registers the module for message balloons. dm is declared after dir, so it is
// destroyed first and the tables close before the directory goes.
struct Delivered {
    kvtest::ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
    Delivered()
    {
        int code = 0;
        // A non-zero exit code means the root was not built and the rest of the test works on
        // missing tables.
        kvtest::run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + kvtest::quote(dir.path()) + " 2>&1", &code);
        EXPECT_EQ(code, 0);
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        dm->OpenAll();
        kv::common::MessageContext::setDataModule(dm.get());
    }
    // The destructor clears the registration before dm is destroyed, so no balloon reaches a freed
    // module.
    ~Delivered() { kv::common::MessageContext::setDataModule(nullptr); }

    QString bankName(const QString &bik)
    {
        kv::dbf::Table t;
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_BANK"), QStringLiteral("bn4"), t);
        // Returns an empty string when the BIK is not found through the bn4 index, which the first
        // import test relies on.
        return t.seek(bik) ? t.text(QStringLiteral("NAME")).trimmed() : QString();
    }
};

// A directory file with a single entry, so a successful import reports one added bank.
const char kDirectory[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" EDDate=\"2025-03-10\" InfoTypeCode=\"SIRR\">\n"
      "<BICDirectoryEntry BIC=\"045209884\"><ParticipantInfo NameP=\"ОМСКОЕ ОТДЕЛЕНИЕ N 8634 ПАО СБЕРБАНК\" "
      "Tnp=\"г\" Nnp=\"Омск\"/><Accounts Account=\"30101810900000000673\" RegulationAccountType=\"CRSA\"/>"
      "</BICDirectoryEntry>\n</ED807>\n";

TEST(BankWindows, BikImportWritesOnlyAfterYes)
{
    Delivered root;
    const QString path = root.dir.path(QStringLiteral("ed807.xml"));
    kvtest::writeAll(path, kDirectory);
    QWidget anchor;
    {
        kvtest::BalloonAnswerer no(Qt::Key_Escape);
        // Declining the question makes importBik return false. The one balloon shown is that
        // question, which already reports the count to add.
        EXPECT_FALSE(BankCommands::importBik(&anchor, *root.dm, path));
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(no.texts[0].contains(QStringLiteral("Добавлено: 1"))) << no.texts[0].toStdString();
    }
    // Nothing was written after the refusal.
    EXPECT_TRUE(root.bankName(QStringLiteral("045209884")).isEmpty());
    {
        kvtest::BalloonAnswerer yes;
        EXPECT_TRUE(BankCommands::importBik(&anchor, *root.dm, path));
    }
    EXPECT_EQ(root.bankName(QStringLiteral("045209884")), QStringLiteral("ОМСКОЕ ОТДЕЛЕНИЕ N 8634 ПАО СБЕРБАНК"));
    {
        kvtest::BalloonAnswerer answer;
        // A malformed file fails before any question. Its single balloon names the position of the
        // error, and the test looks for "строка 1" in it.
        kvtest::writeAll(path, "<ED807><BICDirectoryEntry BIC=\"1\"/></ED807>");
        EXPECT_FALSE(BankCommands::importBik(&anchor, *root.dm, path));
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("строка 1"))) << answer.texts[0].toStdString();
    }
}

TEST(BankWindows, StatementReportListsIncomingAndMarksTheOrder)
{
    Delivered root;
    auto &dm = *root.dm;
    // The order is stored through PaymentOrderRecord, and its exported form becomes the outgoing
    // document of the statement.
    kv::storage::PaymentOrder o;
    o.num = 7;
    o.dat = QDate(2025, 3, 4);
    o.sum = 120;
    o.orgPlat = 1;
    o.bankPlat = 1;
    o.rsPlat = QStringLiteral("40702810938000012345");
    o.orgPol = 4;
    o.bankPol = 5;
    o.rsPol = QStringLiteral("40702810802000034512");
    o.purpose = QStringLiteral("Оплата по счету № 17");
    kv::dbf::Table pp;
    dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), pp);
    const uint32_t recNo = kv::storage::PaymentOrderRecord::store(pp, o, 0);

    auto file = kv::bank::OrderExport::build(
        dm, kv::bank::OrderExport::records(dm, {recNo}), {}, {}, QDateTime::currentDateTime());
    // The written-off date put here is what the import must copy into the stored record's
    // DAT_EXEC.
    file.documents[0].add(QStringLiteral("ДатаСписано"), QStringLiteral("05.03.2025"));
    // The incoming payment swaps the order's accounts: its payer account is the order's payee
    // account and its recipient is the order's payer account. So it lists as incoming and leaves
    // nothing unmatched.
    kv::bank::ExchangeSection in;
    in.kind = QStringLiteral("Платежное поручение");
    in.add(QStringLiteral("Номер"), QStringLiteral("88"));
    in.add(QStringLiteral("Дата"), QStringLiteral("05.03.2025"));
    in.add(QStringLiteral("Сумма"), QStringLiteral("300.00"));
    in.add(QStringLiteral("ПлательщикСчет"), QStringLiteral("40702810802000034512"));
    in.add(QStringLiteral("Плательщик1"), QStringLiteral("ООО \"Канцторг\""));
    in.add(QStringLiteral("ПолучательСчет"), QStringLiteral("40702810938000012345"));
    file.documents.push_back(in);
    const QString path = root.dir.path(QStringLiteral("statement.txt"));
    kvtest::writeAll(path, kv::bank::OrderExport::encode(file));

    QWidget anchor;
    // A non-null result is the report window. Its summary must report one order marked as
    // executed.
    kv::app::TFormStatement *report = BankCommands::importStatement(&anchor, dm, 1, path);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->summary().contains(QStringLiteral("отмечено исполненными: 1")))
        << report->summary().toStdString();
    ASSERT_EQ(report->incomingTable()->rowCount(), 1);
    // Column 3 holds the sum and column 4 the payer name.
    EXPECT_EQ(report->incomingTable()->item(0, 3)->text(), QStringLiteral("300.00"));
    EXPECT_EQ(report->incomingTable()->item(0, 4)->text(), QStringLiteral("ООО \"Канцторг\""));
    EXPECT_EQ(report->unmatchedTable()->rowCount(), 0);
    // The record is re-read only after the report window is closed.
    report->close();
    // go moves the table back to the stored record number, so DAT_EXEC is read from that order.
    pp.go(recNo);
    EXPECT_EQ(pp.date(QStringLiteral("DAT_EXEC")), QDate(2025, 3, 5));
}

TEST(BankWindows, OrderEditorWarnsAtTheFieldsAndStoresAnyway)
{
    Delivered root;
    kv::app::TForm1 main(*root.dm);
    main.show();
    // Own organisation 1 must be set before the card opens; the editor's filled-in defaults
    // checked below come from it.
    main.SetOwnOrganisation(1);
    main.docsHost().openCard(kv::storage::DocKind::Orders, 1, 0, kv::docs::CardMode::New);
    QApplication::processEvents();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    auto *editor = qobject_cast<kv::docs::TFormPP *>(main.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(editor, nullptr);
    {
        kvtest::BalloonAnswerer answer;
        // Clicking SbEnp must raise no balloon. Its effect shows in the KBK, recipient account and
        // payer status fields checked next.
        editor->findChild<QToolButton *>(QStringLiteral("SbEnp"))->click();
        EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("KBK"))->text(), QStringLiteral("18201061201010000510"));
    EXPECT_EQ(
        editor->findChild<QComboBox *>(QStringLiteral("RsPol"))->currentText(), QStringLiteral("03100643000000018500"));
    EXPECT_EQ(editor->findChild<QComboBox *>(QStringLiteral("StatPlat"))->currentText(), QStringLiteral("01"));
    editor->findChild<QLineEdit *>(QStringLiteral("EditSum"))->setText(QStringLiteral("100"));
    // This payer account and period value are set so that storing raises the control-key and
    // tax-period warnings the assertions look for.
    editor->findChild<QComboBox *>(QStringLiteral("RsPlat"))->setCurrentText(QStringLiteral("40702810938000012346"));
    editor->findChild<QLineEdit *>(QStringLiteral("Edit107"))->setText(QStringLiteral("МС.13.2025"));
    // The answerer is created only after the edits, so its texts hold just what storing shows. It
    // accepts the question, which is how the order gets stored.
    kvtest::BalloonAnswerer answer;
    editor->storeAndClose();
    QApplication::processEvents();
    // One question lists every warning; "Да" stores the order.
    ASSERT_EQ(answer.texts.size(), 1) << answer.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("контрольный ключ"))) << answer.texts[0].toStdString();
    EXPECT_TRUE(answer.texts[0].contains(QStringLiteral("Налоговый период"))) << answer.texts[0].toStdString();
    kv::dbf::Table pp;
    // An empty index tag opens PP without an index, so visibleCount counts the records present.
    root.dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QString(), pp);
    EXPECT_EQ(pp.visibleCount(), 1u) << "stored after the warnings";
}

} // namespace
