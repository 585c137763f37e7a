#pragma once
// The argument slots a function receives: the values given and their
// count, and the context of the run that calls it. A slot past the count reads as the number 0, as the language
// defines omitted arguments; the helpers convert by the language's rules.
#include "Value.h"

#include <QString>

namespace kv::lang {

class LangRuntime;

class FunctionArgs {
public:
    static constexpr int kSlots = 30;

    // The executor hands the arguments where they are (variables, results,
    // literals) without copying them.
    FunctionArgs(const Value *const *values, int count, LangRuntime &runtime)
        : slots_(values)
        , count_(count)
        , runtime_(runtime)
    {
    }

    int count() const { return count_; }
    // The state of the run the program belongs to: its tables, lists,
    // own organisation and period.
    LangRuntime &runtime() const { return runtime_; }
    bool given(int i) const { return i < count_; }
    // The i-th argument (from 0); the number 0 when not given.
    const Value &operator[](int i) const;

    double number(int i) const { return (*this)[i].toNumber(); }
    QString text(int i) const { return (*this)[i].toText(); }
    bool logical(int i) const { return (*this)[i].toLogical(); }
    double date(int i) const { return (*this)[i].toDate(); }
    // A whole number: the number truncated toward zero and clamped to
    // 32 bits, so that huge counts become large but harmless.
    int integer(int i) const;
    // The text of an argument, or the default when it was not given.
    QString textOr(int i, const QString &fallback) const { return given(i) ? text(i) : fallback; }

private:
    const Value *const *slots_;
    int count_;
    LangRuntime &runtime_;
};

} // namespace kv::lang
