#pragma once
// Splits the text of an expression into tokens. String literals are encoded
// into the table's code page here, so the rest of the compiler deals with
// bytes only.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::dbf {
class CodePage;
}

namespace kv::dbf::expr {

class ExprErrors;

enum class Tok {
    End,
    Number, // num
    String, // bytes
    Date, // julian
    Logical, // flag: .T. .F. .Y. .N.
    Ident, // bytes: the name in upper case
    LParen,
    RParen,
    Comma,
    Arrow, // -> between an alias and a field
    Dot, // . between an alias and a field
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,
    Eq,
    EqEq,
    NotEq,
    Less,
    Greater,
    LessEq,
    GreaterEq,
    Dollar,
    Not,
    And,
    Or,
};

struct Token {
    Tok kind = Tok::End;
    int pos = 0; // 0-based character position in the text
    std::string bytes; // Ident: upper-case name; String: encoded bytes
    double num = 0;
    int32_t julian = 0;
    bool flag = false;
};

// The whole text as tokens, ending with Tok::End. Throws on a character that
// cannot start a token, an unclosed string or date, or an impossible date.
std::vector<Token> tokenize(const QString &text, const CodePage &codePage, const ExprErrors &errors);

} // namespace kv::dbf::expr
