#pragma once
// The node of a compiled expression tree. Every node has a result type fixed
// at compile time, so a parent calls the one typed method that matches its
// child's type and no value is boxed or type-checked per record. Character
// results are appended to one shared buffer (used as a stack), which keeps
// the evaluation of index keys free of allocations once the buffer has grown.
#include "ExprValue.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::dbf {

class RecordSource;

namespace expr {

// Longest character result an index key can take.
constexpr int kMaxCharWidth = 240;
// Deepest tree or nesting the compiler accepts; keeps recursion bounded.
constexpr int kMaxDepth = 200;
// Longest string a function may build (space, replicate, pad...).
constexpr size_t kMaxStringLength = 16u * 1024u * 1024u;

// What a node needs while it is evaluated.
struct EvalContext {
    const RecordSource &record;
    // Character results are appended here. A node that needs a temporary
    // string appends it, reads it and shrinks the buffer back to where it was.
    std::string &buf;
    const QString &text; // the expression, for messages

    [[noreturn]] void fail(const QString &what) const;
};

// Restores the buffer to its size at construction: the scope of a temporary.
class BufMark {
public:
    explicit BufMark(EvalContext &ctx)
        : buf_(ctx.buf)
        , base_(ctx.buf.size())
    {
    }
    ~BufMark() { buf_.resize(base_); }
    BufMark(const BufMark &) = delete;
    BufMark &operator=(const BufMark &) = delete;
    size_t base() const { return base_; }
    std::string_view from(size_t pos) const { return std::string_view(buf_).substr(pos); }
    std::string_view range(size_t from, size_t to) const { return std::string_view(buf_).substr(from, to - from); }

private:
    std::string &buf_;
    size_t base_;
};

class Node;
using NodePtr = std::unique_ptr<Node>;

class Node {
public:
    using Type = ExprValue::Type;

    // variable: the node reads the record, the clock or the engine settings
    // (SET EXACT), so it is not computed once at compile time even when its
    // arguments are constant.
    Node(Type type, int charWidth, std::vector<NodePtr> kids, bool variable = false);
    virtual ~Node() = default;
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    Type type() const { return type_; }
    // Largest length of a character result; 8 for numbers and dates, 1 for logicals.
    int width() const { return width_; }
    // Levels of the tree below and including this node.
    int height() const { return height_; }
    // True when the value is the same for every record.
    bool isConstant() const { return constant_; }

    // The typed evaluators; only the one matching type() is ever called.
    virtual double num(EvalContext &ctx) const;
    virtual int32_t date(EvalContext &ctx) const;
    virtual bool log(EvalContext &ctx) const;
    // Appends the character result to ctx.buf.
    virtual void appendStr(EvalContext &ctx) const;

    // Evaluates into a boxed value whatever the type: for the top of the
    // tree and for folding constants.
    ExprValue value(EvalContext &ctx) const;

    const Node &kid(size_t i) const { return *kids_[i]; }
    size_t kidCount() const { return kids_.size(); }
    // Hands the children over, for merging chains of the same operator.
    std::vector<NodePtr> releaseKids() { return std::move(kids_); }

protected:
    std::vector<NodePtr> kids_;

private:
    Type type_;
    int width_;
    int height_ = 1;
    bool constant_ = true;
};

// Width of a character result capped to what a key can hold.
int capWidth(long long width);

} // namespace expr
} // namespace kv::dbf
