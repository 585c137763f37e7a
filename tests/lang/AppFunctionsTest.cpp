// Application functions that need no data: checks of numbers, sums in
// words, result matrices, output tables and report control.
#include "AppFunctionTable.h"
#include "LangTestSupport.h"
#include "OutputTables.h"
#include "ResultMatrices.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace kv::lang;
using kvtest::lines;

namespace {

// Fixture over kvtest::LangTest that only adds a report-run start; every test here drives programs
// through the inherited eval, run, runError and compileError helpers against the shared runtime.
class AppFunctionsTest : public kvtest::LangTest {
protected:
    void SetUp() override
    {
        LangTest::SetUp();
        // Called after the base setup so each test begins inside a report run; the matrix test
        // relies on a second call wiping the matrices, with СТРРЕЗ('M') dropping back to 0.
        runtime.reportRunStarted();
    }
};

TEST_F(AppFunctionsTest, TableHasEveryFunctionInItsPlace)
{
    const auto &t = applicationFunctions();
    // The table must hold exactly 44 entries, so adding or removing a function means updating this
    // count and the indices checked below.
    ASSERT_EQ(t.size(), 44u);
    EXPECT_EQ(t[6].maxArgs, 100);
    EXPECT_EQ(t[41].russianName, QStringLiteral("ЕСТЬОРГ"));
    // Functions added later come after the described ones.
    EXPECT_EQ(t[42].name, QStringLiteral("PPSUM"));
    EXPECT_EQ(t[43].russianName, QStringLiteral("КОЛПП"));
    // Every entry needs an implementation; the streamed name makes a failure point at the entry
    // that lacks one.
    for (const TFunction &f : t)
        EXPECT_NE(f.impl, nullptr) << f.name.toStdString();
    // Application names match exactly: no abbreviation.
    EXPECT_EQ(compileError(QStringLiteral("CHECKIN('1')")), "  .Строка 1, Функция \"CHECKIN\" не определена");
}

TEST_F(AppFunctionsTest, IdentificationNumbers)
{
    // Each case pairs a program with its expected result text, a type letter and the value. The
    // valid and invalid numbers differ only in the last digit, so a change to a checksum flips
    // exactly one expectation. Length and a non-digit are refused before any sum.
    struct {
        const char *program;
        const char *expected;
    } cases[] = {
        {"CHECKINN('7707083893')", "L:T"},
        {"CHECKINN('7707083894')", "L:F"},
        {"CHECKINN('500100732259')", "L:T"},
        {"CHECKINN('500100732258')", "L:F"},
        {"CHECKINN('77070838931')", "L:F"},
        {"CHECKINN('77070838A3')", "L:F"},
        {"ПРОВИНН('')", "L:F"},
        {"CHECKPFC('112-233-445 95')", "L:T"},
        {"CHECKPFC('112-233-445 96')", "L:F"},
        {"CHECKPFC('100-018-999 00')", "L:T"}, // weighted sum 100: check number 00
        {"CHECKPFC('112-233-4A5 95')", "L:F"},
        {"ПРОВСТРАХНОМ('112-233-445')", "L:F"},
    };
    // Both the Latin and the Russian names are used, so both must map to the same check.
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.program)), c.expected) << c.program;
}

TEST_F(AppFunctionsTest, SumsAndNumbersInWords)
{
    // Zero in words is the empty string for NUMPROP, while SUMPROP(0) still spells out zero
    // roubles and 00 kopecks.
    EXPECT_EQ(eval("NUMPROP(0)"), "C:");
    EXPECT_EQ(eval("ЦИФПРОП(1001)"), "C:Одна тысяча один");
    EXPECT_EQ(eval("SUMPROP(0)"), "C:Ноль рублей 00 копеек");
    EXPECT_EQ(eval("SUMPROP(1234.56)"), "C:Одна тысяча двести тридцать четыре рубля 56 копеек");
    EXPECT_EQ(eval("СУМПРОП(21, .F.)"), "C:Двадцать один рубль");
    EXPECT_EQ(eval("SUMPROP(21)"), "C:Двадцать один рубль 00 копеек");
    EXPECT_EQ(eval("ВАРИАНТДАТЫ({05.01.2005}, 0)"), "C:05.01.2005");
}

TEST_F(AppFunctionsTest, MarkedOrganisations)
{
    // The list is comma-separated with a trailing comma, and codes match whole. 1 is not found in
    // "11,21," even though "11" contains it, but is found once "1," leads the list.
    runtime.markedOrganisations() = QStringLiteral("11,21,");
    EXPECT_EQ(eval("MARKORG(1)"), "L:F");
    EXPECT_EQ(eval("MARKORG(21)"), "L:T");
    runtime.markedOrganisations() = QStringLiteral("1,11,");
    EXPECT_EQ(eval("ЕСТЬОРГ(1)"), "L:T");
}

TEST_F(AppFunctionsTest, ResultMatrices)
{
    // A new cell returns the new cell count, here 1. A second call on the same keys returns the
    // cell's position, 0, and the default read then gives 10 after two additions of 5.
    EXPECT_EQ(eval("SUMRESULTS('A', 'r1', 'c1', 5)"), "N:1"); // appended: the new count
    EXPECT_EQ(eval("SUMRESULTS('A', 'r1', 'c1', 5, 2)"), "N:0"); // existed: its position
    EXPECT_EQ(eval("GETRESVAL('A', 'r1', 'c1')"), "N:10");
    EXPECT_EQ(eval("ROWSRESULTS('A')"), "N:1");
    EXPECT_EQ(eval("ДАТЬРЕЗЗНАЧ('A', 'r1', 'c1', 2)"), "N:2");
    EXPECT_EQ(eval("GETRESVAL('A', 'r1', 'c1', 6)"), "N:0");
    // An unknown row reads as 0 rather than failing.
    EXPECT_EQ(eval("GETRESVAL('A', 'r9', 'c1')"), "N:0");

    // Column keys are sorted once, on the first read; keys are numbered in
    // the order of first sight.
    runtime.matrices().clear();
    // Three cells go into M and one into N, so N's c0 must not appear in M's column count below.
    run(lines({"SUMRESULTS('M', 'x', 'c2', 1)", "SUMRESULTS('M', 'y', 'c1', 2)", "SUMRESULTS('M', 'x', 'c1', 3)",
        "SUMRESULTS('N', 'z', 'c0', 4)"}));
    EXPECT_EQ(eval("COLSRESULTS('M')"), "N:2");
    // The second argument picks the axis. 'y' and 'Y' both name columns, 'X' names rows, and any
    // other letter gives an empty string.
    EXPECT_EQ(eval("COORDSRESULTS('M', 'y', 1)"), "C:c1");
    EXPECT_EQ(eval("COORDSRESULTS('M', 'Y', 2)"), "C:c2");
    EXPECT_EQ(eval("COORDSRESULTS('M', 'X', 1)"), "C:y");
    EXPECT_EQ(eval("COORDSRESULTS('M', 'Z', 1)"), "C:");
    EXPECT_EQ(eval("GETRESULTS('M', 2, 1)"), "N:3"); // row x, column c1
    EXPECT_EQ(eval("GETRESULTS('M', 2, 2)"), "N:1"); // row x, column c2
    // A row number past the built rows reads as 0.
    EXPECT_EQ(eval("GETRESULTS('M', 3, 1)"), "N:0");
    // A cell added after the matrix was built is not counted into it.
    run(QStringLiteral("SUMRESULTS('M', 'w', 'c3', 1)"));
    // The count stays 2 because the matrix was already built by the reads above, and row w arrived
    // afterwards.
    EXPECT_EQ(eval("ROWSRESULTS('M')"), "N:2");
    // A report run starts afresh.
    runtime.reportRunStarted();
    EXPECT_EQ(eval("СТРРЕЗ('M')"), "N:0");
}

TEST_F(AppFunctionsTest, OutputTables)
{
    // R collects the numbers the calls return. CREATETABLE gives 1 and 2, SETVALUECELL on table 3
    // gives 0, and SETWIDTHCOLUMNS on a three-column table gives 3 even with four widths passed,
    // so R is "1203".
    const Value v = run(lines({
        "T1 = CREATETABLE(2, 3)",
        "T2 = СОЗДАТЬТАБЛИЦУ(1, 1)",
        "R = STR(T1, 1) + STR(T2, 1)",
        "R = R + STR(SETVALUECELL(3, 0, 0, 'lost'), 1)", // only two tables: nothing happens
        "SETVALUECELL(T1, 0, 1, 'x', 14, .T.)",
        "SETVALUECELL(T1, 0, 1, 12.5)",
        "SETALIGNCELL(T1, 0, 1, 2)",
        "SETVALIGNCELL(T1, 0, 1, 1)",
        "SETFONTCELL(T1, 1, 0, 255)",
        "R = R + STR(SETWIDTHCOLUMNS(T1, 100, 200, 300, 400), 1)",
        "INSERTROWS(T1, 1, 2)",
        "MERGECELLS(T1, 0, 0, 1, 2)",
        "SETCOLORBORDER(T1, 65280)",
        "RETURN R",
    }));
    EXPECT_EQ(kvtest::describe(v), "C:1203");
    OutputTables &tables = runtime.tables();
    ASSERT_EQ(tables.count(), 2);
    // Index 1 is T1, the number CREATETABLE returned for it: two rows plus the two inserted make
    // the 4 checked next.
    QTextTable *t = tables.table(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 4);
    QTextTableCell cell = t->cellAt(0, 1);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // Both writes to cell (0,1) survive, so a second SETVALUECELL appends "12.5" after "x" instead
    // of replacing it.
    EXPECT_EQ(c.selectedText(), QStringLiteral("x12.5"));
    EXPECT_EQ(cell.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTextCursor first = cell.firstCursorPosition();
    // The character after the first position is the "x" written with size 14 and the .T. flag,
    // which is expected to come out bold at 14 points.
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(first.charFormat().fontPointSize(), 14);
    EXPECT_EQ(cell.format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    // The numbers passed, 255 here and 65280 for the border, come out as the pure red and pure
    // green the asserts name.
    EXPECT_EQ(t->cellAt(3, 0).format().background().color(), QColor(255, 0, 0)); // moved down by the insert
    EXPECT_EQ(t->cellAt(0, 0).rowSpan(), 2);
    // The second width given, 200, lands on column index 1.
    EXPECT_EQ(t->format().columnWidthConstraints().value(1).rawValue(), 200);
    EXPECT_EQ(t->format().borderBrush().color(), QColor(0, 255, 0));

    // Spans beyond the table, however large, merge nothing.
    EXPECT_EQ(eval(lines({"T = CREATETABLE(2, 2)", "RETURN MERGECELLS(T, 1, 0, 1, 2147483647)"})), "N:0");

    // DELETETABLES and every new analyzer empty the list.
    EXPECT_EQ(eval("DELETETABLES()"), "L:T");
    EXPECT_EQ(tables.count(), 0);
    run(QStringLiteral("CREATETABLE(1, 1)"));
    // Merely constructing an analyzer on this runtime empties the table list, so the table created
    // just above is gone.
    TLexicalAnalyzer another(runtime);
    EXPECT_EQ(tables.count(), 0);
    EXPECT_EQ(runError(QStringLiteral("CREATETABLE(100000, 1000)")).rfind("ELimitError", 0), 0u);
    // 400 by 300 is refused as well, so the limit is below 120000 cells, not only the extreme size
    // of the line before.
    EXPECT_EQ(runError(QStringLiteral("CREATETABLE(400, 300)")).rfind("ELimitError", 0), 0u);
    // Untrusted programs get a budget of cells across all their tables.
    tables.setCellBudget(10);
    // With a budget of 10, the first table takes 9 cells and the second asks for 2 more, 11 in
    // all, so the second call raises ELimitError.
    EXPECT_EQ(runError(lines({"CREATETABLE(3, 3)", "CREATETABLE(1, 2)"})).rfind("ELimitError", 0), 0u);
    // The budget is set back to -1 before the test ends.
    tables.setCellBudget(-1);
}

TEST_F(AppFunctionsTest, ReportControl)
{
    ReportRowFlags &row = runtime.row();
    // The flags are reset to their defaults, so the checks below do not depend on anything set
    // earlier.
    row = ReportRowFlags();
    EXPECT_EQ(eval("NEWLIST()"), "L:T");
    EXPECT_TRUE(row.newSheet);
    // The Russian name with .F. clears the flag that NEWLIST() set.
    run(QStringLiteral("НОВЫЙЛИСТ(.F.)"));
    EXPECT_FALSE(row.newSheet);
    run(lines({"DEFKEY('Итого по ключу')", "ИТОГОТЧЕТ('Всего')", "REPORTTITUL('Отчет')"}));
    EXPECT_EQ(row.groupTotal, QStringLiteral("Итого по ключу"));
    EXPECT_EQ(row.reportTotal, QStringLiteral("Всего"));
    EXPECT_EQ(runtime.reportTitle(), QStringLiteral("Отчет"));
    // A spaced lowercase "and" works here, whereas ".T. and .F." fails to lex in the compile-error
    // cases, because there "AND.F" is read as a field.
    EXPECT_EQ(eval("FINDSF(1) and FINDSO(1) and FINDAKT(1)"), "L:T");
}

} // namespace
