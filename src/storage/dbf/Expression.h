#pragma once
// xBase expressions of index keys, filters and locates, compiled once into
// a tree and evaluated per record.
#include "ExprValue.h"

#include <QString>
#include <memory>

namespace kv::dbf {

class CodePage;
class RecordLayout;
class RecordSource;

class Expression {
public:
    virtual ~Expression() = default;

    // Compiles the text against the fields of a table. String literals are
    // encoded in the given code page, so they compare with stored bytes.
    // Throws DbfError (Kind::Expression) whose message quotes the expression
    // and says what is wrong, in Russian.
    static std::unique_ptr<Expression> compile(
        const QString &text, const RecordLayout &layout, const CodePage &codePage);

    // Type of the result, known at compile time.
    virtual ExprValue::Type resultType() const = 0;
    // Largest length of a character result, known at compile time
    // (the key length of an index tag); 8 for numbers and dates, 1 for logicals.
    virtual int resultWidth() const = 0;
    virtual const QString &text() const = 0;

    // Evaluates on the current record. A run-time fault (a function given a
    // value of the wrong type) throws DbfError (Kind::Expression).
    virtual ExprValue evaluate(const RecordSource &record) const = 0;
    // Evaluates a logical expression; throws when the result is not logical.
    bool isTrue(const RecordSource &record) const;
};

} // namespace kv::dbf
