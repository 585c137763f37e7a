// Common part of the expression tree nodes: height and constancy bookkeeping,
// and the boxed evaluation used at the top of the tree and for folding.
#include "ExprNode.h"

#include "ExprErrors.h"

#include <algorithm>

namespace kv::dbf::expr {

void EvalContext::fail(const QString &what) const
{
    throwEvalError(text, what);
}

int capWidth(long long width)
{
    return int(std::clamp<long long>(width, 0, kMaxCharWidth));
}

Node::Node(Type type, int charWidth, std::vector<NodePtr> kids, bool variable)
    : kids_(std::move(kids))
    , type_(type)
{
    switch (type) {
    case Type::Char:
        width_ = capWidth(charWidth);
        break;
    case Type::Numeric:
    case Type::Date:
        width_ = 8;
        break;
    case Type::Logical:
        width_ = 1;
        break;
    }
    constant_ = !variable;
    for (const NodePtr &k : kids_) {
        height_ = std::max(height_, k->height() + 1);
        constant_ = constant_ && k->isConstant();
    }
}

// The parser only calls the evaluator matching a node's type; reaching one of
// these means a node was built with the wrong type, a fault of the compiler.
double Node::num(EvalContext &ctx) const
{
    ctx.fail(QStringLiteral("внутренняя ошибка: ожидалось число"));
}

int32_t Node::date(EvalContext &ctx) const
{
    ctx.fail(QStringLiteral("внутренняя ошибка: ожидалась дата"));
}

bool Node::log(EvalContext &ctx) const
{
    ctx.fail(QStringLiteral("внутренняя ошибка: ожидалось логическое значение"));
}

void Node::appendStr(EvalContext &ctx) const
{
    ctx.fail(QStringLiteral("внутренняя ошибка: ожидалась строка"));
}

ExprValue Node::value(EvalContext &ctx) const
{
    switch (type_) {
    case Type::Char: {
        BufMark mark(ctx);
        appendStr(ctx);
        return ExprValue::ofChar(std::string(mark.from(mark.base())));
    }
    case Type::Numeric:
        return ExprValue::ofNumber(num(ctx));
    case Type::Date:
        return ExprValue::ofDate(date(ctx));
    case Type::Logical:
        break;
    }
    return ExprValue::ofLogical(log(ctx));
}

} // namespace kv::dbf::expr
