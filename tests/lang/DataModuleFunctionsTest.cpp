// Field references, REPLACE and the application functions that read the
// data module, on a small real data root.
#include "ERuntimeError.h"
#include "ESyntaxError.h"
#include "EngineSettings.h"
#include "LangTestSupport.h"
#include "RootConfig.h"
#include "TDMform.h"
#include "TestRoot.h"
#include "TestSupport.h"

using namespace kv::lang;
using kvtest::lines;

namespace {

// Fixture that builds a data root in a scratch directory, opens every table, and adds one record
// each to PP, ORG and ONE. It then hands the module to the runtime so field references and lookups
// have real data.
class DataModuleFunctionsTest : public kvtest::LangTest {
protected:
    void SetUp() override
    {
        LangTest::SetUp();
        // Engine settings are reset to defaults, so nothing left by an earlier test changes how
        // the tables behave.
        kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
        kvtest::makeRoot(dir.path(), QString::fromLatin1(kv::storage::RootConfig::kDefaultUsersTablePassword));
        dm = std::make_unique<kv::storage::TDMform>(dir.path());
        // The tables must be open before any record can be appended below.
        dm->OpenAll();
        auto &pp = dm->TablePp;
        pp.append();
        // This record sets no ORG_PLAT, which is why the interval sums later leave out its 123.45
        // even though it is dated 5 January.
        pp.setNumber(QStringLiteral("NUM"), 15);
        pp.setNumber(QStringLiteral("SUM"), 123.45);
        pp.setDate(QStringLiteral("DAT"), QDate(2005, 1, 5));
        pp.setText(QStringLiteral("NAME_POL"), QStringLiteral("ООО Ромашка"));
        pp.post();
        auto &org = dm->TableOrg;
        org.append();
        org.setNumber(QStringLiteral("COD"), 7);
        org.setText(QStringLiteral("NAME"), QStringLiteral("Общество с ограниченной ответственностью Ромашка"));
        org.setText(QStringLiteral("NAME_SHORT"), QStringLiteral("ООО Ромашка"));
        org.post();
        auto &one = dm->TableOne;
        one.append();
        one.setText(QStringLiteral("ID"), QStringLiteral("VID_PL"));
        one.setNumber(QStringLiteral("NPP"), 2);
        one.setText(QStringLiteral("CODC"), QStringLiteral("01"));
        one.setText(QStringLiteral("NAME"), QStringLiteral("Почтой"));
        one.post();
        // The runtime can resolve PP, ORG and the other work areas only after this call.
        runtime.setDataModule(dm.get());
    }
    void TearDown() override
    {
        // The module is detached from the runtime before dm is destroyed, so the runtime never
        // holds a pointer to a freed module.
        LangTest::TearDown();
        runtime.setDataModule(nullptr);
        dm.reset();
    }
    // Declared before dm, so the directory outlives the module when members are destroyed in
    // reverse order.
    kvtest::ScratchDir dir;
    std::unique_ptr<kv::storage::TDMform> dm;
};

TEST_F(DataModuleFunctionsTest, FieldReferencesReadTheCurrentRecord)
{
    // Arrow, dot, the Russian alias, lower case and a space before the arrow must all reach the
    // same field.
    for (const char *p : {"PP->SUM", "PP.SUM", "ПП.SUM", "pp.sum", "ПП ->SUM"})
        EXPECT_EQ(eval(QString::fromUtf8(p)), "N:123.45") << p;
    // Adding 1 to a date field gives the next day.
    EXPECT_EQ(eval("PP.DAT + 1"), "D:06.01.2005");
    EXPECT_EQ(eval("PP.NAME_POL"), "C:ООО Ромашка");
    EXPECT_EQ(eval("ORG.COD = 7"), "L:T");
    // The runtime's own cursor on PP. Appending moves it to a new empty record, and cancel drops
    // that record again.
    kv::dbf::Table &pp = *runtime.registeredTable(QStringLiteral("PP"));
    pp.append();
    EXPECT_EQ(eval("EMPTY(PP.DAT)"), "L:T"); // an empty date field is the empty date
    pp.cancel();
    // None of these reads may have produced a host message.
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(DataModuleFunctionsTest, AFailedFieldReadIsShownAndTheRunGoesOn)
{
    context = QStringLiteral("Поле \"F\"");
    TLexicalAnalyzer a(runtime);
    // The context becomes the prefix of any message shown during Execute.
    a.Context(context);
    a.Compile(lines({"X = PP.NOFIELD", "RETURN 5"}));
    std::vector<TOperInfo> ops;
    a.CopyOperations(ops);
    // The failed read does not stop the run: the RETURN still gives 5, and X is left with no
    // value, "U:".
    EXPECT_EQ(kvtest::describe(a.Execute(ops)), "N:5");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("Поле \"F\"\nВозникло исключение ")));
    EXPECT_EQ(kvtest::describe(vars.get(vars.indexOf(QStringLiteral("X")))), "U:");

    // In an argument: the message names the function and the argument, the
    // arguments after it stay empty and the call goes ahead.
    host.messages.clear();
    // The third argument fails, but IIF still returns its second, 1. The message adds the function
    // number and the argument position to the context.
    a.Compile(QStringLiteral("IIF(.T., 1, PP.NOFIELD)"));
    a.CopyOperations(ops);
    EXPECT_EQ(kvtest::describe(a.Execute(ops)), "N:1");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(
        host.messages[0].startsWith(QStringLiteral("Поле \"F\"Функция 6, Параметр 3 из 3\nВозникло исключение ")));
    host.messages.clear();
    a.Compile(QStringLiteral("EMPTY(PP.NOFIELD)"));
    a.CopyOperations(ops);
    // The failed argument is left empty, so EMPTY sees an empty value and returns .T.; the single
    // message is still shown.
    EXPECT_EQ(kvtest::describe(a.Execute(ops)), "L:T");
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(DataModuleFunctionsTest, WorkAreasGoByEitherName)
{
    // Each work area is reached by a Latin and a Russian or short name. PARM is registered but not
    // open.
    const struct {
        const char *name, *other;
        bool open;
    } cases[] = {{"PP", "пп", true}, {"SETUP", "set", true}, {"ORG", "орг", true}, {"BANK", "Банк", true},
        {"PARM", "PRM", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv::dbf::Table *t = runtime.registeredTable(QString::fromUtf8(c.name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(runtime.registeredTable(QString::fromUtf8(c.other)), t);
        EXPECT_EQ(t->isOpen(), c.open);
    }
    EXPECT_EQ(runtime.registeredTable(QStringLiteral("XX")), nullptr);
    // Another run has cursors of its own.
    LangRuntime other(dm.get());
    EXPECT_NE(other.registeredTable(QStringLiteral("PP")), runtime.registeredTable(QStringLiteral("PP")));
}

TEST_F(DataModuleFunctionsTest, AnUnregisteredTableStopsTheRun)
{
    EXPECT_EQ(runError(QStringLiteral("XX.SUM + 1")), "ESyntaxError:   .Строка 0, Не нахожу поле БД XX.SUM");
    EXPECT_EQ(runError(QStringLiteral("REPLACE XX.SUM WITH 1")), "ESyntaxError:   .Строка 0, Не нахожу поле БД XX.SUM");
}

TEST_F(DataModuleFunctionsTest, ReplaceWritesAndPostsTheField)
{
    // The third statement has no WITH, and the date literal is still written.
    run(lines({"REPLACE PP.SUM WITH 99.5", "REPLACE ПП->NAME_POL WITH 'Иванов'", "REPLACE PP.DAT {01.02.2005}"}));
    // A separate Table opened on the file shows the writes reached disk, not just this cursor.
    kv::dbf::Table check;
    check.open(dm->tablePath(QStringLiteral("DBF"), QStringLiteral("PP")));
    ASSERT_TRUE(check.first());
    EXPECT_EQ(check.number(QStringLiteral("SUM")), 99.5);
    EXPECT_EQ(check.text(QStringLiteral("NAME_POL")), QStringLiteral("Иванов"));
    EXPECT_EQ(check.date(QStringLiteral("DAT")), QDate(2005, 2, 1));
    // A field the table does not have ends the run with the engine's message.
    const std::string error = runError(lines({"X = 1", "REPLACE PP.NOFIELD WITH 1", "X = 2"}));
    EXPECT_EQ(error.rfind("EDbfError: ", 0), 0u) << error;
    EXPECT_EQ(kvtest::describe(vars.get(vars.indexOf(QStringLiteral("X")))), "N:1");
}

TEST_F(DataModuleFunctionsTest, NamesByCode)
{
    EXPECT_EQ(eval("NAMEORG(7)"), "C:Общество с ограниченной ответственностью Ромашка");
    // .T. asks for the short name from NAME_SHORT instead of the full NAME.
    EXPECT_EQ(eval("НАЗВАНИЕОРГАНИЗАЦИИ(7, .T.)"), "C:ООО Ромашка");
    EXPECT_EQ(eval("NAMEORG(8)"), "C:");
    // Before an own organisation is set, SELFNAME gives the empty string.
    EXPECT_EQ(eval("SELFNAME()"), "C:");
    runtime.setOwnOrganisation(7);
    EXPECT_EQ(eval("СВОЯОРГ(.T.)"), "C:ООО Ромашка");
    EXPECT_EQ(eval("NAMEBANK(1)"), "C:");
    // ONE is searched by ID with either the NPP number or the CODC text; a number with no record
    // gives an empty string.
    EXPECT_EQ(eval("NAMESPR('VID_PL', 2)"), "C:Почтой");
    EXPECT_EQ(eval("ИМЯСПР('VID_PL', '01')"), "C:Почтой");
    EXPECT_EQ(eval("NAMESPR('VID_PL', 3)"), "C:");
}

TEST_F(DataModuleFunctionsTest, SetDateSetsTheReportPeriod)
{
    // Two dates set both ends of the period; one date sets both ends to that day.
    EXPECT_EQ(eval("SETDATE({05.02.2005}, {20.03.2005})"), "L:T");
    EXPECT_EQ(runtime.period().from, QDate(2005, 2, 5));
    EXPECT_EQ(runtime.period().to, QDate(2005, 3, 20));
    EXPECT_EQ(eval("УСТДАТ({07.04.2005})"), "L:T");
    EXPECT_EQ(runtime.period().from, QDate(2005, 4, 7));
    EXPECT_EQ(runtime.period().to, QDate(2005, 4, 7));
}

TEST_F(DataModuleFunctionsTest, OrdersOfAnIntervalAreSummedAndCounted)
{
    auto &pp = dm->TablePp;
    struct Row {
        int org;
        QDate date;
        double sum;
        bool deleted;
    } rows[] = {
        {7, QDate(2005, 1, 5), 100.10, false},
        {7, QDate(2005, 1, 5), 200.20, false},
        {7, QDate(2005, 1, 5), 1000, true},
        {7, QDate(2005, 1, 6), 5, false},
        {8, QDate(2005, 1, 5), 50, false},
        {7, QDate(2005, 2, 1), 0.01, false},
    };
    // Rows are appended after the fixture's record. The deleted row is posted first and then
    // deleted, so it exists but must be skipped.
    for (const Row &r : rows) {
        pp.append();
        pp.setNumber(QStringLiteral("ORG_PLAT"), r.org);
        pp.setDate(QStringLiteral("DAT"), r.date);
        pp.setNumber(QStringLiteral("SUM"), r.sum);
        pp.post();
        if (r.deleted)
            pp.deleteRecord();
    }
    // With own organisation 7, calls without a third argument count only ORG_PLAT 7.
    runtime.setOwnOrganisation(7);
    struct {
        const char *program;
        const char *expected;
    } cases[] = {
        {"PPSUM({05.01.2005})", "N:300.3"},
        {"КОЛПП({05.01.2005})", "N:2"},
        {"СУММАПП({05.01.2005}, {06.01.2005})", "N:305.3"},
        {"PPCOUNT({01.01.2005}, {31.01.2005})", "N:3"},
        {"PPSUM({01.01.2005}, {28.02.2005})", "N:305.31"},
        {"PPSUM({05.01.2005}, {05.01.2005}, 8)", "N:50"},
        {"PPSUM({07.01.2005})", "N:0"},
        {"PPSUM({06.01.2005}, {05.01.2005})", "N:0"}, // a reversed interval selects nothing
        {"PPCOUNT(CTOD(''))", "N:0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.program)), c.expected) << c.program;
    // None of the sums may show a host message.
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(DataModuleFunctionsTest, TablesOfOtherDocumentKindsFailWhenMissing)
{
    // These functions read tables the test root does not create, so each run must fail with the
    // engine's missing-file error.
    for (const char *p : {"CASHREMAIN({01.01.2005})", "BANKARRIVAL({01.01.2005})", "COUNTCOM(1)", "GOCOM(1, 2)"}) {
        const std::string error = runError(QString::fromUtf8(p));
        EXPECT_EQ(error.rfind("EDbfError: Не нахожу файл ", 0), 0u) << p << ": " << error;
    }
}

} // namespace
