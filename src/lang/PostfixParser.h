#pragma once
// Rearranges the tokens of each statement into postfix order with an
// operator stack, counting function arguments and placing statement tokens
// where the code generator expects them.
#include "TLexeme.h"

#include <QString>
#include <vector>

namespace kv::lang {

class TVars;

class PostfixParser {
public:
    PostfixParser(const QString &context, TVars *store);
    // Throws ESyntaxError.
    std::vector<TLexeme> parse(const std::vector<TLexeme> &tokens);

    // 7 comparisons; 6 ^ % functions SET; 5 * / and; 4 + - or xor; 2 ")";
    // 1 "("; 0 statement tokens and everything else.
    static int priority(const TLexeme &t);

private:
    [[noreturn]] void fail(int line, const QString &code, const QString &message) const;
    void toOutput(TLexeme t);
    void popWhileAtLeast(int prio);
    void popAll();
    void popDownToFor();

    QString context_;
    TVars *store_;
    std::vector<TLexeme> out_;
    std::vector<TLexeme> stack_;
};

} // namespace kv::lang
