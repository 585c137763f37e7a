// The token stream of the lexical analysis and the postfix order of the
// parser, token by token.
#include "Lexer.h"
#include "LangTestSupport.h"
#include "PostfixParser.h"

using namespace kv::lang;

namespace {

// The lexer and the postfix parser are called directly, with an empty first argument and the
// fixture's store, so variables set in a test are visible to them.
class LexerTest : public kvtest::LangTest {
protected:
    // Token texts joined by blanks ("R" tokens never appear here).
    std::string tokens(const char *program)
    {
        std::string out;
        // Token texts are joined with one blank each. A token whose own text starts or ends with a
        // blank, like the date below, therefore shows a doubled blank.
        for (const TLexeme &t : Lexer(QString(), &vars).scan(QString::fromUtf8(program)))
            out += (out.empty() ? "" : " ") + t.text.toStdString();
        return out;
    }
    std::string postfix(const char *program)
    {
        const auto toks = Lexer(QString(), &vars).scan(QString::fromUtf8(program));
        std::string out;
        for (const TLexeme &t : PostfixParser(QString(), &vars).parse(toks)) {
            out += (out.empty() ? "" : " ") + t.text.toStdString();
            // Function tokens carry their argument count after a slash. For example, MAX(A, B, C)
            // gives MAX/3 and DATE() gives DATE/0.
            if (t.kind == OP_FUNC || t.kind == OP_APPFUNC)
                out += "/" + std::to_string(t.argCounter);
        }
        return out;
    }
};

TEST_F(LexerTest, TokensAsTheAnalyzerStoresThem)
{
    vars.set(QStringLiteral("X"), Value::number(1));
    // A leading sign is rewritten as a subtraction from 0. ** becomes ^, and != and ! become <>
    // and NOT. FOR gets a LabelFor marker and step 1 when no STEP is written. Every statement ends
    // in ~.
    const struct {
        const char *program;
        const char *tokens;
    } cases[] = {
        {"-X", "0 - X ~"}, // a sign at the start of a statement
        {"X = -1", "X := 0 - 1 ~"}, // after an assignment
        {"MAX(-1, +2)", "MAX ( 0 - 1 , 0 + 2 ) ~"},
        {"X<>1 != 2", "X <> 1 <> 2 ~"},
        {"!X", "NOT X ~"},
        {"X ** 2 ^ 3", "X ^ 2 ^ 3 ~"},
        {"FOR I = 1 TO 3\rENDFOR", "for I := 1 LabelFor to 3 step 1 ~ endfor ~"},
        {"FOR J = 1 TO 9 STEP 2\rENDFOR", "for J := 1 LabelFor to 9 step 2 ~ endfor ~"},
        {"DO WHILE X\rENDDO", "LabelWhile DoWhile X ~ enddo ~"},
        {"DO CASE\rCASE X\rCASE X\rOTHERWISE\rENDCASE", "DoCase ~ case X ~ GoTo Label case X ~ GoTo Label ~ endcase ~"},
        {"SET DECIMALS TO 2", "DECIMALS 2 ~"},
        {"SET DECI 2", "DECIMALS 2 ~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokens(c.program), c.tokens) << c.program;
    EXPECT_EQ(tokens("{ 1.2.2005 }"), " 1.2.2005  ~"); // blanks stay in the text
    EXPECT_EQ(tokens("'a' + \"b\" && c"), "a + b ~");
    EXPECT_EQ(tokens(".t. .F. (.T.).AND.(.F.) 1 .OR. 2"), "t f ( t ) and ( f ) 1 or 2 ~");
    // The table alias is upper-cased, and the -> form is turned into a dot, so both spellings give
    // the same TABLE.FIELD token.
    EXPECT_EQ(tokens("pp.sum + ПП->SUM"), "PP.SUM + ПП.SUM ~");
    // An unclosed quote is not a lexing error: the text runs to the end of the input.
    EXPECT_EQ(tokens("'unclosed"), "unclosed ~");
}

TEST_F(LexerTest, PostfixOrder)
{
    vars.set(QStringLiteral("A"), Value::number(1));
    vars.set(QStringLiteral("B"), Value::number(2));
    vars.set(QStringLiteral("C"), Value::number(3));
    // "A + B > C" gives "A B C > +", which means the comparison is applied before the plus. "=" at
    // the start of a statement becomes :=, but inside IF it stays a comparison. NOT is emitted as
    // a one-argument function.
    const struct {
        const char *program;
        const char *postfix;
    } cases[] = {
        {"FOR I = 1 TO 10 STEP 2\rENDFOR", "I 1 := LabelFor 10 2 for endfor"},
        {"A + B > C", "A B C > +"},
        {"A * B + C", "A B * C +"},
        {"A - B - C", "A B - C -"},
        {"NOT A = 5", "A 5 = NOT/1"},
        {"ROUND(A, 2) + MAX(A, B, C)", "A 2 ROUND/2 A B C MAX/3 +"},
        {"DATE()", "DATE/0"},
        {"SUBSTR(UPPER('x'), A + 1)", "x UPPER/1 A 1 + SUBSTR/2"},
        {"A = B", "A B :="},
        {"IF A = B\rENDIF", "A B = if endif"},
        {"RETURN A", "A return"},
        {"REPLACE PP.SUM WITH A", "PP.SUM A replace"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postfix(c.program), c.postfix) << c.program;
}

} // namespace
