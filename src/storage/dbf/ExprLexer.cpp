// The tokenizer of expressions (see ExprLexer.h).
#include "ExprLexer.h"

#include "CodePage.h"
#include "ExprConvert.h"
#include "ExprErrors.h"

#include <charconv>

namespace kv::dbf::expr {

namespace {

// Accepts ASCII letters and underscore only. A non-ASCII letter cannot start an identifier, so it
// reaches the invalid-character error in readToken.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

// Changes only a-z; digits and '_' pass through unchanged.
char asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return char(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
}

// Makes a single forward pass with the cursor i_. Each reader starts with i_ on the token's first
// character and leaves i_ just past the token.
class Lexer {
public:
    Lexer(const QString &text, const CodePage &codePage, const ExprErrors &errors)
        : s_(text)
        , n_(int(text.size()))
        , codePage_(codePage)
        , errors_(errors)
    {
    }

    // pos is stamped after the blanks are skipped, so errors point at the token's start. The End
    // token's pos equals the text length.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            while (i_ < n_ && s_[i_].isSpace())
                ++i_;
            Token t;
            t.pos = i_;
            if (i_ >= n_) {
                out.push_back(std::move(t));
                return out;
            }
            readToken(t);
            out.push_back(std::move(t));
        }
    }

private:
    // Returns a null QChar past the end, so lookahead needs no bounds check of its own; a null is
    // not a digit, a letter or any operator character.
    QChar at(int k) const { return k < n_ ? s_[k] : QChar(); }

    void readToken(Token &t)
    {
        const QChar c = s_[i_];
        // A dot followed by a digit starts a number, as in ".5". Any other dot goes to readDotted.
        if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(at(i_ + 1))))
            return readNumber(t);
        if (isAsciiLetter(c))
            return readIdent(t);
        switch (c.unicode()) {
        case u'"':
        case u'\'':
            return readString(t, c);
        case u'[':
            return readString(t, QChar(u']'));
        case u'{':
            return readDate(t);
        case u'.':
            return readDotted(t);
        case u'(':
            return single(t, Tok::LParen);
        case u')':
            return single(t, Tok::RParen);
        case u',':
            return single(t, Tok::Comma);
        case u'+':
            return single(t, Tok::Plus);
        case u'/':
            return single(t, Tok::Slash);
        case u'%':
            return single(t, Tok::Percent);
        case u'^':
            return single(t, Tok::Power);
        case u'#':
            return single(t, Tok::NotEq);
        case u'$':
            return single(t, Tok::Dollar);
        case u'-':
            // "->" is the alias arrow and "**" is power, the same as '^'.
            return pair(t, u'>', Tok::Arrow, Tok::Minus);
        case u'*':
            return pair(t, u'*', Tok::Power, Tok::Star);
        case u'=':
            return pair(t, u'=', Tok::EqEq, Tok::Eq);
        case u'!':
            return pair(t, u'=', Tok::NotEq, Tok::Not);
        case u'>':
            return pair(t, u'=', Tok::GreaterEq, Tok::Greater);
        case u'<':
            // "<>" is checked before pair, because pair can test for only one second character.
            if (at(i_ + 1) == u'>') {
                i_ += 2;
                t.kind = Tok::NotEq;
                return;
            }
            return pair(t, u'=', Tok::LessEq, Tok::Less);
        default:
            break;
        }
        // syntax never returns, so readToken does not fall off its end.
        errors_.syntax(QStringLiteral("недопустимый символ «%1»").arg(c), i_);
    }

    void single(Token &t, Tok kind)
    {
        t.kind = kind;
        ++i_;
    }

    // A one-character operator, or a two-character one when `second` follows.
    void pair(Token &t, char16_t second, Tok twoChars, Tok oneChar)
    {
        if (at(i_ + 1) == second) {
            t.kind = twoChars;
            i_ += 2;
        } else {
            t.kind = oneChar;
            ++i_;
        }
    }

    void readNumber(Token &t)
    {
        std::string digits;
        while (isAsciiDigit(at(i_)))
            digits.push_back(char(s_[i_++].unicode()));
        // "1.5" and "1." are numbers; in "1.AND.x" the dot starts a keyword.
        if (at(i_) == u'.' && !isAsciiLetter(at(i_ + 1))) {
            digits.push_back('.');
            ++i_;
            while (isAsciiDigit(at(i_)))
                digits.push_back(char(s_[i_++].unicode()));
        }
        if (at(i_) == u'e' || at(i_) == u'E') {
            // The exponent is taken only when a digit follows 'e' and its optional sign. Otherwise
            // the 'e' is left for the next token, so "2e" lexes as the number 2 followed by the
            // identifier E.
            const int sign = (at(i_ + 1) == u'+' || at(i_ + 1) == u'-') ? 1 : 0;
            if (isAsciiDigit(at(i_ + 1 + sign))) {
                digits.push_back('e');
                if (sign)
                    digits.push_back(char(s_[i_ + 1].unicode()));
                i_ += 1 + sign;
                while (isAsciiDigit(at(i_)))
                    digits.push_back(char(s_[i_++].unicode()));
            }
        }
        // from_chars rejects a leading dot, so ".5" becomes "0.5"; a trailing dot is dropped, so
        // "1." becomes "1".
        if (digits.front() == '.')
            digits.insert(digits.begin(), '0');
        if (digits.back() == '.')
            digits.pop_back();
        double v = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // This also fails on a value out of range, such as "1e999", or on any bytes left unread.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
            errors_.syntax(QStringLiteral("неверное число"), t.pos);
        t.kind = Tok::Number;
        t.num = v;
    }

    // The caller has already checked for a letter, so the name has at least one character; digits
    // may follow the first one.
    void readIdent(Token &t)
    {
        t.kind = Tok::Ident;
        while (isAsciiLetter(at(i_)) || isAsciiDigit(at(i_)))
            t.bytes.push_back(asciiUpper(s_[i_++]));
    }

    void readString(Token &t, QChar close)
    {
        // There are no escapes: the string ends at the first closing character. '[' closes with
        // ']' and each quote closes with the same quote, so an apostrophe can sit inside double
        // quotes.
        const int start = ++i_;
        while (i_ < n_ && s_[i_] != close)
            ++i_;
        if (i_ >= n_)
            errors_.syntax(QStringLiteral("не закрыта строка"), t.pos);
        t.kind = Tok::String;
        // The literal becomes bytes in the table's code page here, before any comparison with
        // field bytes.
        t.bytes = codePage_.encode(s_.mid(start, i_ - start));
        ++i_;
    }

    void readDate(Token &t)
    {
        const int start = ++i_;
        while (i_ < n_ && s_[i_] != u'}')
            ++i_;
        if (i_ >= n_)
            errors_.syntax(QStringLiteral("не закрыта дата"), t.pos);
        std::string content;
        bool blank = true;
        for (int k = start; k < i_; ++k) {
            const char16_t u = s_[k].unicode();
            // A non-ASCII character becomes '?', which counts as non-blank.
            content.push_back(u < 128 ? char(u) : '?');
            if (!(u == ' ' || u == '.' || u == '/' || u == '-'))
                blank = false;
        }
        ++i_;
        t.kind = Tok::Date;
        // The julian value stays 0, the empty date.
        if (blank)
            return; // {} and {  .  .    } are the empty date
        // blank is false, so at least one character is not a space and caret is a valid index. A
        // '^' after leading blanks selects the ISO-form parser.
        const size_t caret = content.find_first_not_of(' ');
        t.julian = content[caret] == '^' ? parseIsoDateText(std::string_view(content).substr(caret + 1))
                                         : parseDateText(content);
        // A result of zero is taken as a failed parse.
        if (t.julian == 0)
            errors_.syntax(QStringLiteral("неверная дата {%1}").arg(QString::fromLatin1(content)), t.pos);
    }

    // .T. .F. .Y. .N. .AND. .OR. .NOT., else the dot of ALIAS.FIELD.
    void readDotted(Token &t)
    {
        // Reads up to 4 letters after the dot and accepts a keyword only when a closing dot
        // follows at once. For example, ".and." gives And, while ".x." matches nothing and falls
        // to Dot.
        int k = i_ + 1;
        std::string word;
        while (k < n_ && isAsciiLetter(s_[k]) && word.size() < 4)
            word.push_back(asciiUpper(s_[k++]));
        if (at(k) == u'.') {
            struct Keyword {
                const char *word;
                Tok kind;
                bool flag;
            };
            static const Keyword kKeywords[] = {
                {"T", Tok::Logical, true},
                {"Y", Tok::Logical, true},
                {"F", Tok::Logical, false},
                {"N", Tok::Logical, false},
                {"AND", Tok::And, false},
                {"OR", Tok::Or, false},
                {"NOT", Tok::Not, false},
            };
            for (const Keyword &kw : kKeywords) {
                if (word == kw.word) {
                    t.kind = kw.kind;
                    t.flag = kw.flag;
                    i_ = k + 1;
                    return;
                }
            }
        }
        // Only the dot itself is consumed, so the letters after it are lexed again as an
        // identifier.
        single(t, Tok::Dot);
    }

    // A reference to the caller's text, which must outlive the Lexer.
    const QString &s_;
    const int n_;
    int i_ = 0;
    const CodePage &codePage_;
    const ExprErrors &errors_;
};

} // namespace

// The returned vector always ends with an End token; any fault throws instead of returning.
std::vector<Token> tokenize(const QString &text, const CodePage &codePage, const ExprErrors &errors)
{
    return Lexer(text, codePage, errors).run();
}

} // namespace kv::dbf::expr
