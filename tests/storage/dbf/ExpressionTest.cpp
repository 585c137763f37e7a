// Tests of the xBase expression compiler and evaluator: operators and their
// priorities, field decoding, SET EXACT, the key widths of index tags, the
// built-in functions and the handling of bad expressions.
#include "Expression.h"
#include "CodePage.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "FieldDef.h"
#include "JulianDate.h"
#include "RecordSource.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace kv::dbf {
namespace {

using Type = ExprValue::Type;

// A record over a layout, filled field by field.
class TestRecord : public RecordSource {
public:
    // Holds a reference to the layout, so the layout must outlive the record. Every byte starts as
    // a blank, so byte 0 (the deletion flag) reads as not deleted and each field reads as empty
    // until set.
    explicit TestRecord(const RecordLayout &layout)
        : layout_(layout)
        , data_(size_t(layout.recordLength()), ' ')
    {
    }

    // Stored bytes, blank-padded to the width; numbers are right-aligned.
    void set(std::string_view field, std::string bytes)
    {
        // Looks the field up by name; an unknown name is reported as a test failure with that
        // name.
        const FieldDef &f = layout_.field(index(field));
        // Numeric fields are right-aligned by padding on the left. For NPP, N(3), "3" becomes "
        // 3"; an empty string becomes three blanks, which reads as 0.
        if (f.type == 'N' && int(bytes.size()) < f.width)
            bytes.insert(0, size_t(f.width) - bytes.size(), ' ');
        // Pads or cuts to exactly the field width: "abc" in the C(10) NAME becomes "abc" and seven
        // blanks, and a longer text loses its tail.
        bytes.resize(size_t(f.width), ' ');
        // Overwrites exactly the field's width at its offset, so neighbouring fields keep their
        // bytes.
        data_.replace(size_t(f.offset), size_t(f.width), bytes);
    }
    // Encodes through CP866 so that Cyrillic text is stored one byte per character, as the
    // compiled expressions read and compare it.
    void setText(std::string_view field, const QString &text) { set(field, CodePage::cp866().encode(text)); }
    // Copies the bytes as given, with no padding or alignment, for the binary fields whose width
    // the caller fills exactly.
    void setRaw(std::string_view field, const std::string &bytes)
    {
        const FieldDef &f = layout_.field(index(field));
        // The length of the given bytes, not the field width, decides how many record bytes are
        // replaced.
        data_.replace(size_t(f.offset), bytes.size(), bytes);
    }
    // Memo texts live beside the record bytes, keyed by field index, and are served through
    // memoText.
    void setMemo(std::string_view field, std::string text) { memos_[index(field)] = std::move(text); }
    // Byte 0 of the record is the deletion flag that deleted() reads: '*' when deleted, a blank
    // otherwise.
    void setDeleted(bool deleted) { data_[0] = deleted ? '*' : ' '; }
    // Lets a test change what recno() returns; the default is record 1.
    void setRecno(uint32_t n) { recno_ = n; }

    const char *recordData() const override { return data_.data(); }
    uint32_t recordNumber() const override { return recno_; }
    // A memo field with no text set yields an empty string rather than a failure.
    std::string memoText(int fieldIndex) const override
    {
        const auto it = memos_.find(fieldIndex);
        return it == memos_.end() ? std::string() : it->second;
    }

private:
    // EXPECT_GE makes a misspelt field name show up as a failed expectation that names the field.
    int index(std::string_view field) const
    {
        const int i = layout_.indexOf(field);
        EXPECT_GE(i, 0) << field;
        return i;
    }

    const RecordLayout &layout_;
    std::string data_;
    std::map<int, std::string> memos_;
    uint32_t recno_ = 1;
};

// The fixture layout. Later widths depend on it: NAME is C(10), ID C(6), SUM N(12,2), NPP N(3),
// ORG_PLAT N(5), NUM N(10) and DAT D(8).
RecordLayout paymentsLayout()
{
    return RecordLayout({
        {"NAME", 'C', 10, 0, 0},
        {"ID", 'C', 6, 0, 0},
        {"SUM", 'N', 12, 2, 0},
        {"NPP", 'N', 3, 0, 0},
        {"DAT", 'D', 8, 0, 0},
        {"PAID", 'L', 1, 0, 0},
        {"NOTE", 'M', 10, 0, 0},
        {"ORG_PLAT", 'N', 5, 0, 0},
        {"NUM", 'N', 10, 0, 0},
    });
}

// Builders of the expected values; a character value holds the raw bytes, not decoded text.
ExprValue chr(std::string s)
{
    return ExprValue::ofChar(std::move(s));
}
ExprValue num(double n)
{
    return ExprValue::ofNumber(n);
}
// Dates are compared as Julian day numbers.
ExprValue date(int y, int m, int d)
{
    return ExprValue::ofDate(julianFromYmd(y, m, d));
}
// Julian 0 is the empty date, the value expected for blank or invalid dates.
ExprValue emptyDate()
{
    return ExprValue::ofDate(0);
}
ExprValue logical(bool b)
{
    return ExprValue::ofLogical(b);
}
// Expected character results that hold Cyrillic must be in CP866 bytes to match what the evaluator
// returns.
std::string cp866(const QString &s)
{
    return CodePage::cp866().encode(s);
}

::testing::AssertionResult sameValue(const ExprValue &got, const ExprValue &want)
{
    // A value of the wrong type fails at once, so a numeric 0 never passes for an empty date.
    if (got.type != want.type)
        return ::testing::AssertionFailure() << "type " << int(got.type) << ", expected " << int(want.type);
    bool same = false;
    switch (want.type) {
    case Type::Char:
        same = got.str == want.str;
        break;
    case Type::Numeric:
        // Relative tolerance with a floor: wanting 1200 allows 1.2e-6, and wanting 0.5 allows
        // 1e-9. This absorbs binary rounding in results such as 2.68.
        same = std::abs(got.num - want.num) <= 1e-9 * std::max(1.0, std::abs(want.num));
        break;
    case Type::Date:
        same = got.julian == want.julian;
        break;
    case Type::Logical:
        same = got.log == want.log;
        break;
    }
    if (same)
        return ::testing::AssertionSuccess();
    // All members are printed because which one matters depends on the type.
    return ::testing::AssertionFailure() << "got \"" << got.str << "\" " << got.num << " j" << got.julian << " "
                                         << got.log;
}

struct Case {
    const char *text;
    ExprValue want;
};

// Shared record and compile helpers. Every test runs on the same record values unless it
// overwrites them first.
class ExpressionTest : public ::testing::Test {
protected:
    // DAT is stored as YYYYMMDD, SUM as text right-aligned in its 12 bytes, and PAID as the flag
    // byte "T".
    ExpressionTest()
        : rec_(layout_)
    {
        rec_.set("NAME", "abc");
        rec_.set("ID", "A1");
        rec_.set("SUM", "1234.56");
        rec_.set("NPP", "3");
        rec_.set("DAT", "20240131");
        rec_.set("PAID", "T");
        rec_.set("ORG_PLAT", "42");
        rec_.set("NUM", "7");
        rec_.setMemo("NOTE", "memo text");
    }
    // SET EXACT is a global engine setting. It is put back here so that a test which turns it on
    // cannot affect later tests.
    ~ExpressionTest() override { EngineSettings::instance().exact = false; }

    // Literals are encoded with the same code page as the field bytes, so comparisons of Cyrillic
    // text and fields line up.
    std::unique_ptr<Expression> compile(const QString &text) const
    {
        return Expression::compile(text, layout_, CodePage::cp866());
    }
    // Compiles anew on each call, so no compiled state carries over between cases.
    ExprValue eval(const QString &text) const { return compile(text)->evaluate(rec_); }

    void checkCases(std::initializer_list<Case> cases) const
    {
        // SCOPED_TRACE puts the expression text in front of any failure. A DbfError is caught and
        // reported, so the remaining cases still run.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            try {
                EXPECT_TRUE(sameValue(eval(QString::fromUtf8(c.text)), c.want));
            } catch (const DbfError &e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    // Declared before rec_, so it is built first and rec_ binds to a finished layout.
    RecordLayout layout_ = paymentsLayout();
    TestRecord rec_;
};

TEST_F(ExpressionTest, OperatorsFollowXbasePriorities)
{
    // Worked values: -7%3 is 2 because -7 = -3·3 + 2, so the result keeps the divisor's sign. "ab
    // " - "cd" moves the left blanks to the end. 2024 is a leap year, so 1 March minus 1 is 29
    // February, and from 1 January that is 31 + 29 = 60 days.
    checkCases({
        {"2+3*4", num(14)},
        {"(2+3)*4", num(20)},
        {"2*3**2", num(18)},
        {"2**3^2", num(64)}, // left to right
        {"-2^2", num(4)}, // unary minus binds tightest
        {"10-4-3", num(3)},
        {"7/2", num(3.5)},
        {"10%3", num(1)},
        {"-7%3", num(2)}, // the sign of the divisor
        {"7%-3", num(-2)},
        {"1+2=3", logical(true)},
        {"1<2 .AND. 2<1 .OR. 3=3", logical(true)},
        {".T. .OR. .F. .AND. .F.", logical(true)},
        {".NOT. 1=2", logical(true)},
        {"!.T. .OR. .T.", logical(true)},
        {"!(.T. .OR. .T.)", logical(false)},
        {".y. .and. .N.", logical(false)},
        {"NOT 1 = 2 AND 2 = 2", logical(true)},
        {"NPP=3.AND.PAID", logical(true)},
        {"1.5+.5", num(2)},
        {"1e3", num(1000)},
        {"\"ab\" + 'cd' + [ef]", chr("abcdef")},
        {"\"ab  \" - \"cd\"", chr("abcd  ")},
        {"\"a \" + \"b \" - \"c\"", chr("a bc ")},
        {"\"b\" $ \"abc\"", logical(true)},
        {"\"\" $ \"abc\"", logical(false)},
        {"\"abd\" $ \"abc\"", logical(false)},
        {"{01.03.2024} - 1", date(2024, 2, 29)},
        {"1 + {31.12.2023}", date(2024, 1, 1)},
        {"{01.03.2024} - {01.01.2024}", num(60)},
        {"{} + 5", emptyDate()},
        {"{^2024-02-29} = {29.02.24}", logical(true)},
        {"{01.01.2024} < {02.01.2024}", logical(true)},
        {".F. < .T.", logical(true)},
        {"3 # 4", logical(true)},
        {"3 != 3", logical(false)},
        {"3 >= 3 .AND. 3 <= 3", logical(true)},
    });
}

TEST_F(ExpressionTest, FieldsAreDecodedFromTheRecordBytes)
{
    // "Иванов" is six CP866 bytes, so the C(10) field reads back with four trailing blanks.
    rec_.setText("NAME", QStringLiteral("Иванов"));
    rec_.set("SUM", "-12.5");
    rec_.set("NPP", "");
    // Both the T-> and the dotted alias forms resolve the field here, whatever the alias text is.
    checkCases({
        {"NAME", chr(cp866(QStringLiteral("Иванов    ")))},
        {"name = \"Иванов\"", logical(true)},
        {"upper(NAME) = \"ИВАНОВ\"", logical(true)},
        {"lower(\"ИВАНОВ ЁЖ\")", chr(cp866(QStringLiteral("иванов ёж")))},
        {"SUM", num(-12.5)},
        {"NPP", num(0)},
        {"DAT", date(2024, 1, 31)},
        {"PAID", logical(true)},
        {"NOTE", chr("memo text")},
        {"T->ID", chr("A1    ")},
        {"pay.Id", chr("A1    ")},
    });

    // Only T, t, Y and y read as true; any other byte, including a blank, reads as false.
    const std::pair<const char *, bool> flags[]
        = {{"T", true}, {"t", true}, {"Y", true}, {"y", true}, {"F", false}, {"N", false}, {" ", false}, {"?", false}};
    for (const auto &[stored, want] : flags) {
        rec_.set("PAID", stored);
        EXPECT_EQ(eval(QStringLiteral("PAID")).log, want) << stored;
    }
    // A blank date and an impossible one (31 February) both decode to Julian 0 rather than
    // throwing.
    rec_.set("DAT", "");
    EXPECT_EQ(eval(QStringLiteral("DAT")).julian, 0);
    rec_.set("DAT", "20240231");
    EXPECT_EQ(eval(QStringLiteral("DAT")).julian, 0);
}

TEST(ExpressionFieldTypes, BinaryFieldsAreReadLittleEndian)
{
    // Binary fields read their bytes directly rather than as text; Y holds four decimals, so its
    // integer is divided by 10000.
    const RecordLayout layout({{"I", 'I', 4, 0, 0}, {"Y", 'Y', 8, 4, 0}, {"T", 'T', 8, 0, 0}, {"B", 'B', 8, 2, 0}});
    TestRecord rec(layout);
    rec.setRaw("I", std::string("\xfe\xff\xff\xff", 4)); // -2
    rec.setRaw("Y", std::string("\x10\x27\0\0\0\0\0\0", 8)); // 10000 ten-thousandths
    // T stores the Julian day as four little-endian bytes; the rest of the field is left zero.
    const int32_t j = julianFromYmd(2024, 1, 31);
    std::string t(8, '\0');
    for (int k = 0; k < 4; ++k)
        t[size_t(k)] = char((j >> (8 * k)) & 0xff);
    rec.setRaw("T", t);
    const double d = 2.5;
    std::string b(8, '\0');
    // The double's bytes are copied in the host's order, which matches the file's little-endian
    // order only on a little-endian host.
    std::memcpy(b.data(), &d, 8);
    rec.setRaw("B", b);

    const auto ev = [&](const char *text) {
        return Expression::compile(QString::fromLatin1(text), layout, CodePage::cp866())->evaluate(rec);
    };
    EXPECT_TRUE(sameValue(ev("I"), num(-2)));
    EXPECT_TRUE(sameValue(ev("Y"), num(1)));
    EXPECT_TRUE(sameValue(ev("T"), date(2024, 1, 31)));
    EXPECT_TRUE(sameValue(ev("B"), num(2.5)));
}

// Each text is compiled once and then evaluated with the setting off, on, and off again, which
// shows the setting is read at evaluation, not at compile time.
TEST_F(ExpressionTest, SetExactIsReadAtEachEvaluation)
{
    // A C(10) field holding "abc" compared with literals, with SET EXACT off
    // and on; "==" does not depend on it. The same compiled expressions are
    // used on both sides of the switch.
    struct Row {
        const char *text;
        bool exactOff;
        bool exactOn;
    };
    // With EXACT off, a comparison stops at the end of the right-hand text, so "abc       " = "ab"
    // holds but "ab" = "abc" does not. With EXACT on, trailing blanks are ignored on both sides.
    const Row rows[] = {
        {"NAME = \"ab\"", true, false},
        {"NAME = \"abc\"", true, true},
        {"NAME = \"\"", true, false},
        {"\"ab\" = \"abc\"", false, false},
        {"\"ab\" = \"ab \"", false, true},
        {"\"ab \" = \"ab\"", true, true},
        {"\"\" = \" \"", false, true},
        {"NAME <> \"ab\"", false, true},
        {"NAME # \"ab\"", false, true},
        {"NAME == \"abc\"", false, false},
        {"NAME == \"abc       \"", true, true},
        {"trim(NAME) == \"abc\"", true, true},
        {"NAME < \"abd\"", true, true},
        {"NAME > \"ab\"", true, true},
        {"NAME <= \"abc\"", true, true},
        {"\"abc\" < \"abc\" + chr(1)", false, false}, // padded with blanks: chr(1) sorts before " "
        {"\"я\" > \"z\"", true, true}, // bytes compare unsigned
        {"inlist(NAME, \"x\", \"ab\")", true, false},
    };
    // Compiled before the first switch, so no compilation sees either setting value.
    std::vector<std::unique_ptr<Expression>> compiled;
    for (const Row &r : rows)
        compiled.push_back(compile(QString::fromUtf8(r.text)));

    // The last pass turns EXACT off again to show nothing from the "on" pass stays cached.
    for (const bool exact : {false, true, false}) {
        EngineSettings::instance().exact = exact;
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(compiled[i]->isTrue(rec_), exact ? rows[i].exactOn : rows[i].exactOff)
                << rows[i].text << " exact=" << exact;
    }
}

// Result width follows the declared widths, not the values. Examples: 5+4+10 = 19, 6+3 = 9,
// substr(NAME,3) = 10−3+1 = 8. trim keeps the full 10, and 300 or 250 bytes are capped at 240.
TEST_F(ExpressionTest, KeyWidthFollowsTheExpression)
{
    struct Row {
        const char *text;
        Type type;
        int width;
    };
    const Row rows[] = {
        {"str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)", Type::Char, 19},
        {"upper(NAME)", Type::Char, 10},
        {"upper(trim(NAME))", Type::Char, 10},
        {"ID+str(NPP,3)", Type::Char, 9},
        {"ID-NAME", Type::Char, 16},
        {"alltrim(ID)", Type::Char, 6},
        {"str(SUM)", Type::Char, 10},
        {"str(SUM,15,2)", Type::Char, 15},
        {"str(SUM,5+5)", Type::Char, 10},
        {"substr(NAME,3)", Type::Char, 8},
        {"substr(NAME,2,4)", Type::Char, 4},
        {"right(NAME,3)", Type::Char, 3},
        {"padl(ID,12)", Type::Char, 12},
        {"padr(ID,4,'*')", Type::Char, 4},
        {"space(7)", Type::Char, 7},
        {"dtos(DAT)", Type::Char, 8},
        {"dtoc(DAT)", Type::Char, 10},
        {"iif(PAID,NAME,ID)", Type::Char, 10},
        {"max(ID,NAME)", Type::Char, 10},
        {"\"АБВ\"", Type::Char, 3},
        {"chr(65)", Type::Char, 1},
        {"NOTE", Type::Char, 10},
        {"replicate(NAME,30)", Type::Char, 240},
        {"NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+"
         "NAME+NAME+NAME+NAME",
            Type::Char, 240},
        {"SUM", Type::Numeric, 8},
        {"DAT+1", Type::Date, 8},
        {"PAID", Type::Logical, 1},
    };
    for (const Row &r : rows) {
        const auto e = compile(QString::fromUtf8(r.text));
        EXPECT_EQ(e->resultType(), r.type) << r.text;
        EXPECT_EQ(e->resultWidth(), r.width) << r.text;
    }
    // The typical keys evaluate to exactly their width.
    for (const char *text : {"str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)", "upper(NAME)", "ID+str(NPP,3)"}) {
        const auto e = compile(QString::fromLatin1(text));
        EXPECT_EQ(int(e->evaluate(rec_).str.size()), e->resultWidth()) << text;
    }
    // str(42,5) "   42", plus the year "2024", plus str(7,10) with nine blanks and "7", gives 19
    // bytes.
    EXPECT_EQ(eval(QStringLiteral("str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)")).str, "   422024         7");
}

TEST_F(ExpressionTest, StringFunctions)
{
    // NAME now holds two leading blanks, "ab cd" and three trailing blanks, so trim, ltrim and
    // alltrim each give a different result.
    rec_.set("NAME", "  ab cd");
    // at() counts from 1: "cd" starts at position 6 of NAME. Its third argument picks the
    // occurrence, so the third "a" of "banana" is at 6. padc puts the odd blank on the right.
    checkCases({
        {"left(\"abcdef\",2)", chr("ab")},
        {"left(\"ab\",5)", chr("ab")},
        {"left(\"ab\",-1)", chr("")},
        {"right(\"abcdef\",2)", chr("ef")},
        {"right(\"ab\",5)", chr("ab")},
        {"substr(\"abcdef\",2,3)", chr("bcd")},
        {"substr(\"abcdef\",5)", chr("ef")},
        {"substr(\"abcdef\",5,10)", chr("ef")},
        {"substr(\"abc\",0)", chr("")},
        {"substr(\"abc\",4)", chr("")},
        {"SUBS(\"abcdef\",2,1)", chr("b")},
        {"upper(\"abc\")", chr("ABC")},
        {"UPPE(\"abc\")", chr("ABC")},
        {"trim(NAME)", chr("  ab cd")},
        {"rtrim(NAME) + \"|\"", chr("  ab cd|")},
        {"ltrim(NAME)", chr("ab cd   ")},
        {"alltrim(NAME)", chr("ab cd")},
        {"ALLT(NAME)", chr("ab cd")},
        {"len(NAME)", num(10)},
        {"len(trim(NAME))", num(7)},
        {"at(\"cd\", NAME)", num(6)},
        {"at(\"x\", NAME)", num(0)},
        {"at(\"\", NAME)", num(0)},
        {"at(\"a\", \"banana\", 3)", num(6)},
        {"space(3)", chr("   ")},
        {"space(-3)", chr("")},
        {"padl(\"ab\",5)", chr("   ab")},
        {"padr(\"ab\",5,\"*\")", chr("ab***")},
        {"padc(\"ab\",5,\"-\")", chr("-ab--")},
        {"padl(\"abcdef\",3)", chr("abc")},
        {"replicate(\"ab\",3)", chr("ababab")},
        {"replicate(\"ab\",0)", chr("")},
        {"chr(65)+chr(66)", chr("AB")},
        {"asc(\"A\")", num(65)},
        {"asc(\"я\")", num(0xEF)},
        {"asc(\"\")", num(0)},
        {"val(\" 12.5abc\")", num(12.5)},
        {"val(\"-3\")", num(-3)},
        {"val(\"abc\")", num(0)},
        {"val(\"nan\")", num(0)},
        {"val(\"1e2\")", num(100)},
    });
}

TEST_F(ExpressionTest, StrRoundsHalfAwayFromZeroAndOverflowsToAsterisks)
{
    checkCases({
        {"str(12)", chr("        12")},
        {"str(12.5)", chr("        13")},
        {"str(-12.5)", chr("       -13")},
        {"str(2.675,6,2)", chr("  2.68")},
        {"str(1.005,5,2)", chr(" 1.01")},
        {"str(-0.004,5,2)", chr(" 0.00")},
        {"str(1234.56,12,2)", chr("     1234.56")},
        {"str(3.14159,4,3)", chr("3.14")}, // decimals dropped to fit
        {"str(123.456,3,2)", chr("123")},
        {"str(123456,5)", chr("*****")},
        {"str(-1234,4)", chr("****")},
        {"str(SUM,12,2)", chr("     1234.56")},
        {"str(NPP,3)", chr("  3")},
        {"round(2.675,2)", num(2.68)},
        {"round(-2.5,0)", num(-3)},
        {"round(1234.5678,-2)", num(1200)},
    });
}

// dtoc writes DD.MM.YYYY. ctod accepts one-digit parts and two-digit years (24 gives 2024, 99
// gives 1999), and yields the empty date for impossible or unreadable text.
TEST_F(ExpressionTest, DateFunctions)
{
    checkCases({
        {"dtos(DAT)", chr("20240131")},
        {"dtos({})", chr("        ")},
        {"dtoc(DAT)", chr("31.01.2024")},
        {"dtoc({})", chr("  .  .    ")},
        {"ctod(\"31.01.2024\")", date(2024, 1, 31)},
        {"ctod(\" 1.2.24 \")", date(2024, 2, 1)},
        {"ctod(\"01/02/99\")", date(1999, 2, 1)},
        {"ctod(\"31.02.2024\")", emptyDate()},
        {"ctod(\"  .  .    \")", emptyDate()},
        {"ctod(\"garbage\")", emptyDate()},
        {"stod(\"20240229\")", date(2024, 2, 29)},
        {"stod(\"2024\")", emptyDate()},
        {"year(DAT)", num(2024)},
        {"month(DAT)", num(1)},
        {"day(DAT)", num(31)},
        {"day({})", num(0)},
        {"ctod(dtoc(DAT)) = DAT", logical(true)},
    });
    // date() must match the system date read at the same time.
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(sameValue(eval(QStringLiteral("date()")), date(today.year(), today.month(), today.day())));
}

TEST_F(ExpressionTest, LogicalAndOtherFunctions)
{
    // NPP is 0, so 10/NPP would throw, as the run-time fault test shows. These cases pass only if
    // iif, .AND. and .OR. evaluate just the operand they need.
    rec_.set("NPP", "0");
    checkCases({
        {"iif(PAID, \"yes\", \"no\")", chr("yes")},
        {"iif(.F., 1, 2)", num(2)},
        {"iif(NPP=0, 0, 10/NPP)", num(0)}, // only the chosen branch runs
        {"NPP<>0 .AND. 10/NPP>1", logical(false)},
        {"NPP=0 .OR. 10/NPP>1", logical(true)},
        {"empty(\"  \")", logical(true)},
        {"empty(NAME)", logical(false)},
        {"empty(NPP)", logical(true)},
        {"empty({})", logical(true)},
        {"empty(DAT)", logical(false)},
        {"empty(.F.)", logical(true)},
        {"max(3, 7, 5)", num(7)},
        {"min(DAT, {01.01.2024})", date(2024, 1, 1)},
        {"max(\"ab\", \"abc\", \"a\")", chr("abc")},
        {"min(\"b\", \"ab\")", chr("ab")},
        {"between(5, 1, 10)", logical(true)},
        {"between(DAT, {01.02.2024}, {01.03.2024})", logical(false)},
        {"inlist(NPP, 1, 0)", logical(true)},
        {"inlist(ID, \"B\", \"C\")", logical(false)},
        {"abs(-2)", num(2)},
        {"int(-2.7)", num(-2)},
        {"mod(-7, 3)", num(2)},
    });
}

TEST_F(ExpressionTest, RecordFunctionsAreReadAtEachEvaluation)
{
    // Compiled once. The later evaluations see the changed deletion flag and record number, so
    // neither value is fixed at compile time.
    const auto deleted = compile(QStringLiteral("deleted()"));
    const auto recno = compile(QStringLiteral("recno()+0"));
    rec_.setRecno(5);
    EXPECT_FALSE(deleted->isTrue(rec_));
    EXPECT_EQ(recno->evaluate(rec_).num, 5);
    rec_.setDeleted(true);
    rec_.setRecno(6);
    EXPECT_TRUE(deleted->isTrue(rec_));
    EXPECT_EQ(recno->evaluate(rec_).num, 6);
}

// 1001 alternatives chained with .OR.
TEST_F(ExpressionTest, LongGeneratedFilterStaysShallow)
{
    // A program-built filter with a thousand alternatives must compile and
    // evaluate without deep recursion.
    QString text = QStringLiteral("NPP = 0");
    for (int i = 1; i <= 1000; ++i)
        text += QStringLiteral(" .OR. NPP = %1").arg(i);
    const auto e = compile(text);
    // 999 matches the 1000th alternative; -1 matches none of 0 to 1000.
    rec_.set("NPP", "999");
    EXPECT_TRUE(e->isTrue(rec_));
    rec_.set("NPP", "-1");
    EXPECT_FALSE(e->isTrue(rec_));
}

TEST_F(ExpressionTest, BadTextsAreRejectedWithTheTextQuoted)
{
    // Covers unknown names, abbreviations under four letters, type mismatches, wrong argument
    // counts, unbalanced brackets or quotes, invalid date literals, stray characters and a number
    // beyond double range.
    const char *bad[] = {
        "",
        "   ",
        "upper(NAME",
        "XYZ",
        "T->XYZ",
        "T->",
        "FOO(1)",
        "UP(NAME)", // too short to abbreviate
        "UPPERX(NAME)",
        "NAME + 1",
        "DAT + DAT",
        "-NAME",
        "+NAME",
        ".NOT. 1",
        "1 .AND. .T.",
        "NAME $ 1",
        "iif(PAID, 1, \"a\")",
        "iif(1, 1, 2)",
        "upper(1)",
        "max(1, \"a\")",
        "left(NAME)",
        "left(NAME, 1, 2)",
        "date(1)",
        "str(1, 0)",
        "str(1, 241)",
        "1 +",
        "(1",
        "1)",
        "1 2",
        "NAME NAME",
        "()",
        "left(,2)",
        "left(NAME,2,)",
        "\"abc",
        "[abc",
        "{01.01.2024",
        "{31.02.2024}",
        "{abc}",
        "NAME @ 1",
        "1..2",
        "NAME = ",
        "1e999",
    };
    // Each text must fail at compile time with an Expression error whose message quotes the whole
    // text; the empty text is quoted as two quote marks.
    for (const char *text : bad) {
        const QString q = QString::fromUtf8(text);
        try {
            compile(q);
            ADD_FAILURE() << "compiled: " << text;
        } catch (const DbfError &e) {
            EXPECT_EQ(e.kind(), DbfError::Kind::Expression) << text;
            EXPECT_TRUE(e.message().contains(QLatin1Char('"') + q + QLatin1Char('"'))) << e.what();
        }
    }
}

// Messages are compared in full, so their wording is part of what is tested.
TEST_F(ExpressionTest, MessagesSayWhatIsWrong)
{
    const auto message = [&](const char *text) {
        try {
            compile(QString::fromLatin1(text));
        } catch (const DbfError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(
        message("upper(NAME"), QStringLiteral("Ошибка в выражении \"upper(NAME\": не хватает закрывающей скобки"));
    // An unknown name is reported in upper case, as the FOO message shows.
    EXPECT_EQ(message("XYZ+NAME"), QStringLiteral("Неизвестное поле XYZ в выражении \"XYZ+NAME\""));
    EXPECT_EQ(message("foo(NAME)"), QStringLiteral("Неизвестная функция FOO в выражении \"foo(NAME)\""));
    EXPECT_TRUE(message("NAME+1").startsWith(QStringLiteral("Несовместимые типы в выражении \"NAME+1\"")));
    EXPECT_TRUE(message("left(NAME)").contains(QStringLiteral("LEFT требует 2 аргумента")));
    // A text holding %1 or %2 is quoted as is.
    EXPECT_EQ(message("XYZ+\"%2%1\""), QStringLiteral("Неизвестное поле XYZ в выражении \"XYZ+\"%2%1\"\""));
    // The position counts from 1: '@' is the sixth character of "NAME @ 1".
    EXPECT_EQ(
        message("NAME @ 1"), QStringLiteral("Ошибка в выражении \"NAME @ 1\": недопустимый символ «@» (позиция 6)"));
}

TEST_F(ExpressionTest, NestingIsBounded)
{
    // Builds n copies of the opening text, then the inner text, then n copies of the closing text.
    const auto nested = [](const QString &open, const QString &inner, const QString &close, int n) {
        return open.repeated(n) + inner + close.repeated(n);
    };
    // Each form reaches 5000 levels: brackets, unary operators, function calls, a long + chain,
    // and unclosed brackets.
    const QString tooDeep[] = {
        nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), 5000),
        nested(QStringLiteral("-"), QStringLiteral("1"), QString(), 5000),
        nested(QStringLiteral("!"), QStringLiteral(".T."), QString(), 5000),
        nested(QStringLiteral("upper("), QStringLiteral("NAME"), QStringLiteral(")"), 5000),
        nested(QString(), QStringLiteral("1"), QStringLiteral("+NPP"), 5000),
        nested(QStringLiteral("("), QStringLiteral("1"), QString(), 5000),
    };
    for (const QString &text : tooDeep)
        EXPECT_THROW(compile(text), DbfError) << text.left(20).toStdString();

    // 150 levels stay accepted. The chain adds NPP, which is 3, 150 times, giving 450.
    EXPECT_EQ(eval(nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), 150)).num, 1);
    EXPECT_EQ(eval(nested(QString(), QStringLiteral("0"), QStringLiteral("+NPP"), 150)).num, 450);
}

TEST_F(ExpressionTest, RunTimeFaultsThrowWithTheTextQuoted)
{
    rec_.set("NPP", "0");
    // Each text adds NPP, which is 0, so it compiles and the bad value comes from the record only
    // at evaluation: division by zero, chr(300), width 0, and sizes of 1e9 and 1e8.
    const char *faulty[] = {
        "10/NPP", "10%NPP", "mod(1, NPP)", "chr(300+NPP)", "str(1, NPP)", "space(1e9+NPP)", "replicate(NAME, 1e8+NPP)"};
    for (const char *text : faulty) {
        const auto e = compile(QString::fromLatin1(text));
        try {
            e->evaluate(rec_);
            ADD_FAILURE() << "evaluated: " << text;
        } catch (const DbfError &err) {
            EXPECT_EQ(err.kind(), DbfError::Kind::Expression);
            // The message must quote the expression text, taken from text() of the compiled
            // expression.
            EXPECT_TRUE(err.message().contains(QLatin1Char('"') + e->text() + QLatin1Char('"'))) << err.what();
        }
    }
    // isTrue on a character result throws instead of treating it as a logical value.
    EXPECT_THROW(compile(QStringLiteral("NAME"))->isTrue(rec_), DbfError);
    // A constant part that fails is not an error until it is evaluated.
    EXPECT_EQ(eval(QStringLiteral("iif(PAID, 1, 1/0)")).num, 1);
}

// A fixed seed keeps the 20000 texts the same on every run.
TEST_F(ExpressionTest, RandomTextNeitherCrashesNorHangs)
{
    // Pieces of real syntax shuffled together: every text either compiles
    // and evaluates, or throws DbfError.
    const char *pieces[] = {"NAME", "NPP", "DAT", "PAID", "NOTE", "(", ")", ",", "+", "-", "*", "/", "**", "%", "=",
        "==", "<>", "<", ">=", "$", "!", ".AND.", ".OR.", ".NOT.", "\"ab \"", "'x'", "[", "]", "{01.02.2024}", "{", "}",
        "1", "0", "2.5", ".", "->", "T", "upper(", "substr(", "str(", "iif(", "left(", "padl(", "dtos(", "ctod(", "at(",
        "val(", "replicate(", "space(", "max(", "inlist(", " ", "Я", "\t"};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    // Each text joins 1 to 14 pieces.
    std::uniform_int_distribution<int> length(1, 14);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int k = length(rng); k > 0; --k)
            text += QString::fromUtf8(pieces[pick(rng)]);
        try {
            const auto e = compile(text);
            ++compiled;
            e->evaluate(rec_);
        } catch (const DbfError &e) {
            EXPECT_EQ(e.kind(), DbfError::Kind::Expression);
        }
    }
    // At least one text must compile, so a compiler that rejected everything would not pass.
    EXPECT_GT(compiled, 0);
}

} // namespace
} // namespace kv::dbf
