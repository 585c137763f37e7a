// The run engine on real tables: the walks and their interval ends, sheets,
// heading groups, group/sheet/report totals, "Выдавать только итоги", the
// text variant and the failures a user meets.
#include "ReportFixture.h"

#include "MassotFields.h"
#include "PageComposer.h"

#include <QFile>
#include <QTextTableCellFormat>
#include <set>

using namespace kv::reports;
using namespace kvtest;

namespace {

// The shared field definitions. Sort=1 offers a field for sorting. kPayee's KeyItog=1 gives the
// per-payee totals. kSum's Sum, SumPage and SumReport flags give the group, sheet and report
// totals that GroupSheetAndReportTotals expects.
const QString kDate
    = fieldText(QStringLiteral("Name=\"Дата\", Type=\"D\", Len=\"10\", Sort=1;"), QStringLiteral("ПП->DAT"));
const QString kNum
    = fieldText(QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"6\", Sort=1;"), QStringLiteral("ПП->NUM"));
const QString kPayee = fieldText(
    QStringLiteral("Name=\"Получатель\", Type=\"C\", Len=\"30\", Sort=1, KeyItog=1;"), QStringLiteral("ПП->NAME_POL"));
const QString kSum
    = fieldText(QStringLiteral("Name=\"Сумма\", Type=\"N\", Len=\"12\", Dec=\"2\", Sum=1, SumPage=1, SumReport=1;"),
        QStringLiteral("ПП->SUM"));

std::vector<Order> sevenOrders()
{
    // Orders are numbered 1 to 7, dated 1 to 7 March 2026 and sum 100 to 700. Бета holds orders 1,
    // 3 and 6, Альфа holds 2, 5 and 7, and Гамма holds 4.
    std::vector<Order> o;
    const char *payees[] = {"Бета", "Альфа", "Бета", "Гамма", "Альфа", "Бета", "Альфа"};
    for (int i = 0; i < 7; ++i)
        o.push_back({i + 1, QDate(2026, 3, 1 + i), 100.0 * (i + 1), QString::fromUtf8(payees[i])});
    return o;
}

// Body rows of a sheet table: rows after the heading that are no totals.
int bodyRows(QTextTable *t, int headingRows)
{
    int n = 0;
    for (int r = headingRows; r < t->rows(); ++r)
        if (!cellText(t, r, 0).startsWith(QStringLiteral("Итого")))
            ++n;
    return n;
}

TEST_F(ReportFixture, DayIntervalIncludesItsLastDay)
{
    // Order 1 falls on the interval's last day and is kept. Order 2 is after the interval and
    // order 3 before it. Order 4 is inside the interval but belongs to organisation 2, so exactly
    // one order is selected.
    addOrders({{1, QDate(2026, 3, 31), 10, QStringLiteral("А")}, {2, QDate(2026, 4, 1), 20, QStringLiteral("Б")},
        {3, QDate(2026, 2, 28), 30, QStringLiteral("В")}, {4, QDate(2026, 3, 15), 40, QStringLiteral("Г"), {}, {}, 2}});
    const auto d = addDefinition({{QStringLiteral("REC"), kNum}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    EXPECT_EQ(r.selected, 1) << "only the own organisation's order of the interval";
}

// A report that walks days starts on the whole working month, then on the
// interval it was last run for.
TEST_F(ReportFixture, DayReportStartsOnTheWholeMonthThenTheLastInterval)
{
    const auto d = addDefinition({{QStringLiteral("REC"), kNum}});
    QDate from, to;
    // defaultInterval is called here before any run of this definition.
    kv::reports::ReportRun(*dm, d).defaultInterval(from, to);
    ASSERT_TRUE(from.isValid());
    EXPECT_EQ(from.day(), 1);
    EXPECT_EQ(to, QDate(from.year(), from.month(), from.daysInMonth()));

    ASSERT_EQ(run(d, QDate(2026, 3, 5), QDate(2026, 3, 20)).status, ReportRunResult::Status::Done);
    // The definition is read again because the run stores the interval it used.
    kv::reports::ReportRun(*dm, *dm->reports().read(d.recNo)).defaultInterval(from, to);
    EXPECT_EQ(from, QDate(2026, 3, 5));
    EXPECT_EQ(to, QDate(2026, 3, 20));
}

TEST_F(ReportFixture, MonthStyleCoversTheWholeEndMonth)
{
    addOrders({{1, QDate(2026, 1, 1), 10, QStringLiteral("А")}, {2, QDate(2026, 3, 31), 20, QStringLiteral("Б")},
        {3, QDate(2026, 4, 1), 30, QStringLiteral("В")}});
    // TYPEDAT 0 switches to month style. The interval 15 January to 10 March widens to 1 January
    // to 31 March. Orders 1 and 2 are selected, order 3 (1 April) is not, and the ДатКон column
    // shows the month's last day.
    const auto d = addDefinition({{QStringLiteral("TYPEDAT"), 0},
        {QStringLiteral("REC"),
            kNum + fieldText(QStringLiteral("Name=\"Конец\", Type=\"D\", Len=\"10\";"), QStringLiteral("ДатКон"))}});
    const auto r = run(d, QDate(2026, 1, 15), QDate(2026, 3, 10));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    EXPECT_EQ(r.selected, 2);
    const auto back = dm->reports().read(d.recNo);
    EXPECT_EQ(back->dat1, QDate(2026, 1, 1));
    EXPECT_EQ(back->dat2, QDate(2026, 3, 1)) << "the end month is stored by its first day";
    auto tables = tablesOf(*r.document);
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(cellText(tables[0], 1, 1), QStringLiteral("31.03.2026"));
}

TEST_F(ReportFixture, DayWalkMakesOneStepADay)
{
    const QString day = fieldText(QStringLiteral("Name=\"День\", Type=\"D\", Len=\"10\";"), QStringLiteral("ДатТек"));
    // With FILE set to DAY the walk runs over calendar days, not table rows, so selected counts
    // steps. 2024 is a leap year, so February gives 29.
    const auto d = addDefinition({{QStringLiteral("FILE"), QStringLiteral("DAY")}, {QStringLiteral("REC"), day}});
    struct Case {
        QDate from, to;
        qint64 steps;
    } cases[] = {{QDate(2026, 1, 1), QDate(2026, 1, 31), 31}, {QDate(2026, 5, 9), QDate(2026, 5, 9), 1},
        {QDate(2024, 2, 1), QDate(2024, 2, 29), 29}};
    for (const auto &c : cases) {
        const auto r = run(d, c.from, c.to);
        ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
        EXPECT_EQ(r.selected, c.steps);
    }
    const auto month = addDefinition({{QStringLiteral("FILE"), QStringLiteral("MONTH")}, {QStringLiteral("TYPEDAT"), 0},
        {QStringLiteral("REC"), day}});
    // A MONTH walk from November 2025 to February 2026 takes four steps: November, December,
    // January and February.
    EXPECT_EQ(run(month, QDate(2025, 11, 1), QDate(2026, 2, 1)).selected, 4);
}

TEST_F(ReportFixture, SheetsByRowCount)
{
    addOrders(sevenOrders());
    struct Case {
        int strList, strFirst;
        std::vector<int> rows;
    } cases[] = {{3, 0, {3, 3, 1}}, {3, 2, {2, 3, 2}}, {10, 0, {7}}};
    for (const auto &c : cases) {
        // The trace tag packs both numbers into one, for example 32.
        SCOPED_TRACE(c.strList * 10 + c.strFirst);
        const auto d = addDefinition({{QStringLiteral("REC"), kNum}, {QStringLiteral("STRLIST"), c.strList},
            {QStringLiteral("STRFIRST"), c.strFirst}, {QStringLiteral("NUM_LIST"), true}});
        const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
        auto tables = tablesOf(*r.document);
        ASSERT_EQ(tables.size(), c.rows.size());
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_EQ(bodyRows(tables[i], 1), c.rows[i]);
        // NUM_LIST numbers the sheets, so the last sheet's "Лист N" equals the number of sheets.
        EXPECT_TRUE(r.document->toPlainText().contains(QStringLiteral("Лист %1").arg(c.rows.size())));
    }
}

TEST_F(ReportFixture, GroupSheetAndReportTotals)
{
    addOrders(sevenOrders());
    // sorted by payee (the third choice): Альфа 200+500+700, Бета 100+300+600, Гамма 400
    const auto d = addDefinition({{QStringLiteral("REC"), kPayee + kNum + kSum}, {QStringLiteral("SORT"), 0},
        {QStringLiteral("ITOG_LIST"), true}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    auto tables = tablesOf(*r.document);
    // There is at least one sheet table plus the separate totals sheet.
    ASSERT_GE(tables.size(), 2u);
    QTextTable *t = tables[0];
    QStringList totals;
    // The columns are payee, number and sum. The total label merges columns 0 and 1, so the sum is
    // read from column 2. The sheet total is 1400 + 1000 + 400 = 2800.
    for (int row = 1; row < t->rows(); ++row)
        if (cellText(t, row, 0).startsWith(QStringLiteral("Итого")))
            totals << cellText(t, row, 0) + QLatin1Char('|') + cellText(t, row, 2);
    EXPECT_EQ(totals,
        QStringList({QStringLiteral("Итого по Получатель=\"Альфа\"|1400.00"),
            QStringLiteral("Итого по Получатель=\"Бета\"|1000.00"),
            QStringLiteral("Итого по Получатель=\"Гамма\"|400.00"), QStringLiteral("Итого на листе|2800.00"),
            QStringLiteral("Итого по ведомости|2800.00")}));
    // the label cell is merged up to the first summed column
    EXPECT_EQ(t->cellAt(t->rows() - 1, 0).columnSpan(), 2);
    // the totals sheet "ИТОГО" lists the summed field with its sum
    EXPECT_TRUE(r.document->toPlainText().contains(QStringLiteral("ИТОГО")));
    // The totals sheet groups thousands with a non-breaking space, so 2800 is shown as "2 800.00"
    // with U+00A0.
    EXPECT_EQ(cellText(tables.back(), 0, 1), QStringLiteral("2 800.00").replace(QLatin1Char(' '), QChar(0x00A0)));
}

TEST_F(ReportFixture, HeadingGroupsAndColumnNumbers)
{
    addOrders(sevenOrders());
    // Дата and Сумма share the group "Документ", which makes the heading two rows tall. Row 2
    // holds the column numbers and row 3 is the first order, whose sum is 100.00.
    const QString grouped = kNum
        + fieldText(
            QStringLiteral("Name=\"Дата\", Type=\"D\", Len=\"10\", Group=\"Документ\";"), QStringLiteral("ПП->DAT"))
        + fieldText(QStringLiteral("Name=\"Сумма\", Type=\"N\", Len=\"12\", Dec=\"2\", Group=\"Документ\";"),
            QStringLiteral("ПП->SUM"));
    const auto d = addDefinition({{QStringLiteral("REC"), grouped}, {QStringLiteral("NUM_COLS"), true}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    QTextTable *t = tablesOf(*r.document).at(0);
    EXPECT_EQ(t->cellAt(0, 0).rowSpan(), 2) << "a field without group spans both upper rows";
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("Номер"));
    EXPECT_EQ(t->cellAt(0, 1).columnSpan(), 2);
    EXPECT_EQ(cellText(t, 0, 1), QStringLiteral("Документ"));
    EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("Дата"));
    EXPECT_EQ(cellText(t, 1, 2), QStringLiteral("Сумма"));
    EXPECT_EQ(cellText(t, 2, 2), QStringLiteral("3"));
    EXPECT_EQ(cellText(t, 3, 2), QStringLiteral("100.00"));
}

// Heading, body and totals cells are drawn in their own line colours, and
// the frame keeps its spacing to the cells: in the document and on paper.
TEST_F(ReportFixture, TableLinesAndFrameSpacingFollowTheLook)
{
    addOrders(sevenOrders());
    // The colours are in Windows 0x00BBGGRR order. So body 0x0000CC is red 0xCC, heading 0x00AA00
    // is green, and totals 0xCC0000 is blue. The frame, 0x333333, reads the same either way.
    const int heading = 0x00AA00, body = 0x0000CC, totals = 0xCC0000, frame = 0x333333; // Windows RGB
    const auto d = addDefinition({{QStringLiteral("REC"), kNum + kSum}, {QStringLiteral("COLOR_TL"), heading},
        {QStringLiteral("COLOR_ML"), body}, {QStringLiteral("COLOR_IL"), totals}, {QStringLiteral("COLOR_BORD"), frame},
        {QStringLiteral("BORDERW"), 1}, {QStringLiteral("BORDERT"), 2}, {QStringLiteral("BORDERHS"), 9},
        {QStringLiteral("BORDERVS"), 5}, {QStringLiteral("ITOG_LIST"), true}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    QTextTable *t = tablesOf(*r.document).at(0);
    // Each row's line colour is read from the left border of its column-1 cell.
    const auto lineOf
        = [&](int row) { return t->cellAt(row, 1).format().toTableCellFormat().leftBorderBrush().color(); };
    EXPECT_EQ(lineOf(0), QColor(0x00, 0xAA, 0x00)) << "heading";
    EXPECT_EQ(lineOf(1), QColor(0xCC, 0x00, 0x00)) << "body";
    EXPECT_EQ(lineOf(t->rows() - 1), QColor(0x00, 0x00, 0xCC)) << "totals";
    EXPECT_EQ(t->format().borderBrush().color(), QColor(0x33, 0x33, 0x33)) << "frame";
    // BORDERHS becomes the table's padding.
    EXPECT_EQ(t->format().padding(), 9);

    // On paper: the lines in their colours, the first cell 9 from the frame
    // at the side and 5 at the top.
    const auto pages = PageComposer::compose(*r.document, QSizeF(794, 1123), QMarginsF(40, 40, 40, 40));
    ASSERT_NE(pages, nullptr);
    std::set<QRgb> colours;
    QRectF outer;
    for (const PlacedFill &b : pages->page(0).borders) {
        colours.insert(b.brush.color().rgb());
        // The union of all border fills on the page gives the outer edge of the frame.
        outer = outer.isNull() ? b.rect : outer.united(b.rect);
    }
    for (const QRgb c : {qRgb(0, 0xAA, 0), qRgb(0xCC, 0, 0), qRgb(0, 0, 0xCC), qRgb(0x33, 0x33, 0x33)})
        EXPECT_TRUE(colours.count(c)) << std::hex << c;
    QRectF firstCell;
    // Only the heading lines are green, so their union outlines the heading cells. Its left edge
    // sits 1 (frame width) + 9 (BORDERHS) from the outer edge, and its top sits 1 + 5 (BORDERVS)
    // from it.
    for (const PlacedFill &b : pages->page(0).borders)
        if (b.brush.color() == QColor(0x00, 0xAA, 0x00))
            firstCell = firstCell.isNull() ? b.rect : firstCell.united(b.rect);
    // frame line 1, padding, cell spacing 0, then the cell's line
    EXPECT_NEAR(firstCell.left() - outer.left(), 1 + 9, 0.01);
    EXPECT_NEAR(firstCell.top() - outer.top(), 1 + 5, 0.01);
}

// The sum list's columns carry no heading; a payroll column laid out
// horizontally shows its name over the captions of its type, and its name
// alone while its type has none.
TEST_F(ReportFixture, SumColumnsAndHorizontalPayrollHeadings)
{
    addOrders(sevenOrders());
    // The payroll field has type SN. Its captions come from captionLists under that type. The
    // trailing comma in "Оклад,Премия," still yields two captions.
    const QString payroll
        = fieldText(QStringLiteral("Name=\"Начислено\", Type=\"SN\", Len=\"20\", Format=1;"), QStringLiteral("'1'"));
    const QString summed
        = fieldText(QStringLiteral("Name=\"ВСЕГО\", Type=\"N\", Len=\"12\", Dec=\"2\";"), QStringLiteral("ПП->SUM"));
    // The SUM value puts ВСЕГО in the sum list. The table therefore has three columns: Номер,
    // Начислено and the sum list's ВСЕГО.
    const auto d = addDefinition(
        {{QStringLiteral("REC"), kNum + payroll}, {QStringLiteral("SUM"), summed}, {QStringLiteral("NUM_COLS"), true}});
    struct Case {
        const char *name;
        QString captions;
        QStringList shown; // under the name; empty: the name alone
    } cases[] = {
        {"captions", QStringLiteral("Оклад,Премия,"), {QStringLiteral("Оклад"), QStringLiteral("Премия")}},
        {"none", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportRunOptions o;
        if (!c.captions.isEmpty())
            o.captionLists[QStringLiteral("SN")] = c.captions;
        const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o);
        ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
        QTextTable *t = tablesOf(*r.document).at(0);
        ASSERT_EQ(t->columns(), 3);
        EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("Номер"));
        EXPECT_EQ(cellText(t, 0, 2), QString()) << "no caption for the sum list's field";
        EXPECT_EQ(cellText(t, 1, 2), QString()) << "nor a column number";
        EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("2"));
        QTextTable *inner = nullptr;
        // Captions are drawn as a table nested in a heading cell. The first nested table found is
        // kept.
        for (QTextFrame *f : t->childFrames())
            inner = inner ? inner : qobject_cast<QTextTable *>(f);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(inner, nullptr);
            EXPECT_EQ(cellText(t, 0, 1), QStringLiteral("Начислено"));
            continue;
        }
        ASSERT_NE(inner, nullptr);
        // cellAt with a document position finds the outer cell that holds the nested table.
        EXPECT_EQ(t->cellAt(inner->firstPosition()).column(), 1) << "in the payroll column's heading";
        ASSERT_EQ(inner->rows(), 2);
        ASSERT_EQ(inner->columns(), int(c.shown.size()));
        EXPECT_EQ(inner->cellAt(0, 0).columnSpan(), inner->columns());
        EXPECT_EQ(cellText(inner, 0, 0), QStringLiteral("Начислено"));
        QStringList under;
        for (int col = 0; col < inner->columns(); ++col)
            under << cellText(inner, 1, col);
        EXPECT_EQ(under, c.shown);
    }
}

// A calculation routine without fields ends with its completion and the
// statistics of the calculation; one with fields shows its table instead.
TEST_F(ReportFixture, RoutineWithoutFieldsReportsItsCompletion)
{
    addOrders(sevenOrders());
    // A RAS routine with a FORMULA but no REC fields walks the orders and outputs only the
    // completion text.
    const auto bare = addDefinition(
        {{QStringLiteral("ID"), QStringLiteral("RAS")}, {QStringLiteral("NAMEOT"), QStringLiteral("Пересчет")},
            {QStringLiteral("FORMULA"), QStringLiteral("x = ПП->SUM")}});
    const auto r = run(bare, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    // All seven March orders are walked, even though the document shows no rows.
    EXPECT_EQ(r.selected, 7) << "the walk ran";
    EXPECT_EQ(r.document->toPlainText(),
        QStringLiteral("Расчет \"Пересчет\" завершен!\nСтатистика расчета\n\nНовых документов: 0\n"
                       "Исправленных документов: 0\nВсего на сумму 0.00"));

    const auto withFields
        = addDefinition({{QStringLiteral("ID"), QStringLiteral("RAS")}, {QStringLiteral("REC"), kNum}});
    const auto t = run(withFields, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(t.status, ReportRunResult::Status::Done) << t.message.toStdString();
    EXPECT_FALSE(t.document->toPlainText().contains(QStringLiteral("завершен")));
    EXPECT_EQ(tablesOf(*t.document).size(), 1u);
}

// What the report window is told before a run: routines of the
// calculation-sheet family without a report kind, and kinds that can give
// nothing but totals.
TEST_F(ReportFixture, WindowRulesOfKindsAndRoutines)
{
    // Each case sets a report kind (ID_OT), an ID and whether fields are present. It checks the
    // two flags the report window reads before a run.
    struct Case {
        const char *kind, *id;
        bool withFields, totalsOnly, lacksKind;
    } cases[] = {
        {"SR", "OT", false, true, false},
        {"SPI", "OT", false, true, false},
        {"SPI", "OT", true, false, false},
        {"SP", "OT", false, false, false},
        {"SP", "RAS", false, false, true},
        {"SR", "RAS", true, false, false},
        {"DOC", "RAS", false, false, false},
        {"SUM", "ALG", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.id);
        const auto d = addDefinition(
            {{QStringLiteral("ID_OT"), QString::fromLatin1(c.kind)}, {QStringLiteral("ID"), QString::fromLatin1(c.id)},
                {QStringLiteral("REC"), c.withFields ? kNum : QString()}});
        const ReportRun r(*dm, d);
        EXPECT_EQ(r.totalsOnlyForced(), c.totalsOnly);
        EXPECT_EQ(r.routineLacksReportKind(), c.lacksKind);
    }
}

TEST_F(ReportFixture, OnlyTotalsLeavesTheTotalsSheet)
{
    addOrders(sevenOrders());
    const auto d = addDefinition({{QStringLiteral("REC"), kPayee + kSum}, {QStringLiteral("ITOG_LIST"), true}});
    ReportRunOptions o;
    // itogOnly drops the sheets and leaves only the totals sheet. That sheet has two columns: the
    // summed field's name and its sum.
    o.itogOnly = true;
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o);
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    auto tables = tablesOf(*r.document);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->columns(), 2);
    EXPECT_EQ(cellText(tables[0], 0, 0), QStringLiteral("Сумма"));
    EXPECT_FALSE(cellText(tables[0], 0, 1).isEmpty()) << "the sums are fed although no row is shown";
}

TEST_F(ReportFixture, RowNumbersFollowTheSortedOrder)
{
    addOrders(sevenOrders());
    const QString fields
        = fieldText(QStringLiteral("Name=\"NPP\", Type=\"N\", Len=\"4\";"), QStringLiteral("Npp")) + kPayee + kNum;
    const auto d = addDefinition({{QStringLiteral("REC"), fields}, {QStringLiteral("SORT"), 0}});
    ReportRunOptions o;
    // Sorting is descending by payee, so Гамма comes first and Альфа last. The Npp column still
    // counts 1 to 7 down the printed rows.
    o.descending = true;
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o);
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    QTextTable *t = tablesOf(*r.document).at(0);
    QStringList numbers, payees;
    for (int row = 1; row < t->rows(); ++row)
        if (!cellText(t, row, 0).startsWith(QStringLiteral("Итого"))) {
            numbers << cellText(t, row, 0);
            payees << cellText(t, row, 1);
        }
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(payees.first(), QStringLiteral("Гамма"));
    EXPECT_EQ(payees.last(), QStringLiteral("Альфа"));
}

TEST_F(ReportFixture, TextVariantLines)
{
    addOrders({{1, QDate(2026, 3, 2), 1500.5, QStringLiteral("Альфа")}});
    const QString fields
        = fieldText(QStringLiteral("Name=\"Номер\", Type=\"N\", Len=\"5\";"), QStringLiteral("ПП->NUM"))
        + fieldText(QStringLiteral("Name=\"Получатель\", Type=\"C\", Len=\"8\";"), QStringLiteral("ПП->NAME_POL"))
        + fieldText(QStringLiteral("Name=\"Прим\", Type=\"C\", Len=\"4\";"), QStringLiteral("''"))
        + fieldText(QStringLiteral("Name=\"Сумма\", Type=\"N\", Len=\"10\", Dec=\"2\";"), QStringLiteral("ПП->SUM"));
    // VAROT 1 writes a text file instead of tables. Each field takes its Len width, so order
    // number 1 comes out as four spaces then 1.
    const auto d = addDefinition({{QStringLiteral("REC"), fields}, {QStringLiteral("VAROT"), 1}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    EXPECT_TRUE(tablesOf(*r.document).empty());
    QFile txt(r.textFile);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(txt.readAll()).contains(QStringLiteral("    1Альфа       1500.50")));
}

TEST_F(ReportFixture, FailuresGiveMessagesAndChangeNoData)
{
    addOrders(sevenOrders());
    const QString bad
        = fieldText(QStringLiteral("Name=\"Плохое\", Type=\"N\", Len=\"5\";"), QStringLiteral("ПП->SUM + 'текст'"));
    struct Case {
        std::map<QString, QVariant> values;
        ReportRunResult::Status status;
        const char *message;
    } cases[] = {
        {{{QStringLiteral("REC"), kNum + bad}}, ReportRunResult::Status::Failed, "Поле \"Плохое\""},
        {{{QStringLiteral("REC"), kNum}, {QStringLiteral("FORMULA"), QStringLiteral("x = ПП->SUM + 'a'")}},
            ReportRunResult::Status::Failed, "Ошибка этапа выполнения отчета\rВ цикле"},
        {{{QStringLiteral("REC"), QStringLiteral("Name=\"A\", Type=\"N\", Len=\"5\";\r\n<Formula>\r\n1\r\n")}},
            ReportRunResult::Status::Refused, "не закрыт блок"},
        {{{QStringLiteral("REC"), QStringLiteral("Name=\"A\", Type=\"N\", Len=\"пять\";\r\n")}},
            ReportRunResult::Status::Failed, "не является целым числом"},
        {{}, ReportRunResult::Status::Refused, "Нет ни одного поля для вывода !!!"},
        {{{QStringLiteral("ID_OT"), QStringLiteral("SUM")}, {QStringLiteral("REC"), kNum}},
            ReportRunResult::Status::Refused, "Нет ни одного поля для суммирования !!!"},
        {{{QStringLiteral("REC"), kNum}, {QStringLiteral("ZAG"), QStringLiteral("MaskTitle=\"Sablon\\нет.rtf\";")}},
            ReportRunResult::Status::Refused, ""},
    };
    // PP.dbf's bytes are captured before the failing runs, so the final comparison shows that none
    // of them wrote to the orders.
    const QByteArray before = [&] {
        QFile f(root + QStringLiteral("/DBF/PP.dbf"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        warnings.clear();
        const auto r = run(addDefinition(c.values), QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
    }
    QFile f(root + QStringLiteral("/DBF/PP.dbf"));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReportFixture, TemplatesAroundTheTable)
{
    addOrders(sevenOrders());
    // the totals template is missing: a warning, and the run goes on
    const auto d = addDefinition({{QStringLiteral("REC"), kNum},
        {QStringLiteral("ZAG"),
            QStringLiteral("MaskTitle=\"Sablon\\reestr_title.rtf\", MaskFooter=\"Sablon\\reestr_footer.rtf\", "
                           "MaskSumSheet=\"Sablon\\нет.rtf\";")},
        {QStringLiteral("ITOG_LIST"), true}});
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.status, ReportRunResult::Status::Done) << r.message.toStdString();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Не нахожу шаблон документа \"")));
    const QString text = r.document->toPlainText();
    const qsizetype title = text.indexOf(QStringLiteral("РЕЕСТР")), table = text.indexOf(QStringLiteral("Номер")),
                    footer = text.indexOf(QStringLiteral("Главный бухгалтер"));
    // The title must come before the heading "Номер", and the heading before the footer text.
    EXPECT_TRUE(title >= 0 && title < table && table < footer) << text.toStdString();
}

TEST_F(ReportFixture, CancellingLeavesAnEmptyDocument)
{
    addOrders(sevenOrders());
    const auto d = addDefinition({{QStringLiteral("REC"), kNum}});
    ReportRunOptions o;
    int asked = 0;
    // The third check of the cancel callback returns true, which stops the run after the walk has
    // begun.
    o.cancelRequested = [&] { return ++asked == 3; };
    const auto r = run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o);
    EXPECT_EQ(r.status, ReportRunResult::Status::Cancelled);
    EXPECT_TRUE(r.document->isEmpty());
    // no stray lock: the work table opens exclusively at once
    kv::dbf::Table work;
    // An exclusive open throws if the cancelled run left the work table held.
    EXPECT_NO_THROW(work.open(ReportRun(*dm, d).workTableFile(), kv::dbf::Table::Mode::Exclusive));
}

TEST_F(ReportFixture, ParametersFromSavedValuesAndTheCaller)
{
    addOrders(sevenOrders());
    // Both USLOT lines must hold. With a saved threshold of 300 and ВИД 1, orders 3 to 7 pass the
    // sum test, and of those only 4 and 6 are even, giving 2.
    const auto d = addDefinition({{QStringLiteral("REC"), kNum},
        {QStringLiteral("PARM"),
            QStringLiteral("Name=\"ПОРОГ\", Type=\"N\", Len=\"10\", Init=\"0\";\r\n"
                           "Name=\"ВИД\", Type=\"N\", Len=\"1\", List=\"Все;Четные;\";\r\n")},
        {QStringLiteral("USLOT"), QStringLiteral("ПП->SUM >= ПОРОГ\r\nВИД = 0 or MOD(ПП->NUM, 2) = 0\r\n")}});
    // The saved values sit under the key built from 'r' and the definition's number. ПОРОГ is
    // stored with leading spaces.
    dm->SavePS(ReportDefinitions::psKey(QLatin1Char('r'), d.number),
        QStringLiteral("Name=ПОРОГ,Value=\"  300.00\";\r\nName=ВИД,Value=\"1\";\r\n"));
    EXPECT_EQ(run(d, QDate(2026, 3, 1), QDate(2026, 3, 31)).selected, 2) << "orders 4 and 6 by saved values";
    ReportRunOptions o;
    // The caller's ВИД 0 overrides the saved 1, so all five orders of 300 or more are selected.
    // The value is also saved back, as InitPS then shows.
    o.parameters[QStringLiteral("ВИД")] = QStringLiteral("0");
    std::vector<InfoParm> shown;
    o.askParameters = [&](std::vector<InfoParm> &p) {
        shown = p;
        return true;
    };
    EXPECT_EQ(run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o).selected, 5);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].init, QStringLiteral("300.00")) << "saved values are read trimmed";
    EXPECT_EQ(
        dm->InitPS(ReportDefinitions::psKey(QLatin1Char('r'), d.number), QStringLiteral("ВИД")), QStringLiteral("0"));
    // Refusing the parameter prompt cancels the run.
    o.askParameters = [](std::vector<InfoParm> &) { return false; };
    EXPECT_EQ(run(d, QDate(2026, 3, 1), QDate(2026, 3, 31), o).status, ReportRunResult::Status::Cancelled);
}

} // namespace
