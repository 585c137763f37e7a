// Errors of the compilation: the exact message format (code, context, line,
// fault) and every fault the analyzer reports.
#include "ESyntaxError.h"
#include "LangTestSupport.h"

using namespace kv::lang;

namespace {

// Fixture with nothing added; every case compiles against the base test's runtime and variable
// store.
class CompileErrorTest : public kvtest::LangTest { };

// One table row: a program and the exact text compileError must return for it.
struct ErrorCase {
    const char *program;
    const char *message; // the full ESyntaxError message, empty context
};

TEST_F(CompileErrorTest, MessageNamesCodeContextLineAndFault)
{
    // The context text is placed into every message between the stage word and the line number.
    context = QStringLiteral("Поле \"SUM\"");
    EXPECT_EQ(compileError(QStringLiteral("X = 1\r\nY = X\t+ 1")), "Lex Поле \"SUM\" .Строка 2, Ошибка в выражении");
    // A fault with no stage word still keeps the separating space, so the message begins with a
    // space before the context.
    EXPECT_EQ(compileError(QStringLiteral("Z + 1")), " Поле \"SUM\" .Строка 1, Неизвестная переменная \"Z\"");
}

TEST_F(CompileErrorTest, EveryFaultHasItsMessage)
{
    // X is defined so that each case fails only on its intended fault, not on an unknown X.
    vars.set(QStringLiteral("X"), Value::number(1));
    // The word before the context names the failing stage: Lex, Com, Log, Point, Rb, For, Ret, If,
    // Do, Case, Init or Label. Many faults carry none, which leaves two spaces before ".Строка".
    const ErrorCase cases[] = {
        // lexical
        {"X\t+ 1", "Lex  .Строка 1, Ошибка в выражении"},
        {"X $ 'abc'", "Lex  .Строка 1, Ошибка в выражении"},
        {"X & 1", "Com  .Строка 1, Ошибка в выражении"},
        {"5 .XOR. 3", "Log  .Строка 1, Ошибка в выражении"},
        {".5", "Log  .Строка 1, Ошибка в выражении"},
        {"X .AND. X", "Log  .Строка 1, Ошибка в выражении"}, // reads the field X.AND first
        {".T. and .F.", "Log  .Строка 1, Ошибка в выражении"}, // and the field AND.F
        // expressions
        {"(1, 2)", "Point  .Строка 1, Ошибка в выражении"},
        {"(1) 2", "Rb  .Строка 1, Ошибка в выражении"},
        {"1 + 2)", "Rb  .Строка 1, Ошибка в выражении"},
        {"X +", "  .Строка 1, Ошибка в выражении"},
        {"2 * -3", "  .Строка 1, Ошибка в выражении"},
        {"FOO(1)", "  .Строка 1, Функция \"FOO\" не определена"},
        {"SUB('abc', 2)", "  .Строка 1, Функция \"SUB\" не определена"},
        {"RETURN (1 + 2)", "  .Строка 1, Функция \"RETURN\" не определена"},
        {"Y + 1", "  .Строка 1, Неизвестная переменная \"Y\""},
        {"ROUND()", "  .Строка 1, Функция \"ROUND\" количество параметров меньше 1"},
        {"ROUND(1, 2, 3)", "  .Строка 1, Функция \"ROUND\" количество параметров больше 2"},
        {"NAMEORG(1, 2, 3)", "  .Строка 1, Функция \"NAMEORG\" количество параметров больше 2"},
        // statements
        {"DO UNTIL X", "  .Строка 1, Оператор \"UNTIL\" не определен"},
        {"SET COLOR TO 1", "  .Строка 1, Оператор \"COLOR\" для оператора Set не определен"},
        {"SET EXACT ON", "  .Строка 1, Неизвестная переменная \"ON\""},
        {"X = 1\r\nENDDO", "  .Строка 2, Оператор EndDo вне цикла"},
        {"ENDFOR", "  .Строка 1, Оператор EndFor вне цикла"},
        {"ENDIF", "  .Строка 1, Несоответствие If..Else..EndIf"},
        {"ELSE", "  .Строка 1, Несоответствие If..Else..EndIf"},
        {"IF X\r\nENDIF\r\nENDIF", "  .Строка 3, Несоответствие If..Else..EndIf"},
        {"CASE X", "  .Строка 1, Несоответствие Do Case....EndCase"},
        {"ENDCASE", "  .Строка 1, Несоответствие Do Case....EndCase"},
        {"DO CASE\r\nOTHERWISE\r\nENDCASE", "Label  .Строка 2, Несоответствие Do Case....EndCase"},
        {"LOOP", "  .Строка 1, Оператор Loop вне цикла"},
        {"IF X\r\nEXIT\r\nENDIF", "  .Строка 2, Оператор Exit вне цикла"},
        {"X = 1 TO 5", "  .Строка 1, Ошибка в операторе For..to..[step]"},
        {"FOR I = 1\r\nENDFOR", "  .Строка 1, Ошибка в операторе For..to..[step]"},
        {"FOR I = 3 TO 1 STEP -1\r\nENDFOR", "For  .Строка 1, Ошибка в выражении"},
        {"FOR I = 1 TO 'a'\r\nENDFOR", "  .Строка 1, Ошибка в операторе For..to..[step]"},
        {"FOR 5 = 1 TO 3\r\nENDFOR", "  .Строка 1, Оператор For не нахожу переменную цикла"},
        {"REPLACE X WITH 1", "  .Строка 1, Ошибка в операторе Replace"},
        {"RETURN", "Ret  .Строка 1, Ошибка в выражении"},
        {"IF\r\nENDIF", "If  .Строка 1, Ошибка в выражении"},
        {"DO WHILE\r\nENDDO", "Do  .Строка 1, Ошибка в выражении"},
        {"DO CASE\r\nCASE\r\nENDCASE", "Case  .Строка 2, Ошибка в выражении"},
        {"X = ", "Init  .Строка 1, Ошибка в выражении"},
        // blocks left open at the end of the program
        {"IF X\r\nX = 2", "  .Строка 1, Не закрыт блок If..EndIf"},
        {"X = 1\r\nDO WHILE X < 3\r\nX = X + 1", "  .Строка 2, Не закрыт цикл Do While..EndDo"},
        {"FOR I = 1 TO 3", "  .Строка 1, Не закрыт цикл For..EndFor"},
        {"DO CASE\r\nCASE X\r\nX = 2", "  .Строка 1, Не закрыт блок Do Case..EndCase"},
        {"IF X\r\nIF X\r\nENDIF", "  .Строка 1, Не закрыт блок If..EndIf"},
    };
    // The trace labels each failure with its program, so one broken case does not hide the others.
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(compileError(QString::fromUtf8(c.program)), c.message);
    }
}

TEST_F(CompileErrorTest, CallsBeyondThirtyArgumentsAreRefused)
{
    // Builds "1,2,...,31", one argument past the limit of 30.
    QStringList args;
    for (int i = 1; i <= 31; ++i)
        args << QString::number(i);
    EXPECT_EQ(compileError(QStringLiteral("MAX(%1)").arg(args.join(QLatin1Char(',')))),
        "  .Строка 1, Функция \"MAX\" количество параметров больше 30");
    // Dropping 31 leaves exactly 30 arguments, which compile, and MAX of 1..30 is 30.
    args.removeLast();
    EXPECT_EQ(eval(QStringLiteral("MAX(%1)").arg(args.join(QLatin1Char(',')))), "N:30");
}

TEST_F(CompileErrorTest, ErrorTextKeepsTheLastSyntaxError)
{
    // errorText starts empty on a new analyzer.
    TLexicalAnalyzer a(runtime);
    EXPECT_TRUE(a.errorText().isEmpty());
    EXPECT_THROW(a.Compile(QStringLiteral("NOSUCH")), ESyntaxError);
    // After Compile throws, errorText still holds the message of the failed compile.
    EXPECT_EQ(a.errorText(), QStringLiteral("  .Строка 1, Неизвестная переменная \"NOSUCH\""));
}

TEST_F(CompileErrorTest, NamesAreResolvedInTheCurrentStore)
{
    // With no current store, even an assignment cannot create X, so it is reported as an unknown
    // variable.
    TVars::setCurrent(nullptr);
    EXPECT_EQ(compileError(QStringLiteral("X = 1")), "  .Строка 1, Неизвестная переменная \"X\"");
    TVars::setCurrent(&vars);
    // An empty result means the compile succeeded, and compiling alone has already added X to the
    // store.
    EXPECT_EQ(compileError(QStringLiteral("X = 1")), "");
    EXPECT_GE(vars.indexOf(QStringLiteral("X")), 0);
    EXPECT_EQ(vars.get(vars.indexOf(QStringLiteral("X"))).logicalValue(), false); // created as false
}

} // namespace
