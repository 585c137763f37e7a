#pragma once
// A literal, or a part of an expression computed once at compile time.
#include "ExprNode.h"

namespace kv::dbf::expr {

class ConstNode final : public Node {
public:
    // charWidth: the key width of a character value, at least its length.
    explicit ConstNode(ExprValue value, int charWidth = 0);

    const ExprValue &constant() const { return value_; }

    double num(EvalContext &) const override { return value_.num; }
    int32_t date(EvalContext &) const override { return value_.julian; }
    bool log(EvalContext &) const override { return value_.log; }
    void appendStr(EvalContext &ctx) const override { ctx.buf += value_.str; }

private:
    ExprValue value_;
};

// Computes a node whose value is the same for every record and replaces it by
// a ConstNode. A node that fails (1/0) stays as it is: the fault will show
// when, and only if, it is evaluated.
NodePtr foldConstant(NodePtr node, const QString &text);

} // namespace kv::dbf::expr
