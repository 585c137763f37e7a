// Statements, the compiled operations and the executor.
#include "ERuntimeError.h"
#include "ESyntaxError.h"
#include "LangTestSupport.h"
#include "OpCodes.h"

using namespace kv::lang;
using kvtest::describe;
using kvtest::lines;

namespace {

// Fixture adding one helper that reads a variable's value as a number from the base store.
class ExecuteTest : public kvtest::LangTest {
protected:
    double number(const char *name) { return vars.get(vars.indexOf(QString::fromUtf8(name))).toNumber(); }
};

TEST_F(ExecuteTest, ForLoopCompilesToTheDocumentedOperations)
{
    TLexicalAnalyzer a(runtime);
    // Compile returns the number of operations, 8 for this five-line program.
    ASSERT_EQ(a.Compile(lines({"S = 0", "FOR I = 1 TO 3", "S = S + I", "ENDFOR", "RETURN S"})), 8);
    const auto &ops = a.operations();
    const int kinds[] = {OP_ASSIGN, OP_ASSIGN, OP_LABELFOR, OP_FOR, OP_ADD, OP_ASSIGN, OP_ENDFOR, OP_RETURN};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ops[size_t(i)].kind, kinds[i]) << i;
    EXPECT_EQ(ops[3].target, 7);
    EXPECT_EQ(ops[3].argument, vars.indexOf(QStringLiteral("I")));
    EXPECT_EQ(ops[3].first.value.numberValue(), 3); // limit
    EXPECT_EQ(ops[3].second.value.numberValue(), 1); // the implicit STEP 1
    // The assignment's value is the result of operation 4, the addition.
    EXPECT_EQ(ops[5].second.code, OP_RESULT);
    EXPECT_EQ(ops[5].second.index, 4);
    EXPECT_EQ(ops[6].target, 2);
    std::vector<TOperInfo> copy;
    EXPECT_EQ(a.CopyOperations(copy), 8);
    EXPECT_EQ(describe(a.Execute(copy)), "N:6");
    // The array runs again from a fresh start.
    EXPECT_EQ(describe(a.Execute(copy)), "N:6");
}

TEST_F(ExecuteTest, ProgramValues)
{
    vars.set(QStringLiteral("A"), Value::number(2));
    vars.set(QStringLiteral("B"), Value::number(3));
    // A case is the program's lines and either the expected result text or "!" followed by the
    // exception class the error must start with.
    struct Case {
        QStringList program;
        const char *expected;
    } cases[] = {
        {{""}, "L:T"},
        {{".F."}, "L:F"},
        {{"A"}, "N:2"},
        {{"RETURN A + B"}, "N:5"},
        {{"X = 5"}, "N:5"},
        {{"= 5"}, "U:"}, // "=" first: evaluated, nothing assigned, no value
        {{"= A + 1"}, "N:3"},
        {{"X = 5", "X = 5"}, "N:5"},
        {{"IF A", "Y = 1", "ENDIF"}, "U:"}, // nothing computed a value
        {{"X = 1", "X = 2", "7"}, "N:2"}, // an operand alone in a longer program is passed over
        {{"X = 1", "SET DECIMALS TO 2", "X + 1"}, "N:2"},
        {{"NOT A = 5"}, "L:T"},
        {{"A + B > 4"}, "N:2"}, // A + (B > 4): comparisons bind first
        {{"(A + B) > 4"}, "L:T"},
        {{"A > 1 and B < 2"}, "L:F"},
        {{"2 + 3 * 4"}, "N:14"},
        {{"10 - 2 - 3"}, "N:5"},
        {{"2 ^ 3 ^ 2"}, "N:64"},
        {{"-5 + 2"}, "N:-3"},
        {{"X = -A"}, "N:-2"},
        {{"2 * (-3)"}, "N:-6"},
        {{"MAX(-1, (+4))"}, "N:4"},
        {{"A +;", "B"}, "N:5"},
        {{"A +;   ", "   ;", "B"}, "N:5"},
        {{"* a comment line", "A && the value", "// another"}, "N:2"},
        {{"X = 2 * 3 && six"}, "N:6"},
        {{"PP.SUM + 1 && a field only read at run time", "A"}, "!ESyntaxError"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.join(QStringLiteral(" | ")).toStdString());
        // c.expected + 1 skips the "!" to get the class name.
        if (c.expected[0] == '!')
            EXPECT_EQ(runError(lines(c.program)).rfind(c.expected + 1, 0), 0u);
        else
            EXPECT_EQ(eval(lines(c.program)), c.expected);
    }
}

TEST_F(ExecuteTest, IfElseAndNesting)
{
    vars.set(QStringLiteral("X"), Value::number(5));
    EXPECT_EQ(eval(lines({"IF X > 0", "Y = 1", "ELSE", "Y = 2", "ENDIF"})), "N:1");
    EXPECT_EQ(number("Y"), 1);
    vars.set(vars.indexOf(QStringLiteral("X")), Value::number(-5));
    // With X at -5 the ELSE branch runs, and the program's value is the last assignment, 2.
    EXPECT_EQ(eval(lines({"IF X > 0", "Y = 1", "ELSE", "Y = 2", "ENDIF"})), "N:2");
    // The inner ENDIF closes the inner IF; the outer ELSE is the outer IF's.
    const QString nested = lines({"IF X > 0", "IF X > 10", "Z = 'big'", "ELSE", "Z = 'small'", "ENDIF", "ELSE",
        "Z = 'negative'", "ENDIF", "RETURN Z"});
    // X values 20, 5 and -1 walk all three paths through the nested IFs.
    for (auto [x, z] : {std::pair {20, "C:big"}, {5, "C:small"}, {-1, "C:negative"}}) {
        vars.set(vars.indexOf(QStringLiteral("X")), Value::number(x));
        EXPECT_EQ(eval(nested), z) << x;
    }
    // A number is true only when it is -1.
    EXPECT_EQ(eval(lines({"Y = 0", "IF 1", "Y = 1", "ENDIF", "IF (-1)", "Y = Y + 2", "ENDIF", "RETURN Y"})), "N:2");
}

TEST_F(ExecuteTest, Loops)
{
    // Nested DO WHILE: each ENDDO goes back to its own head.
    EXPECT_EQ(eval(lines({"I = 0", "N = 0", "DO WHILE I < 3", "I = I + 1", "J = 0", "DO WHIL J < 4", "J = J + 1",
                  "N = N + 1", "ENDDO", "ENDDO", "RETURN N"})),
        "N:12");
    // EXIT inside IF inside FOR leaves the FOR.
    EXPECT_EQ(eval(lines({"S = 0", "FOR I = 1 TO 10", "IF I > 3", "EXIT", "ENDIF", "S = S + I", "ENDFOR", "RETURN S"})),
        "N:6");
    // A parenthesised negative step works, whereas "STEP -1" without parentheses is a compile
    // error in the error cases.
    EXPECT_EQ(eval(lines({"N = 0", "FOR I = 3 TO 1 STEP (-1)", "N = N + 1", "ENDFOR", "RETURN N"})), "N:3");
    EXPECT_EQ(number("I"), 0);
    EXPECT_EQ(eval(lines({"N = 0", "FOR I = 5 TO 1", "N = N + 1", "ENDFOR", "RETURN N"})), "N:0");
    EXPECT_EQ(eval(lines({"N = 0", "FOR I = 0 TO 1 STEP 0.25", "N = N + 1", "ENDFOR", "RETURN N"})), "N:5");
    // The limit is evaluated on every pass.
    EXPECT_EQ(eval(lines({"L = 3", "N = 0", "FOR I = 1 TO L", "L = 2", "N = N + 1", "ENDFOR", "RETURN N"})), "N:2");
    // LOOP continues with the loop's next test.
    EXPECT_EQ(eval(lines({"S = 0", "FOR I = 1 TO 5", "IF I = 2 .OR. I = 4", "LOOP", "ENDIF", "S = S + I", "ENDFOR",
                  "RETURN S"})),
        "N:9");
    // Skipping I = 3 leaves 1 + 2 + 4 + 5 = 12.
    EXPECT_EQ(eval(lines({"I = 0", "S = 0", "DO WHILE I < 5", "I = I + 1", "IF I = 3", "LOOP", "ENDIF", "S = S + I",
                  "ENDDO", "RETURN S"})),
        "N:12");
    // An EXIT resets its FOR: the loop starts afresh when reached again.
    EXPECT_EQ(eval(lines({"K = 0", "N = 0", "DO WHILE K < 2", "K = K + 1", "FOR I = 1 TO 10", "N = N + 1", "IF I = 2",
                  "EXIT", "ENDIF", "ENDFOR", "ENDDO", "RETURN N"})),
        "N:4");
    // Dates count too.
    EXPECT_EQ(eval(lines({"N = 0", "D1 = {30.01.2005}", "FOR D = D1 TO D1 + 3", "N = N + 1", "ENDFOR", "RETURN D"})),
        "D:03.02.2005");
}

TEST_F(ExecuteTest, DoCase)
{
    const QString program = lines({"DO CASE", "CASE X = 1", "R = 'one'", "CASE X = 2", "R = 'two'", "OTHERWISE",
        "R = 'other'", "ENDCASE", "RETURN R"});
    vars.set(QStringLiteral("X"), Value::number(1));
    // X is created first, so the later indexOf finds a slot to overwrite.
    for (auto [x, r] : {std::pair {1, "C:one"}, {2, "C:two"}, {3, "C:other"}}) {
        vars.set(vars.indexOf(QStringLiteral("X")), Value::number(x));
        EXPECT_EQ(eval(program), r) << x;
    }
    // Without OTHERWISE nothing runs when no branch matches; nested cases.
    const QString nested = lines({"R = ''", "DO CASE", "CASE X > 0", "DO CASE", "CASE X > 5", "R = 'big'", "CASE X > 2",
        "R = 'mid'", "ENDCASE", "CASE X < 0", "R = 'neg'", "ENDCASE", "RETURN R"});
    // X = 1 enters the outer CASE but matches neither inner one, and X = 0 matches no outer CASE,
    // so R keeps its empty value in both.
    for (auto [x, r] : {std::pair {9, "C:big"}, {3, "C:mid"}, {1, "C:"}, {-4, "C:neg"}, {0, "C:"}}) {
        vars.set(vars.indexOf(QStringLiteral("X")), Value::number(x));
        EXPECT_EQ(eval(nested), r) << x;
    }
}

TEST_F(ExecuteTest, KeywordsAbbreviateAndIgnoreCase)
{
    // endi, whil, endd and retu are accepted as abbreviations of ENDIF, WHILE, ENDDO and RETURN,
    // in lower case.
    EXPECT_EQ(eval(lines({"x = 1", "if x = 1", "y = 'a'", "endi", "do whil x < 3", "x = x + 1", "endd",
                  "retu y + str(x, 1)"})),
        "C:a3");
    EXPECT_EQ(eval(lines({"X = 2", "DO CASE", "CASE X = 1", "R = 1", "OTHE", "R = 2", "ENDC", "RETURN R"})), "N:2");
    // A word beginning a keyword but longer than it is a name.
    EXPECT_EQ(compileError(QStringLiteral("RETURNS")), "  .Строка 1, Неизвестная переменная \"RETURNS\"");
}

TEST_F(ExecuteTest, LineFeedsAloneEndLinesToo)
{
    EXPECT_EQ(eval(QStringLiteral("X = 1\nY = X + 1\r\nY * 10")), "N:20");
    EXPECT_EQ(compileError(QStringLiteral("X = 1\n\nZ")), "  .Строка 3, Неизвестная переменная \"Z\"");
}

TEST_F(ExecuteTest, VariablesLiveAcrossPrograms)
{
    run(QStringLiteral("TOTAL = 10"));
    EXPECT_EQ(eval(QStringLiteral("TOTAL * 2")), "N:20");
    // A FOR statement resets an existing loop variable at compile time.
    TLexicalAnalyzer a(runtime);
    // Compiling alone, without running, turns TOTAL into the logical false a new variable gets.
    a.Compile(lines({"FOR TOTAL = 1 TO 2", "ENDFOR"}));
    EXPECT_EQ(describe(vars.get(vars.indexOf(QStringLiteral("TOTAL")))), "L:F");
}

TEST_F(ExecuteTest, ArraysRunOnAnotherAnalyzerAndKeepItsErrorText)
{
    std::vector<TOperInfo> ops;
    {
        // The compiling analyzer is destroyed before the run, so the copied array has to run on
        // its own.
        TLexicalAnalyzer compiler(runtime);
        compiler.Compile(QStringLiteral("XX.NAME"));
        compiler.CopyOperations(ops);
    }
    TLexicalAnalyzer runner(runtime);
    runner.Context(QStringLiteral("Поле \"A\""));
    EXPECT_THROW(runner.Execute(ops), ESyntaxError);
    EXPECT_EQ(runner.errorText(), QStringLiteral(" Поле \"A\" .Строка 0, Не нахожу поле БД XX.NAME"));
    // Failures of conversions leave the error text alone.
    TLexicalAnalyzer other(runtime);
    other.Compile(QStringLiteral("'x' * 2"));
    std::vector<TOperInfo> bad;
    other.CopyOperations(bad);
    // A type failure raises ERuntimeError and leaves the previous syntax message in errorText.
    EXPECT_THROW(runner.Execute(bad), ERuntimeError);
    EXPECT_EQ(runner.errorText(), QStringLiteral(" Поле \"A\" .Строка 0, Не нахожу поле БД XX.NAME"));
}

TEST_F(ExecuteTest, ArraysFromAnotherStoreAreRefusedNotRun)
{
    TLexicalAnalyzer a(runtime);
    a.Compile(lines({"A1 = 1", "A2 = 2", "A3 = A1 + A2"}));
    std::vector<TOperInfo> ops;
    a.CopyOperations(ops);
    TVars small;
    // The array was compiled against vars, so running it with another current store throws instead
    // of running.
    TVars::setCurrent(&small);
    EXPECT_THROW(a.Execute(ops), ERuntimeError);
    TVars::setCurrent(&vars);
    EXPECT_EQ(describe(a.Execute(ops)), "N:3");
}

TEST_F(ExecuteTest, StepLimitStopsEndlessLoops)
{
    TLexicalAnalyzer a(runtime);
    a.Compile(lines({"DO WHILE .T.", "ENDDO"}));
    std::vector<TOperInfo> ops;
    a.CopyOperations(ops);
    // A limit of 10000 steps makes the endless DO WHILE raise ELimitError, seen through its
    // ERuntimeError base.
    a.setStepLimit(10000);
    try {
        a.Execute(ops);
        FAIL() << "ran forever";
    } catch (const ERuntimeError &e) {
        EXPECT_EQ(e.className(), QStringLiteral("ELimitError"));
    }
    // Without a limit a long legitimate loop runs to its end.
    EXPECT_EQ(eval(lines({"N = 0", "FOR I = 1 TO 200000", "N = N + 1", "ENDFOR", "RETURN N"})), "N:200000");
}

TEST_F(ExecuteTest, SetAcceptsTheOptionNamesOnly)
{
    // ON has to exist as a variable, or SET EXACT ON fails with an unknown variable, as the
    // compile-error cases show.
    vars.set(QStringLiteral("ON"), Value::logical(true));
    // Option names may be abbreviated (DECI, centure) and are accepted in any case.
    for (const char *p : {"SET EXACT ON", "SET DECIMALS TO 2", "SET DECI TO 2", "set centure on", "SET TALK ON"})
        EXPECT_EQ(compileError(QString::fromUtf8(p)), "") << p;
    EXPECT_EQ(eval(QStringLiteral("SET DECIMALS TO 2")), "L:T"); // no operation: an empty program's value
}

} // namespace
