#pragma once
// Runs an array of operations: a loop that dispatches on the operation
// code, reaches variables by index and earlier results by operation
// number, and never looks at text while running.
#include "FunctionArgs.h"
#include "TOperInfo.h"
#include "Value.h"

#include <QString>
#include <cstdint>

namespace kv::dbf {
class Table;
}

namespace kv::lang {

class TVars;
class LangRuntime;

class Executor {
public:
    // context prefixes messages and errors; stepLimit 0 runs without limit
    // (a budget for untrusted input such as a fuzzer's, never for reports).
    Executor(const QString &context, TVars *store, LangRuntime &runtime, int64_t stepLimit = 0);

    // The program's value. Throws ESyntaxError (an unregistered table) and
    // ERuntimeError (conversions, functions, the table engine).
    Value run(TOperInfo *ops, int count);

private:
    // Where an operand's value is; inlined into the dispatch loop.
    [[gnu::always_inline]] inline const Value &operand(const TOperand &o, Value &scratch);
    const Value &fieldOperand(const TOperand &o, Value &scratch);
    bool readField(const TOperand &o, Value &out, QString &error);
    kv::dbf::Table &tableOf(const TOperand &o);
    void call(TOperInfo &op);
    void replace(const TOperInfo &op);
    void validate(const TOperInfo *ops, int count) const;

    QString context_;
    TVars *store_;
    LangRuntime &runtime_;
    int64_t stepLimit_;
    TOperInfo *ops_ = nullptr;
    // Arguments of a call: pointers to where the values are, and room for
    // the values that have to be computed (fields, failed arguments).
    const Value *args_[FunctionArgs::kSlots];
    Value scratch_[FunctionArgs::kSlots];
};

} // namespace kv::lang
