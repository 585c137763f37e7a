// Report runs and prints keep their state to themselves: the period, the
// own organisation, the work areas and the lists of the language. Two runs
// and a print started inside a third one's walk give the same documents
// as each run alone.
#include "DocumentPrint.h"
#include "ReportFixture.h"

#include <QTextDocument>

using namespace kvtest;
using kv::reports::DocumentPrint;
using kv::reports::DocumentPrintOptions;
using kv::reports::DocumentPrintResult;
using kv::reports::ReportDefinition;
using kv::reports::ReportRun;
using kv::reports::ReportRunOptions;
using kv::reports::ReportRunResult;

namespace {

// A run's fields: the walked order, the own organisation, the period's
// start, whether the payer is ticked, and a running count the algorithm
// keeps in a result matrix.
const QString kFields = fieldText(QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"6\";"), QStringLiteral("ПП->NUM"))
    + fieldText(QStringLiteral("Name=\"Сумма\", Type=\"N\", Len=\"12\", Dec=\"2\";"), QStringLiteral("ПП.SUM"))
    + fieldText(QStringLiteral("Name=\"Своя\", Type=\"C\", Len=\"40\";"), QStringLiteral("SELFNAME(.T.)"))
    + fieldText(QStringLiteral("Name=\"С\", Type=\"D\", Len=\"10\";"), QStringLiteral("ДатНач"))
    + fieldText(QStringLiteral("Name=\"Отмечена\", Type=\"L\", Len=\"1\";"), QStringLiteral("MARKORG(ПП.ORG_PLAT)"))
    + fieldText(QStringLiteral("Name=\"Счет\", Type=\"N\", Len=\"6\";"),
        QStringLiteral("SUMRESULTS('Р', 'К', 'Ч', 1) * 0 + GETRESULTS('Р', 1, 1)"));

// InterleavedRuns' SetUp adds four orders of organisation 1 and three of organisation 6. It also
// adds two report definitions that differ only in their titles, a one-line template, and a DOC
// form whose fields read the order, the own organisation and the period start. monthOf builds run
// options for a calendar month with the own organisation as the only ticked one, and printOrder
// prints order 12 as organisation 6 with an interval callback that answers a fixed date. The test
// produces each result alone first. It then reruns January with the March run and the print made
// from inside January's cancel callback, and compares the HTML of all three.
class InterleavedRuns : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A fatal failure in the fixture's SetUp leaves nothing to add to, so setup stops there.
        if (HasFatalFailure())
            return;
        addOrders({{1, QDate(2026, 1, 10), 10, QStringLiteral("А")}, {2, QDate(2026, 1, 20), 20, QStringLiteral("Б")},
            {3, QDate(2026, 1, 25), 30, QStringLiteral("В")}, {4, QDate(2026, 3, 5), 40, QStringLiteral("Г")}});
        // The seventh value sets organisation 6 on these orders, so March as organisation 6
        // selects 11 and 12, not order 4.
        addOrders({{11, QDate(2026, 3, 3), 110, QStringLiteral("Д"), QString(), QString(), 6},
            {12, QDate(2026, 3, 9), 120, QStringLiteral("Е"), QString(), QString(), 6},
            {13, QDate(2026, 2, 9), 130, QStringLiteral("Ж"), QString(), QString(), 6}});
        // Only the BEFOR title differs, so a title found in the wrong document shows one run's
        // state leaking into the other.
        january = addDefinition(
            {{QStringLiteral("REC"), kFields}, {QStringLiteral("BEFOR"), QStringLiteral("REPORTTITUL('Январь')")}});
        march = addDefinition(
            {{QStringLiteral("REC"), kFields}, {QStringLiteral("BEFOR"), QStringLiteral("REPORTTITUL('Март')")}});
        writeAll(root + QStringLiteral("/Sablon/t.rtf"),
            "{\\rtf1\\ansi " + rtfText(QStringLiteral("Номер NUMF своя SELF с DATF.")) + "\\par}");
        form = addDefinition({{QStringLiteral("ID_OT"), QStringLiteral("DOC")},
            {QStringLiteral("ID_SYSTEM"), QStringLiteral("ПЛПОР")}, {QStringLiteral("ACTIVE"), true},
            {QStringLiteral("PUT_DATE"), true}, {QStringLiteral("STRLIST"), 1},
            {QStringLiteral("ZAG"), QStringLiteral("MaskMain=\"Sablon\\t.rtf\";")},
            {QStringLiteral("REC"),
                fieldText(QStringLiteral("Name=\"NUMF\", Type=\"N\", Len=\"5\";"), QStringLiteral("ПП->NUM"))
                    + fieldText(
                        QStringLiteral("Name=\"SELF\", Type=\"C\", Len=\"40\";"), QStringLiteral("SELFNAME(.T.)"))
                    + fieldText(QStringLiteral("Name=\"DATF\", Type=\"D\", Len=\"10\";"), QStringLiteral("ДатНач"))}});
        // orderRecord maps the order number to its record, and the test checks it is not zero.
        printed = orderRecord(12);
    }

    // A month for an own organisation, with only that one ticked.
    static ReportRunOptions monthOf(int month, int own)
    {
        ReportRunOptions o;
        o.from = QDate(2026, month, 1);
        // One month on from the first day, less one day, gives the month's last day without a
        // table of month lengths.
        o.to = QDate(2026, month, 1).addMonths(1).addDays(-1);
        o.ownOrganisation = own;
        // The ticked list is what the field using MARKORG on the payer reads.
        o.organisations = QList<int> {own};
        return o;
    }
    static ReportRunOptions januaryOptions() { return monthOf(1, 1); }
    static ReportRunOptions marchOptions() { return monthOf(3, 6); }
    DocumentPrintResult printOrder()
    {
        DocumentPrintOptions o;
        o.ownOrganisation = 6;
        o.askInterval = [](QDate &from, QDate &to) {
            // A fixed date unlike either run's start, so a period leaking between the print and a
            // run changes the printed text.
            from = to = QDate(2026, 2, 1);
            return true;
        };
        return DocumentPrint(*dm).print(QStringLiteral("PP"), printed, form.recNo, o);
    }

    // HTML rather than plain text, so formatting differences count too; a result without a
    // document is compared by its message.
    static QString textOf(const ReportRunResult &r) { return r.document ? r.document->toHtml() : r.message; }
    static QString textOf(const DocumentPrintResult &r) { return r.document ? r.document->toHtml() : r.message; }

    ReportDefinition january, march, form;
    uint32_t printed = 0;
};

TEST_F(InterleavedRuns, RunsInsideAnotherRunGiveTheDocumentsTheyGiveAlone)
{
    ASSERT_NE(printed, 0u);
    // Each alone, in a fresh order.
    const ReportRunResult aloneMarch = ReportRun(*dm, march).run(marchOptions());
    const DocumentPrintResult alonePrint = printOrder();
    const ReportRunResult aloneJanuary = ReportRun(*dm, january).run(januaryOptions());
    ASSERT_EQ(aloneJanuary.status, ReportRunResult::Status::Done) << aloneJanuary.message.toStdString();
    ASSERT_EQ(aloneMarch.status, ReportRunResult::Status::Done) << aloneMarch.message.toStdString();
    ASSERT_EQ(alonePrint.status, DocumentPrintResult::Status::Done) << alonePrint.message.toStdString();
    // January has orders 1 to 3 of organisation 1; in March, order 13 falls in another month and
    // order 4 belongs to organisation 1.
    EXPECT_EQ(aloneJanuary.selected, 3);
    EXPECT_EQ(aloneMarch.selected, 2);
    const QString january1 = aloneJanuary.document->toPlainText();
    EXPECT_TRUE(january1.contains(QStringLiteral("Январь"))) << january1.toStdString();
    EXPECT_TRUE(january1.contains(QStringLiteral("ООО \"Рога и копыта\"")));
    EXPECT_FALSE(january1.contains(QStringLiteral("Март")));
    // The last order's fields in order: its sum, the own organisation's name, the period start,
    // the tick shown as X and the running count, 3 after three orders.
    EXPECT_TRUE(january1.contains(QStringLiteral("30.00\nООО \"Рога и копыта\"\n01.01.2026\nX\n3")))
        << january1.toStdString();
    EXPECT_TRUE(aloneMarch.document->toPlainText().contains(QStringLiteral("ООО \"Антилопа\"")));
    EXPECT_TRUE(
        alonePrint.document->toPlainText().contains(QStringLiteral("Номер 12 своя ООО \"Антилопа\" с 01.02.2026.")))
        << alonePrint.document->toPlainText().toStdString();

    // January again; at its second order the March run and the print go
    // from start to end, inside January's walk.
    ReportRunResult nestedMarch;
    DocumentPrintResult nestedPrint;
    int asked = 0;
    ReportRunOptions outer = januaryOptions();
    // On the second poll, after the first order, March and the print run to completion; the
    // callback always returns false, so January carries on.
    outer.cancelRequested = [&] {
        if (++asked == 2) {
            nestedMarch = ReportRun(*dm, march).run(marchOptions());
            nestedPrint = printOrder();
        }
        return false;
    };
    const ReportRunResult interleavedJanuary = ReportRun(*dm, january).run(outer);
    // Fewer than two polls would mean the nested work never ran and the comparisons would prove
    // nothing.
    ASSERT_GE(asked, 2);
    ASSERT_EQ(interleavedJanuary.status, ReportRunResult::Status::Done) << interleavedJanuary.message.toStdString();
    EXPECT_EQ(interleavedJanuary.selected, aloneJanuary.selected);
    EXPECT_EQ(textOf(interleavedJanuary), textOf(aloneJanuary));
    EXPECT_EQ(textOf(nestedMarch), textOf(aloneMarch));
    EXPECT_EQ(textOf(nestedPrint), textOf(alonePrint));
}

} // namespace
