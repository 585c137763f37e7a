// Compiles an expression text into a tree of nodes (ExprParser) and
// evaluates it per record. The character results of all expressions of a
// thread are built in one reusable buffer, so computing the keys of a large
// table does not allocate per node.
#include "Expression.h"

#include "DbfError.h"
#include "ExprErrors.h"
#include "ExprNode.h"
#include "ExprParser.h"

namespace kv::dbf {

namespace {

using expr::EvalContext;
using expr::NodePtr;

class CompiledExpression final : public Expression {
public:
    CompiledExpression(QString text, NodePtr root)
        : text_(std::move(text))
        , root_(std::move(root))
    {
    }

    ExprValue::Type resultType() const override { return root_->type(); }
    int resultWidth() const override { return root_->width(); }
    const QString &text() const override { return text_; }

    ExprValue evaluate(const RecordSource &record) const override
    {
        // Nodes work above the buffer's current end and give the space back,
        // so an evaluation started from inside another one (a memo reader
        // that filters, say) cannot disturb it.
        thread_local std::string buf;
        const size_t base = buf.size();
        EvalContext ctx {record, buf, text_};
        ExprValue v = root_->value(ctx);
        if (base == 0 && buf.capacity() > kKeepCapacity) {
            // A huge memo passed through: do not hold its memory for the thread's life.
            buf.clear();
            buf.shrink_to_fit();
        }
        return v;
    }

private:
    static constexpr size_t kKeepCapacity = 1u << 20;

    QString text_;
    NodePtr root_;
};

} // namespace

std::unique_ptr<Expression> Expression::compile(
    const QString &text, const RecordLayout &layout, const CodePage &codePage)
{
    return std::make_unique<CompiledExpression>(text, expr::parseExpression(text, layout, codePage));
}

bool Expression::isTrue(const RecordSource &record) const
{
    const ExprValue v = evaluate(record);
    if (v.type != ExprValue::Type::Logical)
        expr::throwEvalError(
            text(), QStringLiteral("результат — %1, а не логическое значение").arg(expr::typeName(v.type)));
    return v.log;
}

} // namespace kv::dbf
