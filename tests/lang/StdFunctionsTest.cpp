// The standard function library, case by case.
#include "LangTestSupport.h"
#include "OpenFileList.h"
#include "StdFunctionTable.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

using namespace kv::lang;
using kvtest::lines;

namespace {

// Every program in one test shares the fixture's store, so a variable set by one eval is still
// there for the next.
class StdFunctionsTest : public kvtest::LangTest { };

struct Case {
    const char *program;
    const char *expected; // describe() of the value, or "!Class" for a run-time error
};

// "!Class" rows pass when the error text starts with Class: rfind from position 0 is a prefix test
// that matches the "Class: message" that runError returns. Any other row compares the described
// value exactly. t is not used.
void check(kvtest::LangTest &t, const std::string &got, const char *expected, const std::string &error)
{
    (void)t;
    if (expected[0] == '!')
        EXPECT_EQ(error.rfind(expected + 1, 0), 0u) << error;
    else
        EXPECT_EQ(got, expected);
}

// This is a macro rather than a function because it calls the fixture's protected eval and
// runError through this, so it must be expanded inside a TEST_F body. A "!" row whose program
// succeeds gets an empty error text and fails the prefix check.
#define RUN_CASES(cases)                                                                                               \
    for (const Case &c : cases) {                                                                                      \
        SCOPED_TRACE(c.program);                                                                                       \
        const QString p = QString::fromUtf8(c.program);                                                                \
        if (c.expected[0] == '!')                                                                                      \
            check(*this, std::string(), c.expected, runError(p));                                                      \
        else                                                                                                           \
            check(*this, eval(p), c.expected, std::string());                                                          \
    }

// The table is checked for exactly 120 entries and for names at fixed indexes 0, 69 and 119.
// Adding, removing or reordering entries breaks this test, and every entry needs an
// implementation.
TEST_F(StdFunctionsTest, TableHasEveryFunctionInItsPlace)
{
    const auto &t = standardFunctions();
    ASSERT_EQ(t.size(), 120u);
    EXPECT_EQ(t[0].name, QStringLiteral("MAX"));
    EXPECT_EQ(t[0].maxArgs, 50);
    EXPECT_EQ(t[69].name, QStringLiteral("NOT"));
    EXPECT_EQ(t[119].russianName, QStringLiteral("ВАРДАТ"));
    for (const TFunction &f : t)
        EXPECT_NE(f.impl, nullptr) << f.name.toStdString();
}

// Shortened names such as SUBS and REPL resolve to their functions, but the three-letter SUB and
// ROUNDS, which runs past ROUND, are reported as undefined when compiling. The message carries the
// line prefix that compileError returns. STR(5, 2) shows the number left-aligned in a width of 2.
TEST_F(StdFunctionsTest, NamesAbbreviateByTheNameRule)
{
    const Case cases[] = {
        {"SUBS('abcdef', 2, 3)", "C:bcd"},
        {"LOG1(100)", "N:2"},
        {"REPL('ab', 2)", "C:abab"},
        {"МАКС(1, 7, 3)", "N:7"},
        {"ГОД({05.01.2005})", "N:2005"},
        {"TRIM('a  ')", "C:a"},
        {"ATAN(0)", "N:0"},
        {"ПЛЮСМ({31.01.2005}, 1)", "D:28.02.2005"},
        {"СТР(5, 2)", "C:5 "},
    };
    RUN_CASES(cases)
    EXPECT_EQ(compileError(QStringLiteral("SUB('abc', 1)")), "  .Строка 1, Функция \"SUB\" не определена");
    EXPECT_EQ(compileError(QStringLiteral("ROUNDS(1)")), "  .Строка 1, Функция \"ROUNDS\" не определена");
}

// ROUND rounds halves away from zero (-2.5 gives -3), and 2.675 and 1.005 round up to the next
// hundredth. MOD keeps the sign of the dividend: MOD(-7, 3) is -1. FACTOR(2.5) gives 2, the same
// as FACTOR(2). RAND(1) always gives 0.
TEST_F(StdFunctionsTest, Arithmetic)
{
    const Case cases[] = {
        {"MAX(3, 9, 2)", "N:9"},
        {"MIN('b', 'a', 'c')", "C:a"},
        {"MAX({01.01.2005}, {03.01.2005})", "D:03.01.2005"},
        {"ROUND(2.5)", "N:3"},
        {"ROUND(-2.5)", "N:-3"},
        {"ROUND(2.25, 1)", "N:2.3"},
        {"ROUND(2.675, 2)", "N:2.68"},
        {"ROUND(1.005, 2)", "N:1.01"},
        {"ROUND(1234.5678, -2)", "N:1200"},
        {"ROUND(123456789012.345, 2)", "N:123456789012.35"},
        {"INT(-7.9)", "N:-7"},
        {"CEILING(1.2)", "N:2"},
        {"FLOOR(-1.2)", "N:-2"},
        {"SIGN(-3)", "N:-1"},
        {"MOD(-7, 3)", "N:-1"},
        {"MOD(7.5, 2)", "N:1.5"},
        {"MOD(1, 0)", "!EZeroDivide"},
        {"FACTOR(0)", "N:1"},
        {"FACTOR(5)", "N:120"},
        {"FACTOR(2.5)", "N:2"},
        {"FACTOR(1000000000)", "!EOverflow"},
        {"SQRT(16)", "N:4"},
        {"SQRT(-1)", "!EInvalidOp"},
        {"LOG(0)", "!EOverflow"},
        {"LOGN(2, 8)", "N:3"},
        {"LOG2(8)", "N:3"},
        {"ABS(-2.5)", "N:2.5"},
        {"HYPOT(3, 4)", "N:5"},
        {"ROUND(ATN2(1, 0) * 2, 10) = ROUND(PI(), 10)", "L:T"},
        {"ROUND(RTOD(DTOR(90)), 10)", "N:90"},
        {"RAND(1)", "N:0"},
    };
    RUN_CASES(cases)
    for (int i = 0; i < 20; ++i) {
        const double r = run(QStringLiteral("RAND(0)")).toNumber();
        EXPECT_TRUE(r >= 0 && r < 1);
        const double n = run(QStringLiteral("RAND(6)")).toNumber();
        EXPECT_TRUE(n >= 0 && n <= 5 && n == int(n));
    }
}

// STR pads on the right to the given width: STR(5, 4) is "5" plus three blanks. A number too wide
// for the width, like 123456 in 3, switches to exponent form. TRANSFORM fills a numeric picture
// that is too small with stars and returns non-numbers as plain text. VARNUMBER's fourth argument
// chooses between thousands grouped with a no-break space (1) and the rouble and kopeck wording
// (2).
TEST_F(StdFunctionsTest, NumbersAsText)
{
    const Case cases[] = {
        {"STR(5, 4)", "C:5   "},
        {"STRZERO(5, 4)", "C:0005"},
        {"STRZERO(-5, 4)", "C:-005"},
        {"STR(1234.567, 10, 2)", "C:1234.57   "},
        {"STR(-0.001, 5, 2)", "C:0.00 "},
        {"STR(123456, 3)", "C:1.23E+5"},
        {"STRNONE(12.50)", "C:12.5"},
        {"STRNONE(3)", "C:3"},
        {"VAL('-12.5')", "N:12.5"},
        {"VAL('1.2.3')", "N:0"},
        {"VAL('12 345,6')", "N:123456"},
        {"TRANSFORM(1234.5, '9,999.99')", "C:1,234.50"},
        {"TRANSFORM(1234.5, '999')", "C:***"},
        {"TRANSFORM(LEN('abcde'), '99/99')", "C:5"},
        {"TRANSFORM('text', '999')", "C:text"},
        {"TRANSFORM({05.01.2005}, '999')", "C:05.01.2005"},
        {"VARNUMBER(1234.5, 10, 2, 1)", "C:1\u00a0234.50"},
        {"VARNUMBER(12.5, 10, 2, 2)", "C: 12 руб. 50 коп. "},
    };
    RUN_CASES(cases)
}

// SUBSTR with length 0 reads to the end of the text, and start 0 gives empty. Padding and trimming
// never fail on a width that is too large or negative. ASC and CHR work in Windows-1251 byte
// codes, and CHR(65 + 256) wraps back to "A". WORD splits on commas by default and trims the
// pieces; a missing word gives an empty text.
TEST_F(StdFunctionsTest, Strings)
{
    const Case cases[] = {
        {"AT('a', 'banana')", "N:2"}, {"AT('a', 'banana', 2)", "N:4"}, {"AT('a', 'banana', 5)", "N:6"},
        {"AT('ana', 'banana', 2)", "N:4"}, // overlapping occurrences count
        {"AT('x', 'banana')", "N:0"}, {"AT('bananas', 'banana')", "N:0"}, {"ATC('AN', 'banana')", "N:2"},
        {"RAT('a', 'banana')", "N:6"}, {"RAT('a', 'banana', 2)", "N:4"}, {"OCCURS('aa', 'aaaa')", "N:2"},
        {"OCCURS('', 'aaaa')", "N:0"}, {"LEFT('abc', 0)", "C:"}, {"LEFT('abc', 5)", "C:abc"},
        {"RIGHT('abc', 2)", "C:bc"}, {"RIGHT('abc', 9)", "C:abc"}, {"SUBSTR('abcdef', 3)", "C:cdef"},
        {"SUBSTR('abcdef', 2, 0)", "C:bcdef"}, {"SUBSTR('abcdef', 0, 2)", "C:"}, {"SUBSTR('abc', 9, 2)", "C:"},
        {"PADC('ab', 5, '*')", "C:*ab**"}, {"PADL('ab', 4)", "C:  ab"}, {"PADR('ab', 4, '.')", "C:ab.."},
        {"PADR('abcdef', 3)", "C:abc"}, {"REPLICATE('ab', 3)", "C:ababab"}, {"REPLICATE('ab', -1)", "C:"},
        {"SPACE(3) + '|'", "C:   |"}, {"ALLTRIM('  a b  ')", "C:a b"}, {"LTRIM('  a ')", "C:a "},
        {"RTRIM(' a  ')", "C: a"}, {"LEN('абв')", "N:3"}, {"UPPER('абв abc')", "C:АБВ ABC"}, {"LOWER('АБВ')", "C:абв"},
        {"PROPER('иВАН пЕТРОВ')", "C:Иван Петров"}, {"STUFF('abcdef', 2, 3, 'XY')", "C:aXYef"},
        {"STUFF('abc', 0, 1, 'X')", "C:Xbc"}, {"CHRTRAN('abcabc', 'ab', 'x')", "C:xcxc"},
        {"STRTRAN('aXbXc', 'X', '-')", "C:a-b-c"}, {"STRTRAN('aXbXc', 'X')", "C:abc"},
        {"STRTRAN('aXbXc', 'X', '-', 1, 1)", "C:a-bXc"},
        {"LEN(STRTRAN('aaa', 'a', 'aa'))", "N:103"}, // 100 replacements, each from the start
        {"ASC('А')", "N:192"}, {"ASC('№')", "N:185"}, {"ASC('')", "N:0"}, {"CHR(192) + CHR(185)", "C:А№"},
        {"CHR(65 + 256)", "C:A"}, {"ISUPPER('Б')", "L:T"}, {"ISUPPER('б')", "L:F"}, {"ISLOWER('я')", "L:T"},
        {"ISDIGIT('7a')", "L:T"}, {"ISALPHA('ж')", "L:T"},
        {"ISALPHA('ё')", "L:F"}, // byte 184: below the letter range 192..255
        {"ISALPHA('1')", "L:F"}, {"ISALPHA('')", "L:F"}, {"EMPTY('  ')", "L:T"}, {"EMPTY(0)", "L:T"},
        {"EMPTY(.F.)", "L:T"}, {"EMPTY({..})", "L:T"}, {"EMPTY(' x')", "L:F"}, {"EMPTY({01.01.2005})", "L:F"},
        {"WORD('a, b ,c', 2)", "C:b"}, {"СЛОВО('a;b', 2, ';')", "C:b"}, {"WORD('a, b ,c', 4)", "C:"},
        {"SUBNUM('x,y,z', 3)", "C:z"}, {"NUMSUB('a,b,c', 'c')", "N:3"}, {"NUMSUB('a, b,c', ' b')", "N:2"},
        {"REPSUB('a, b ,c', 'X', 2)", "C:a, X ,c"}, {"REPSUB('a,b', 'X', 5)", "C:a,b"},
        {"FILLSIMBOL('ab c')", "C:.a.b. c."}, {"FILLSIMBOL('ab', '-')", "C:-a-b-"},
        {"OEMTOANSI(ANSITOOEM('Привет, мир'))", "C:Привет, мир"},
        {"ASC(ANSITOOEM('А'))", "N:128"}, // "А" is byte 128 in code page 866
    };
    RUN_CASES(cases)
}

// Month arithmetic clamps to the end of the month: GOMONTH from 31 January or from 31 March lands
// on 28 February 2005. OLDYEAR of the leap year 2004 is 366 days divided by 365, which is
// 1.0027397260274. MONTHCOUNT counts both end months in either argument order: January to March
// gives 3. DTOC also accepts a day number (38357 is 05.01.2005), and DTOS of a text gives empty.
TEST_F(StdFunctionsTest, DatesAndTimes)
{
    const Case cases[] = {
        {"DMY({05.01.2005})", "C:05 января 2005"},
        {"MDY({05.01.2005})", "C:Январь 05, 2005"},
        {"CMONTH({05.01.2005})", "C:Январь"},
        {"CMONTH({05.01.2005}, 1)", "C:Января"},
        {"МЕСЯЦРУС({05.05.2005}, 0)", "C:Мая"},
        {"CMONTH(5)", "C:"},
        {"DAY({05.01.2005})", "N:5"},
        {"MONTH('x')", "N:0"},
        {"DOW({08.01.2005})", "N:6"},
        {"CDOW({10.01.2005})", "C:Понедельник"},
        {"CDOW(1)", "C:"},
        {"DTOS({05.01.2005})", "C:20050105"},
        {"DTOS('20050105')", "C:"},
        {"DTOC({05.01.2005})", "C:05.01.2005"},
        {"DTOC({05.01.2005}, 1)", "C:20050105"},
        {"DTOC(38357)", "C:05.01.2005"},
        {"CTOD('05.01.2005')", "D:05.01.2005"},
        {"CTOD('  .  .    ')", "D:31.12.1899"},
        {"CTOD('31.02.2005')", "!EConvertError"},
        {"GOMONTH({31.01.2005}, 1)", "D:28.02.2005"},
        {"GOMONTH({31.03.2005}, -1)", "D:28.02.2005"},
        {"ISLEAPYEAR(2000)", "L:T"},
        {"ISLEAPYEAR(1900)", "L:F"},
        {"ISLEAPYEAR(2004)", "L:T"},
        {"OLDYEAR({01.01.2004}, {01.01.2005})", "N:1.0027397260274"},
        {"OLDYEAR(1, {01.01.2005})", "N:0"},
        {"DAYMONTHCOUNT({10.02.2004})", "N:29"},
        {"КОЛДНМЕС(2, 2005)", "N:28"},
        {"MONTHCOUNT({15.03.2005}, {01.01.2005})", "N:3"},
        {"MONTHCOUNT({01.01.2005}, {31.01.2005})", "N:1"},
        {"LENGTHOFTIME({01.04.2005}, {30.06.2005})", "C:II квартал 2005 года"},
        {"LENGTHOFTIME({01.01.2005}, {31.12.2005})", "C:2005 год"},
        {"LENGTHOFTIME({01.02.2005}, {30.04.2005})", "C:Февраль 2005 года - Апрель 2005 года"},
        {"LENGTHOFTIME({01.02.2005})", "C:Февраль 2005 года"},
        {"VARDATE({05.01.2005}, 13)", "C:\"05\" января 2005 года"},
        {"ВАРДАТ({05.01.2005}, 4)", "C:2005-01-05"},
        {"DATE() = CTOD(DTOC(DATE()))", "L:T"},
        {"LEN(TIME())", "N:8"},
        {"SECONDS() >= 0 and SECONDS() < 86400", "L:T"},
    };
    RUN_CASES(cases)
}

// Bit positions past 31 leave BITSET without effect, while BITLSHIFT(1, 33) gives 2 and BITRSHIFT
// of -1 by 28 gives 15. IIF treats 0 as false. SHOWMESSAGE returns its text with the kind in
// brackets and also passes it to the host.
TEST_F(StdFunctionsTest, BitsAndOthers)
{
    const Case cases[] = {
        {"BITCLEAR(7, 0)", "N:6"},
        {"BITSET(0, 31)", "N:-2147483648"},
        {"BITSET(5, 40)", "N:5"},
        {"BITAND(12, 10)", "N:8"},
        {"BITOR(12, 10)", "N:14"},
        {"BITXOR(12, 10)", "N:6"},
        {"BITNOT(0)", "N:-1"},
        {"BITLSHIFT(1, 33)", "N:2"},
        {"BITRSHIFT(-1, 28)", "N:15"},
        {"IIF(.T., 'a', 'b')", "C:a"},
        {"IIF(0, 'a', 'b')", "C:b"},
        {"NOT(.F.)", "L:T"},
        {"SHOWMESSAGE(1234.5)", "C:1\u00a0234.50 (Цифровой)"},
        {"СООБЩЕНИЕ(.T.)", "C:Да (Логический)"},
        {"SHOWMESSAGE('x')", "C:x (Строка)"},
        {"SHOWMESSAGE({05.01.2005})", "C:05.01.2005 (Дата)"},
        {"MEMORY() > 0", "L:T"},
        {"DISKSPACE() > 0", "L:T"},
        {"CAPSLOCK()", "L:F"},
        {"CAPSLOCK(.T.)", "L:T"},
        {"LEN(OS()) > 0", "L:T"},
    };
    RUN_CASES(cases)
    EXPECT_EQ(host.messages.size(), 4);
    EXPECT_EQ(host.messages.value(1), QStringLiteral("Да (Логический)"));
}

TEST_F(StdFunctionsTest, OmittedArgumentsReadAsZero)
{
    // ROUND without decimals rounds to whole numbers; STR without decimals
    // writes none.
    EXPECT_EQ(eval("ROUND(2.4)"), "N:2");
    // 2.6 is rounded to 3 and written in a width of 3, left-aligned.
    EXPECT_EQ(eval("STR(2.6, 3)"), "C:3  ");
}

// Each test runs with the current directory set to a fresh scratch directory containing TXT, and
// the old directory is restored afterwards. LangTest::SetUp runs first so the store is current
// before any program runs.
class FileFunctionsTest : public kvtest::LangTest {
protected:
    void SetUp() override
    {
        LangTest::SetUp();
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The directory is created as TXT, while programs write txt with either slash. The tests
        // rely on these names resolving to the same directory.
        QDir().mkpath(dir.path(QStringLiteral("TXT")));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        LangTest::TearDown();
    }
    kvtest::ScratchDir dir;
    QString previous;
};

TEST_F(FileFunctionsTest, WriteSeekRenameAndInsert)
{
    // FSEEK(H, 0, 2) returns the end of the file, which is 10 bytes: FPUTS wrote six letters plus
    // CR LF, then FWRITE added two. N, counted separately, reaches the same 10.
    EXPECT_EQ(eval(lines({"H = FCREATE('txt\\out.txt')", "N = FPUTS(H, 'Строка')", "N = N + FWRITE(H, 'ab')",
                  "FSEEK(H, 0, 2)"})),
        "N:10");
    EXPECT_EQ(eval("FCLOSE(H)"), "L:T");
    // Texts are written in Windows-1251, lines end with CR LF.
    EXPECT_EQ(kvtest::readAll(dir.path("TXT/out.txt")), QByteArray("\xd1\xf2\xf0\xee\xea\xe0\r\nab"));
    EXPECT_EQ(eval("FILE('TXT/OUT.TXT')"), "L:T");
    // The inserted text goes before the old content and is followed by CR LF, as the next check
    // shows. The returned 5 matches the length of 'first'.
    EXPECT_EQ(eval("FINSERT('txt/out.txt', 'first')"), "N:5");
    EXPECT_TRUE(kvtest::readAll(dir.path("TXT/out.txt")).startsWith("first\r\n\xd1"));
    EXPECT_EQ(eval("RENAME('txt/out.txt', 'txt/new.txt')"), "L:T");
    EXPECT_EQ(eval("FILE('txt/new.txt') and !FILE('txt/out.txt')"), "L:T");
    EXPECT_EQ(eval("RENAME('txt/none.txt', 'txt/x.txt')"), "L:F");
    // The same name gives the same handle while the analyzer lives.
    EXPECT_EQ(eval("FCREATE('txt/a.txt') = FCREATE('txt/a.txt')"), "L:T");
}

// An absolute path outside the scratch directory (passed in through P) and a path climbing with ..
// are both refused. FCREATE gives -1, RENAME gives .F., FINSERT gives 0 and FILE gives .F., and
// the outside file keeps its content.
TEST_F(FileFunctionsTest, ProgramsReachOnlyTheProgramDirectory)
{
    kvtest::ScratchDir outside;
    const QString victim = outside.path(QStringLiteral("victim.txt"));
    kvtest::writeAll(victim, "keep");
    vars.set(QStringLiteral("P"), Value::text(victim));
    EXPECT_EQ(eval("FCREATE(P)"), "N:-1");
    EXPECT_EQ(eval("FCREATE('../escape.txt')"), "N:-1");
    EXPECT_EQ(eval("RENAME(P, 'txt/stolen.txt')"), "L:F");
    EXPECT_EQ(eval("FINSERT(P, 'x')"), "N:0");
    EXPECT_EQ(eval("FILE('/etc/passwd')"), "L:F");
    EXPECT_EQ(kvtest::readAll(victim), QByteArray("keep"));
    // Handles that the program did not open are not written.
    EXPECT_EQ(eval("FWRITE(1, 'x')"), "N:0");
    EXPECT_EQ(eval("FPUTS(2, 'x')"), "N:0");
    EXPECT_EQ(eval("FSEEK(0, 0)"), "N:0");
}

TEST_F(FileFunctionsTest, ARunawayProgramCannotOpenEndlessFiles)
{
    // Of 300 attempts, only OpenFileList::kMaxOpen creates succeed and the rest give a negative
    // handle. N therefore equals the limit, which this test assumes is below 300.
    EXPECT_EQ(eval(lines({"N = 0", "FOR I = 1 TO 300", "IF FCREATE('txt/f' + LTRIM(STR(I, 3))) >= 0", "N = N + 1",
                  "ENDIF", "ENDFOR", "RETURN N"})),
        "N:" + std::to_string(OpenFileList::kMaxOpen));
}

TEST_F(FileFunctionsTest, CreatingAnAnalyzerClosesTheFiles)
{
    // The handle stays in the store as H after this analyzer is gone, so the next program can try
    // to use it.
    const Value handle = run("H = FCREATE('txt/a.txt')");
    ASSERT_GE(handle.toNumber(), 0);
    // The next analyzer empties the list: the old handle is closed and refused.
    EXPECT_EQ(eval("FWRITE(H, 'x')"), "N:0");
    // The refused FWRITE left the file empty.
    EXPECT_TRUE(kvtest::readAll(dir.path("TXT/a.txt")).isEmpty());
}

} // namespace
