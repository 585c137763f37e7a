#pragma once
// Messages of the expression compiler and evaluator. Each one quotes the
// whole expression, so the user sees which index key or filter is at fault.
#include "ExprValue.h"

#include <QString>

namespace kv::dbf::expr {

// "строка", "число", "дата", "логическое значение".
QString typeName(ExprValue::Type type);

// The text being compiled, and the kinds of faults found in it.
class ExprErrors {
public:
    explicit ExprErrors(const QString &text)
        : text_(text)
    {
    }

    const QString &text() const { return text_; }

    // A fault of form; pos is the 0-based character position, -1 when none.
    [[noreturn]] void syntax(const QString &what, int pos = -1) const;
    [[noreturn]] void unknownField(const QString &name) const;
    [[noreturn]] void unknownFunction(const QString &name) const;
    [[noreturn]] void types(const QString &what) const;

private:
    const QString &text_;
};

// A fault found while evaluating on a record.
[[noreturn]] void throwEvalError(const QString &text, const QString &what);

} // namespace kv::dbf::expr
