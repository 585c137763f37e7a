#pragma once
// Turns the postfix token stream into operations: each operator, call or
// statement becomes one operation whose operands are the tokens before it,
// a result token "Rn" takes their place, and jumps are resolved as the
// blocks close.
#include "TLexeme.h"
#include "TOperInfo.h"

#include <QString>
#include <vector>

namespace kv::lang {

class CodeGenerator {
public:
    explicit CodeGenerator(const QString &context);
    // Throws ESyntaxError; a literal that cannot be converted (a date that
    // does not exist) throws ERuntimeError.
    std::vector<TOperInfo> generate(const std::vector<TLexeme> &postfix);

private:
    [[noreturn]] void fail(const TLexeme &t, const QString &code, const QString &message) const;
    TOperand operandOf(const TLexeme &t, const QString &failCode, const QString &failMessage) const;
    TOperInfo &addOp(const TLexeme &t);
    void pushResult(int opIndex);
    void closeWhile(const TLexeme &t);
    void closeFor(const TLexeme &t);
    void closeCase(const TLexeme &t);
    void checkResolved() const;

    QString context_;
    std::vector<TOperInfo> ops_;
    std::vector<TLexeme> pending_; // operands (and ignored tokens) not yet consumed
};

} // namespace kv::lang
