#pragma once
// The lexical analysis: turns a program text into tokens, resolving names
// (variables by index in the current store, functions by table number),
// adding the "0" of unary signs and the implicit STEP 1 of FOR, and
// checking the nesting of blocks token by token.
#include "TLexeme.h"

#include <QString>
#include <utility>
#include <vector>

namespace kv::lang {

class TVars;

class Lexer {
public:
    Lexer(const QString &context, TVars *store);

    // Throws ESyntaxError (and ERuntimeError for nothing: literals are
    // converted later, when operations are built).
    std::vector<TLexeme> scan(const QString &text);

private:
    QChar at(int pos) const { return pos < len_ ? text_[pos] : QChar(); }
    [[noreturn]] void fail(const QString &code, const QString &message) const;

    TLexeme &add(int16_t kind, const QString &text, int argument = 0);
    void checkBlocks(TLexeme &token);
    void endOfLine();
    bool signNeedsZero() const;

    void readString(QChar quote);
    void readNumber();
    void readDate();
    void readDotted();
    void readWord();
    void skipComment();
    void skipBlanks();
    QString takeWord();
    bool addKeyword(const QString &word, bool parenFollows);
    void addVariable(const QString &word);
    void addFunction(const QString &word);
    bool emptyParensFollow() const;

    QString context_;
    TVars *store_;
    QString text_;
    int len_ = 0;
    int pos_ = 0;
    int tokenStart_ = 0;
    int line_ = 1;
    int inStatement_ = 0; // tokens since the last end of statement
    std::vector<TLexeme> tokens_;

    // Block counters.
    bool inFor_ = false;
    bool stepSeen_ = false;
    int ifs_ = 0, elses_ = 0, endifs_ = 0;
    std::vector<int> caseCounts_; // per open DO CASE: CASE branches seen
    int whiles_ = 0, enddos_ = 0;
    int fors_ = 0, endfors_ = 0, tos_ = 0, steps_ = 0;
    // Open blocks (kind, line), to name one left open at the end.
    std::vector<std::pair<int, int>> open_;
};

} // namespace kv::lang
