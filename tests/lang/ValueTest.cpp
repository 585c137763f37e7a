// Values of the language: comparisons across kinds, arithmetic, logic,
// literals and the variable store.
#include "ERuntimeError.h"
#include "LangTestSupport.h"
#include "ValueOps.h"

using namespace kv::lang;

namespace {

// The fixture adds nothing, and the store it shares persists across programs within one test.
class ValueTest : public kvtest::LangTest { };

struct Case {
    const char *program;
    const char *expected; // describe() of the value, or "!Class" for a run-time error
};

TEST_F(ValueTest, ComparisonsFollowTheMixingRules)
{
    // Mixed kinds are converted before comparing. A number and a text compare as numbers, a
    // logical and a text through the text's logical reading, and a date and a number through the
    // date's day number (38353 is 01.01.2005). A text that does not convert raises EConvertError.
    // Upper case sorts before lower case.
    const Case cases[] = {
        {"'ABC' < 'abc'", "L:T"},
        {"'AB' < 'ABC'", "L:T"},
        {"'A ' > 'A'", "L:T"},
        {"'A' = 'A '", "L:F"}, // comparison is always exact
        {"'№' < 'А'", "L:T"}, // Windows-1251 order: 185 before 192 (Unicode says otherwise)
        {"'я' > 'Я'", "L:T"},
        {"5 = '5'", "L:T"},
        {"'10' > 9", "L:T"}, // both as numbers, not as texts
        {".F. < .T.", "L:T"},
        {".T. = (-1)", "L:T"},
        {".T. = -1", "N:-1"}, // (.T. = 0) - 1: comparisons bind before the sign
        {"'true' = .T.", "L:T"},
        {"{01.01.2005} < {02.01.2005}", "L:T"},
        {"{01.01.2005} = 38353", "L:T"},
        {"'38353' = {01.01.2005}", "L:T"},
        {"'5a' = 5", "!EConvertError"},
        {"'maybe' = .T.", "!EConvertError"},
    };
    // This is the same check as RUN_CASES in the function tests: "!" rows test the prefix of
    // "Class: message".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        if (c.expected[0] == '!')
            EXPECT_EQ(runError(QString::fromUtf8(c.program)).rfind(c.expected + 1, 0), 0u);
        else
            EXPECT_EQ(eval(QString::fromUtf8(c.program)), c.expected);
    }
}

TEST_F(ValueTest, ArithmeticOnNumbersStringsAndDates)
{
    // Date minus date gives a count of days, and a date plus a number moves by days in either
    // order. Texts add as numbers when paired with a number, but '+' on two texts concatenates. In
    // '5' + '1' * 2, '1' * 2 is 2 first and then '5' + 2 gives 7. 200 % 5 is 10, five percent of
    // 200. 0.1 + 0.2 is shown as 0.3 because describe prints the shortest text.
    const Case cases[] = {
        {"{10.01.2005} - {01.01.2005}", "N:9"},
        {"{31.01.2005} + 1", "D:01.02.2005"},
        {"1 + {31.01.2005}", "D:01.02.2005"},
        {"{01.03.2005} - 1", "D:28.02.2005"},
        {"'ab' + 'cd'", "C:abcd"},
        {"'5' + 1", "N:6"},
        {"'5' + '1' * 2", "N:7"},
        {"2 ^ 10", "N:1024"},
        {"2 ** 3", "N:8"},
        {"200 % 5", "N:10"},
        {"7 / 2", "N:3.5"},
        {"0.1 + 0.2", "N:0.3"},
        {"1 / 0", "!EZeroDivide"},
        {"0 / 0", "!EInvalidOp"},
        {"'a' - 'b'", "!EConvertError"},
        {"10 ^ 400", "!EOverflow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        if (c.expected[0] == '!')
            EXPECT_EQ(runError(QString::fromUtf8(c.program)).rfind(c.expected + 1, 0), 0u);
        else
            EXPECT_EQ(eval(QString::fromUtf8(c.program)), c.expected);
    }
}

TEST_F(ValueTest, WholeNumbersStayWholeExceptForDivision)
{
    // LEN returns the integer kind, which + and * keep while / does not. Mixing with a literal
    // also gives a floating number.
    EXPECT_TRUE(run("LEN('ab') + LEN('c')").isInteger());
    EXPECT_TRUE(run("LEN('ab') * LEN('abc')").isInteger());
    EXPECT_FALSE(run("LEN('ab') / LEN('ab')").isInteger());
    EXPECT_FALSE(run("LEN('ab') + 1").isInteger()); // literals are floating
    // A whole result that leaves 32 bits becomes a floating number.
    vars.set("BIG", Value::integer(2147483647));
    // 2147483647 + 1 does not fit in 32 bits, so the result is promoted to a floating number
    // instead of wrapping.
    const Value v = run("BIG + LEN('a')");
    EXPECT_FALSE(v.isInteger());
    EXPECT_EQ(v.numberValue(), 2147483648.0);
}

TEST_F(ValueTest, LogicalOperatorsWorkBitwiseOnNumbers)
{
    // On numbers the logical operators work bit by bit: 5 and 3 (101 and 011) is 1, 5 or 2 is 7, 6
    // xor 3 is 5, and NOT 0 is -1. On texts they fail to convert.
    const Case cases[] = {
        {".T. and (.F.)", "L:F"},
        {".T. or (.F.)", "L:T"},
        {".T. xor (.T.)", "L:F"},
        {".T. .AND. .T.", "L:T"},
        {"(.T.).ИЛИ.(.F.)", "L:T"},
        {"5 and 3", "N:1"},
        {"5 or 2", "N:7"},
        {"6 xor 3", "N:5"},
        {"NOT(.T.)", "L:F"},
        {"!.F.", "L:T"},
        {"NOT 0", "N:-1"},
        {"NOT 'x'", "!EConvertError"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        if (c.expected[0] == '!')
            EXPECT_EQ(runError(QString::fromUtf8(c.program)).rfind(c.expected + 1, 0), 0u);
        else
            EXPECT_EQ(eval(QString::fromUtf8(c.program)), c.expected);
    }
}

TEST_F(ValueTest, TheEmptyValueIsARunTimeErrorEverywhere)
{
    // Value() is the empty kind. Comparisons, arithmetic, logic and an IF condition on it all
    // raise EVariantError. runError is called a second time only to print the text when the check
    // fails.
    vars.set("E", Value());
    for (const char *p : {"1 = E", "1 < E", "E + 1", "E and (.T.)", "NOT E", "IF E\r\nENDIF"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(runError(QString::fromUtf8(p)).rfind("EVariantError", 0), 0u) << runError(QString::fromUtf8(p));
    }
}

TEST_F(ValueTest, LiteralsConvertWhenTheirOperationIsBuilt)
{
    EXPECT_EQ(eval("{05.01.2005}"), "D:05.01.2005");
    EXPECT_EQ(eval("{5.1.2005}"), "D:05.01.2005");
    EXPECT_EQ(eval("{..}"), "D:31.12.1899");
    EXPECT_EQ(eval("EMPTY({..})"), "L:T");
    EXPECT_EQ(eval("12.50"), "N:12.5");
    EXPECT_EQ(eval("\"it's\""), "C:it's");
    EXPECT_EQ(eval(".t."), "L:T");

    // A date that does not exist fails as a conversion, not as a syntax
    // error, and leaves the analyzer's error text alone.
    for (const char *p : {"{31.02.2005}", "{ . . }", "X = {1.13.2005}"}) {
        SCOPED_TRACE(p);
        // Compile itself throws here, because date literals are converted while their operation is
        // built. errorText stays empty because the failure is a conversion and not a syntax error.
        TLexicalAnalyzer a(runtime);
        try {
            a.Compile(QString::fromUtf8(p));
            ADD_FAILURE() << "compiled";
        } catch (const ELangError &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        }
        EXPECT_TRUE(a.errorText().isEmpty());
    }
}

TEST_F(ValueTest, ConversionTexts)
{
    // 1e15 is written in exponent form, but 123456789012345 stays as plain digits. The logical
    // true becomes "True", and a date prints from its day number. An empty text and an absurd day
    // number both throw instead of converting.
    EXPECT_EQ(Value::number(1e15).toText(), QStringLiteral("1E15"));
    EXPECT_EQ(Value::number(123456789012345.0).toText(), QStringLiteral("123456789012345"));
    EXPECT_EQ(Value::number(0.00001).toText(), QStringLiteral("1E-5"));
    EXPECT_EQ(Value::number(-2.5).toText(), QStringLiteral("-2.5"));
    EXPECT_EQ(Value::logical(true).toText(), QStringLiteral("True"));
    EXPECT_EQ(Value::date(38357).toText(), QStringLiteral("05.01.2005"));
    EXPECT_EQ(Value::text(QStringLiteral(" 12.5 ")).toNumber(), 12.5);
    EXPECT_THROW(Value::text(QString()).toNumber(), ERuntimeError);
    EXPECT_THROW(Value::date(1e300).toText(), ERuntimeError);
    EXPECT_EQ(Value::text(QStringLiteral("0")).toLogical(), false);
    EXPECT_EQ(Value::text(QStringLiteral(".T.")).toLogical(), true);
}

TEST(TVarsTest, NamesAreUpperCasedAndIndexesStay)
{
    // set upper-cases the name and returns the entry's index. indexOf compares the text exactly,
    // so a lower-case lookup misses.
    TVars vars;
    const int total = vars.set(QStringLiteral("итог"), Value::number(1));
    EXPECT_EQ(vars.indexOf(QStringLiteral("ИТОГ")), total);
    EXPECT_EQ(vars.indexOf(QStringLiteral("итог")), -1); // callers pass upper case
    const int other = vars.set(QStringLiteral("Sum"), Value::number(2));
    EXPECT_EQ(vars.set(QStringLiteral("ИТОГ"), Value::number(3)), total); // replaced, not appended
    EXPECT_EQ(vars.get(total).numberValue(), 3);
    // add appends without checking, so "SUM" now exists twice. indexOf still finds the earlier
    // entry, and the count becomes 3.
    EXPECT_EQ(vars.add(QStringLiteral("sum"), Value::number(4)), 2); // add never looks
    EXPECT_EQ(vars.indexOf(QStringLiteral("SUM")), other);
    EXPECT_EQ(vars.count(), 3);
    vars.set(other, Value::text(QStringLiteral("x")));
    EXPECT_EQ(vars.get(other).stringValue(), QStringLiteral("x"));
}

TEST(TVarsTest, ADestroyedStoreIsNoLongerCurrent)
{
    // Deleting the current store resets TVars::current() to nullptr, so no pointer to the freed
    // store is left behind.
    auto *vars = new TVars;
    TVars::setCurrent(vars);
    delete vars;
    EXPECT_EQ(TVars::current(), nullptr);
}

} // namespace
