// Literals and compile-time folding of constant parts (see ExprConstant.h).
#include "ExprConstant.h"

#include "DbfError.h"
#include "RecordSource.h"

#include <algorithm>

namespace kv::dbf::expr {

namespace {

// Constant nodes never read the record; this stands in for one at compile time.
class NoRecord final : public RecordSource {
public:
    const char *recordData() const override { return " "; }
    uint32_t recordNumber() const override { return 0; }
    std::string memoText(int) const override { return {}; }
};

} // namespace

ConstNode::ConstNode(ExprValue value, int charWidth)
    : Node(value.type, std::max(charWidth, int(std::min(value.str.size(), size_t(kMaxCharWidth)))), {})
    , value_(std::move(value))
{
}

NodePtr foldConstant(NodePtr node, const QString &text)
{
    if (!node->isConstant() || dynamic_cast<const ConstNode *>(node.get()))
        return node;
    const NoRecord record;
    std::string buf;
    EvalContext ctx {record, buf, text};
    try {
        ExprValue v = node->value(ctx);
        return std::make_unique<ConstNode>(std::move(v), node->width());
    } catch (const DbfError &) {
        return node;
    }
}

} // namespace kv::dbf::expr
