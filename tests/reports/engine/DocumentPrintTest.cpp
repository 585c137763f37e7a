// The print path of single documents and the report window's walk over
// many: the form found by key, copies per sheet and per month, the
// interval, the messages when a form or template is missing or wrong, and
// the delivered payment order form filled from real orders.
#include "DocumentPrint.h"
#include "ReportFixture.h"

#include "ComposedPages.h"
#include "PrintLayout.h"
#include "TableCatalog.h"
#include <QTextBlock>

using namespace kvtest;
using kv::reports::DocumentPrint;
using kv::reports::DocumentPrintOptions;
using kv::reports::DocumentPrintResult;

namespace {

// Sheets of a document: one plus every block or table that starts a page.
int sheetsOf(QTextDocument &doc)
{
    // Drives DocumentPrint and the report walk through ReportFixture. form() writes a one-line RTF
    // template and adds a DOC definition carrying the system key the PP kind is looked up by; its
    // extra map overrides any column. addTaxOrder() appends one fully filled order to the PP
    // table. print() supplies own organisation 1 when none is given and hands the rest to
    // DocumentPrint. Each test checks the result's status and message and, when printing succeeds,
    // the document's plain text. Some tests also check the sheet count from sheetsOf, the interval
    // stored back in the definition, or the page laid out by PrintLayout.
    int sheets = 1;
    // position() > 0 skips a break before the very first block, which starts no new sheet, and the
    // policy is a flag set, so it is tested with &; blocks breaking at positions 0, 40 and 90 give
    // 1 + 2 = 3 sheets.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.position() > 0 && (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            ++sheets;
    return sheets;
}

class DocumentPrintTest : public ReportFixture {
protected:
    // A one-line template and a form of kind DOC that fills NUM and ДатНач.
    kv::reports::ReportDefinition form(
        const std::map<QString, QVariant> &extra = {}, const QString &tmpl = QStringLiteral("t.rtf"))
    {
        // Every call rewrites t.rtf; NUMF, DATF and ZERO in its text are the placeholders filled
        // by the REC fields below.
        writeAll(root + QStringLiteral("/Sablon/t.rtf"),
            "{\\rtf1\\ansi " + rtfText(QStringLiteral("Номер NUMF, нач DATF, ноль ZERO.")) + "\\par}");
        // ZAG names the template through MaskMain relative to root, and STRLIST is the copies per
        // sheet (the walk test sets 2 and expects two on a sheet).
        std::map<QString, QVariant> v
            = {{QStringLiteral("ID_OT"), QStringLiteral("DOC")}, {QStringLiteral("ID_SYSTEM"), QStringLiteral("ПЛПОР")},
                {QStringLiteral("ACTIVE"), true}, {QStringLiteral("STRLIST"), 1},
                {QStringLiteral("ZAG"), QStringLiteral("MaskMain=\"Sablon\\%1\";").arg(tmpl)},
                {QStringLiteral("REC"),
                    fieldText(QStringLiteral("Name=\"NUMF\", Type=\"N\", Len=\"5\";"), QStringLiteral("ПП->NUM"))
                        + fieldText(QStringLiteral("Name=\"DATF\", Type=\"D\", Len=\"10\";"), QStringLiteral("ДатНач"))
                        + fieldText(QStringLiteral("Name=\"ZERO\", Type=\"N\", Len=\"5\";"), QStringLiteral("0"))}};
        // Extra entries replace defaults key by key, so a test can swap REC or add PUT_DATE
        // without restating the rest.
        for (const auto &[k, value] : extra)
            v[k] = value;
        return addDefinition(v);
    }
    // A tax payment of the own organisation to the treasury, with every
    // field of the form filled.
    uint32_t addTaxOrder()
    {
        kv::dbf::Table t;
        // The table is opened under its own alias, independent of the fixture's handles.
        dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), t);
        // Values go into the appended record and are stored only when post() runs.
        t.append();
        // ORG_PLAT 1 is the organisation print() uses as own by default, so this order is the own
        // organisation's payment.
        const std::map<QString, QVariant> tax
            = {{QStringLiteral("NUM"), 15}, {QStringLiteral("DAT"), QDate(2026, 11, 28)},
                {QStringLiteral("SUM"), 154321.5}, {QStringLiteral("VID_PL"), QStringLiteral("Электронно")},
                {QStringLiteral("STATUS"), QStringLiteral("01")}, {QStringLiteral("ORG_PLAT"), 1},
                {QStringLiteral("BANK_PLAT"), 1}, {QStringLiteral("RS_PLAT"), QStringLiteral("40702810938000012345")},
                {QStringLiteral("NAME_POL"), QStringLiteral("Казначейство России (ФНС России)")},
                {QStringLiteral("ORG_POL"), 2}, {QStringLiteral("BANK_POL"), 3},
                {QStringLiteral("RS_POL"), QStringLiteral("03100643000000018500")},
                {QStringLiteral("WHAT"), QStringLiteral("Единый налоговый платеж")},
                {QStringLiteral("VOP"), QStringLiteral("01")}, {QStringLiteral("CODE"), QStringLiteral("0")},
                {QStringLiteral("OCHER"), QStringLiteral("5")},
                {QStringLiteral("P4"), QStringLiteral("18201061201010000510")},
                {QStringLiteral("P5"), QStringLiteral("45380000")}, {QStringLiteral("P6"), QStringLiteral("0")},
                {QStringLiteral("P7"), QStringLiteral("0")}};
        for (const auto &[k, v] : tax)
            t.setValue(k, v);
        t.post();
        // The new row's record number is what print() takes as the document to print.
        return t.recNo();
    }
    DocumentPrintResult print(
        const QString &kind, uint32_t record, uint32_t definition = 0, const DocumentPrintOptions &o = {})
    {
        // Zero counts as unset and becomes 1, so tests that pass no options print as organisation
        // 1.
        DocumentPrintOptions options = o;
        if (options.ownOrganisation == 0)
            options.ownOrganisation = 1;
        return DocumentPrint(*dm).print(kind, record, definition, options);
    }
};

TEST_F(DocumentPrintTest, FillsTheOrderIntoTheFormFoundByKey)
{
    addOrders({{7, QDate(2026, 3, 2), 10, QStringLiteral("А")}});
    const auto def = form();
    const DocumentPrintResult r = print(QStringLiteral("PP"), orderRecord(7), def.recNo);
    ASSERT_EQ(r.status, DocumentPrintResult::Status::Done) << r.message.toStdString();
    // A zero number leaves its placeholder empty.
    EXPECT_TRUE(r.document->toPlainText().startsWith(QStringLiteral("Номер 7, нач ")))
        << r.document->toPlainText().toStdString();
    EXPECT_TRUE(r.document->toPlainText().endsWith(QStringLiteral(", ноль .")));
    EXPECT_EQ(r.title, QStringLiteral("Проба"));
    // The result also names a file written to disk, which must exist.
    EXPECT_TRUE(QFileInfo::exists(r.file));
}

TEST_F(DocumentPrintTest, MissingFormNamesTheKind)
{
    // No definition carries the key any more.
    auto &t = dm->TableOt;
    // Blanking ID_SYSTEM on every MASSOT record, delivered forms included, leaves no form for any
    // kind, so each kind below must be refused.
    dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), t);
    for (bool ok = t.first(); ok; ok = t.next()) {
        t.edit();
        t.setText(QStringLiteral("ID_SYSTEM"), QString());
        t.post();
    }
    const struct {
        const char *kind, *message;
    } cases[] = {{"PP", "Не нахожу отчет \"Платежные поручения\""}, {"ORG", "Не нахожу отчет \"Карточка предприятия\""},
        {"BANK", "Не нахожу отчет \"Карточка банка\""}, {"KBK", "Не нахожу отчет \"Код бюджетной классификации\""}};
    // Each kind's refusal quotes that kind's own name and carries no document.
    for (const auto &c : cases) {
        const DocumentPrintResult r = print(QString::fromUtf8(c.kind), 1);
        EXPECT_EQ(r.status, DocumentPrintResult::Status::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(r.document);
    }
}

TEST_F(DocumentPrintTest, BadTemplatesPrintNothing)
{
    addOrders({{7, QDate(2026, 3, 2), 10, QStringLiteral("А")}});
    // broken.rvf has an accepted extension but unreadable content, t.doc holds valid RTF under a
    // refused extension, and absent.rtf is never written.
    writeAll(root + QStringLiteral("/Sablon/broken.rvf"), QByteArray("not a document"));
    writeAll(root + QStringLiteral("/Sablon/t.doc"), QByteArray("{\\rtf1 x}"));
    const struct {
        const char *file, *message;
    } cases[] = {{"absent.rtf", "Не нахожу шаблон документа"}, {"t.doc", "д.б. формата *.rtf или *.rvf"},
        {"broken.rvf", "не прочитан"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each case adds a fresh definition naming its template, and messages are matched as
        // substrings, so their other wording may vary.
        const auto def = form({}, QString::fromUtf8(c.file));
        const DocumentPrintResult r = print(QStringLiteral("PP"), orderRecord(7), def.recNo);
        EXPECT_EQ(r.status, DocumentPrintResult::Status::Refused);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_FALSE(r.document);
    }
}

TEST_F(DocumentPrintTest, LanguageErrorNamesTheField)
{
    addOrders({{7, QDate(2026, 3, 2), 10, QStringLiteral("А")}});
    // An expression with an unclosed call cannot be evaluated; that is Failed rather than Refused,
    // and the message names the field.
    const auto def = form({{QStringLiteral("REC"),
        fieldText(QStringLiteral("Name=\"NUMF\", Type=\"N\", Len=\"5\";"), QStringLiteral("1 / НЕТТАКОЙ("))}});
    const DocumentPrintResult r = print(QStringLiteral("PP"), orderRecord(7), def.recNo);
    EXPECT_EQ(r.status, DocumentPrintResult::Status::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Поле \"NUMF\""))) << r.message.toStdString();
}

TEST_F(DocumentPrintTest, OneCopyPerMonthOfTheAskedInterval)
{
    addOrders({{7, QDate(2026, 3, 2), 10, QStringLiteral("А")}});
    // PUT_DATE makes the print ask for an interval and MONTH turns it into one copy per calendar
    // month.
    const auto def = form({{QStringLiteral("PUT_DATE"), true}, {QStringLiteral("MONTH"), true}});
    DocumentPrintOptions o;
    // An interval from the middle of one month to the first day of the month two later touches
    // three months, so three copies, each starting on the first of its month.
    o.askInterval = [](QDate &from, QDate &to) {
        from = QDate(2026, 1, 15);
        to = QDate(2026, 3, 1);
        return true;
    };
    const DocumentPrintResult r = print(QStringLiteral("PP"), orderRecord(7), def.recNo, o);
    ASSERT_EQ(r.status, DocumentPrintResult::Status::Done) << r.message.toStdString();
    const QString text = r.document->toPlainText();
    EXPECT_EQ(r.copies, 3);
    for (const char *first : {"01.01.2026", "01.02.2026", "01.03.2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(first))) << first;
    // With STRLIST 1 each copy starts its own sheet, so three copies give three sheets.
    EXPECT_EQ(sheetsOf(*r.document), 3);
    // The interval is kept for the next print.
    const auto back = dm->reports().read(def.recNo);
    EXPECT_EQ(back->dat1, QDate(2026, 1, 1));
    EXPECT_EQ(back->dat2, QDate(2026, 3, 1));
}

TEST_F(DocumentPrintTest, CancelledIntervalPrintsNothingButKeepsTheChoice)
{
    addOrders({{7, QDate(2026, 3, 2), 10, QStringLiteral("А")}});
    const auto def = form({{QStringLiteral("PUT_DATE"), true}});
    DocumentPrintOptions o;
    // The callback changes the dates and then declines; the change is still stored though nothing
    // is printed.
    o.askInterval = [](QDate &from, QDate &to) {
        from = to = QDate(2025, 6, 1);
        return false;
    };
    const DocumentPrintResult r = print(QStringLiteral("PP"), orderRecord(7), def.recNo, o);
    EXPECT_EQ(r.status, DocumentPrintResult::Status::Cancelled);
    EXPECT_FALSE(r.document);
    EXPECT_EQ(dm->reports().read(def.recNo)->dat1, QDate(2025, 6, 1));
}

TEST_F(DocumentPrintTest, ReportWindowWalkPutsTwoCopiesOnASheet)
{
    // The seventh value of the last order sets organisation 2, so the walk as own organisation 1
    // drops it; USLOT below drops order 3.
    addOrders({{1, QDate(2026, 3, 2), 10, QStringLiteral("А")}, {2, QDate(2026, 3, 3), 20, QStringLiteral("Б")},
        {3, QDate(2026, 3, 4), 30, QStringLiteral("В")}, {4, QDate(2026, 3, 5), 40, QStringLiteral("Г")},
        {5, QDate(2026, 3, 6), 50, QStringLiteral("Д")}, {6, QDate(2026, 3, 6), 60, QStringLiteral("Е"), {}, {}, 2}});
    // FILE makes the report window walk the PP table and USLOT filters the walked records.
    const auto def = form({{QStringLiteral("STRLIST"), 2}, {QStringLiteral("FILE"), QStringLiteral("PP")},
        {QStringLiteral("USLOT"), QStringLiteral("ПП->NUM <> 3")}});
    const auto r = run(def, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, kv::reports::ReportRunResult::Status::Done) << r.message.toStdString();
    const QString text = r.document->toPlainText();
    // Orders 1, 2, 4 and 5 of the own organisation: two sheets of two.
    EXPECT_EQ(text.count(QStringLiteral("Номер")), 4);
    EXPECT_FALSE(text.contains(QStringLiteral("Номер 3,")));
    EXPECT_FALSE(text.contains(QStringLiteral("Номер 6,")));
    // Four copies at two per sheet give two sheets, with a break only before the second pair.
    EXPECT_EQ(sheetsOf(*r.document), 2);
}

TEST_F(DocumentPrintTest, WalkCanBeCancelled)
{
    addOrders({{1, QDate(2026, 3, 2), 10, QStringLiteral("А")}, {2, QDate(2026, 3, 3), 20, QStringLiteral("Б")}});
    const auto def = form({{QStringLiteral("FILE"), QStringLiteral("PP")}});
    kv::reports::ReportRunOptions o;
    int asked = 0;
    // cancelRequested is polled during the walk; answering true at the second poll stops it, and
    // the result reports Cancelled.
    o.cancelRequested = [&] { return ++asked == 2; };
    const auto r = run(def, QDate(2026, 3, 1), QDate(2026, 3, 31), o);
    EXPECT_EQ(r.status, kv::reports::ReportRunResult::Status::Cancelled);
}

// The delivered form on the two delivered kinds of payment: every value of
// the order and of its sides reaches the document.
TEST_F(DocumentPrintTest, DeliveredPaymentOrderShowsEveryValue)
{
    const uint32_t rec = addTaxOrder();
    kv::dbf::Table t;
    // This handle stays open so the same record can be edited after the first print.
    dm->OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), t);
    const DocumentPrintResult r = print(QStringLiteral("PP"), rec);
    ASSERT_EQ(r.status, DocumentPrintResult::Status::Done) << r.message.toStdString();
    const QString text = r.document->toPlainText();
    // The amount appears both in words and as roubles and kopecks joined by a dash; the remaining
    // values come from the order and from the payer, payee and bank cards.
    for (const char *value : {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 15", "0401060", "28.11.2026", "Электронно",
             "Сто пятьдесят четыре тысячи триста двадцать один рубль 50 копеек", "154321-50", "ИНН 7707123458",
             "КПП 770701001", "ООО \"Рога и копыта\"", "40702810938000012345", "ПАО СБЕРБАНК г. Москва", "044525225",
             "30101810400000000225", "ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г. Тула", "017003983",
             "40102810445370000059", "ИНН 7727406020", "КПП 770801001", "03100643000000018500",
             "Казначейство России (ФНС России)", "18201061201010000510", "45380000", "Единый налоговый платеж", "М.П."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // No placeholder is left.
    EXPECT_FALSE(text.contains(QStringLiteral("ПП_"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ПЛАТ_")));
    EXPECT_FALSE(text.contains(QStringLiteral("ПОЛ_")));
    // The delivered form's 20 mm left margin is carried in the result's page settings.
    EXPECT_EQ(r.page.leftMm, 20);

    // Whole roubles end in "=", an order without a payee card and with
    // over-long texts still prints.
    t.go(rec);
    t.edit();
    t.setNumber(QStringLiteral("SUM"), 1000);
    t.setNumber(QStringLiteral("ORG_POL"), 0);
    t.setNumber(QStringLiteral("BANK_POL"), 999);
    // A 160-character payee name and a 120-character purpose; only the purpose is checked to print
    // whole.
    t.setText(QStringLiteral("NAME_POL"), QString(160, QChar(0x0416)));
    t.setText(QStringLiteral("WHAT2"), QString(120, QLatin1Char('x')));
    t.post();
    const DocumentPrintResult whole = print(QStringLiteral("PP"), rec);
    ASSERT_EQ(whole.status, DocumentPrintResult::Status::Done) << whole.message.toStdString();
    EXPECT_TRUE(whole.document->toPlainText().contains(QStringLiteral("1000=")));
    EXPECT_TRUE(whole.document->toPlainText().contains(QStringLiteral("Одна тысяча рублей")));
    // The long purpose must appear whole, not cut short.
    EXPECT_TRUE(whole.document->toPlainText().contains(QString(120, QLatin1Char('x'))));
}

// The delivered form lies inside the margins it was drawn for: a cell's
// borders are drawn on its boundaries, not added to its width, so the
// table ends where its last cell does, at the right margin.
TEST_F(DocumentPrintTest, DeliveredPaymentOrderStaysInsideItsMargins)
{
    const DocumentPrintResult r = print(QStringLiteral("PP"), addTaxOrder());
    ASSERT_EQ(r.status, DocumentPrintResult::Status::Done) << r.message.toStdString();
    // paginate lays the document out on the result's page; only the composed form exposes borders
    // and placed texts, hence the cast.
    const auto pages = kv::reports::PrintLayout::paginate(*r.document, r.page);
    const auto *composed = dynamic_cast<const kv::reports::ComposedPages *>(pages.get());
    ASSERT_NE(composed, nullptr);
    const QRectF area = pages->textArea();
    // documentDpi divided by 25.4 turns layout pixels into millimetres, for the failure messages
    // and the 2 mm tolerance below.
    const double pixelsPerMm = kv::reports::PrintLayout::documentDpi() / 25.4;
    double right = 0;
    for (const auto &rule : composed->page(0).borders) {
        // One pixel of slack on each side absorbs rounding of border positions.
        EXPECT_GE(rule.rect.left(), area.left() - 1) << rule.rect.left() / pixelsPerMm << " mm";
        EXPECT_LE(rule.rect.right(), area.right() + 1)
            << (rule.rect.right() - area.right()) / pixelsPerMm << " mm past the margin";
        right = std::max(right, rule.rect.right());
    }
    // Each placed paragraph's right end, origin plus width, must also lie within the text area.
    for (const auto &placed : composed->page(0).texts)
        EXPECT_LE(placed.origin.x() + composed->paragraph(placed.paragraph).width, area.right() + 1)
            << composed->paragraph(placed.paragraph).text.toStdString();
    // The table still reaches the margin: nothing was shrunk to fit.
    EXPECT_GT(right, area.right() - 2 * pixelsPerMm);
}

TEST_F(DocumentPrintTest, DeliveredCardsPrint)
{
    const struct {
        const char *kind;
        int code;
        const char *value;
    } cases[] = {{"ORG", 1, "7707123458"}, {"BANK", 1, "044525225"}, {"KBK", 1, "18201061201010000510"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // For card kinds the record argument is the card's code.
        const DocumentPrintResult r = print(QString::fromUtf8(c.kind), uint32_t(c.code));
        ASSERT_EQ(r.status, DocumentPrintResult::Status::Done) << r.message.toStdString();
        EXPECT_TRUE(r.document->toPlainText().contains(QString::fromUtf8(c.value)));
        // No name placeholder of the card may be left unfilled.
        EXPECT_FALSE(r.document->toPlainText().contains(QStringLiteral("_НАИМ")));
    }
}

} // namespace
