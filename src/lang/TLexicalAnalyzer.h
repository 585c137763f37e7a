#pragma once
// The analyzer callers use: compiles a program text (lexical analysis,
// postfix order, operations) and runs compiled arrays. An analyzer keeps
// the context that prefixes its messages and the text of the last
// ESyntaxError it raised.
#include "TOperInfo.h"
#include "Value.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kv::lang {

class LangRuntime;

class TLexicalAnalyzer {
public:
    // The analyzer runs programs in the given run's context; creating it
    // empties that run's FCREATE file list and output tables.
    explicit TLexicalAnalyzer(LangRuntime &runtime);

    void Context(const QString &text) { context_ = text; }
    const QString &context() const { return context_; }

    // Compiles against the current variable store; returns the number of
    // operations. Throws ESyntaxError, or ERuntimeError for a literal that
    // is no valid number or date.
    int Compile(const QString &text);
    const std::vector<TOperInfo> &operations() const { return ops_; }
    // Copies the operations into an array of at least that many entries.
    int CopyOperations(TOperInfo *target) const;
    int CopyOperations(std::vector<TOperInfo> &target) const;

    // Runs an array compiled by any analyzer against the current store.
    void Execute(int count, TOperInfo *ops, Value &result);
    Value Execute(std::vector<TOperInfo> &ops);

    // The full message of the last ESyntaxError raised here; "" while none.
    const QString &errorText() const { return errorText_; }

    // A budget of executed operations per run, for untrusted input (the
    // fuzzer); 0, the default, runs without limit.
    void setStepLimit(int64_t steps) { stepLimit_ = steps; }

private:
    LangRuntime &runtime_;
    QString context_;
    QString errorText_;
    std::vector<TOperInfo> ops_;
    int64_t stepLimit_ = 0;
};

} // namespace kv::lang
