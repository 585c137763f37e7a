// Functions of any type and of numbers and records: IIF EMPTY MAX MIN BETWEEN
// INLIST ABS INT ROUND MOD DELETED RECNO.
#include "EngineSettings.h"
#include "ExprConvert.h"
#include "ExprErrors.h"
#include "ExprFunctionTable.h"
#include "RecordSource.h"

#include <algorithm>
#include <cmath>

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// IIF(c, a, b): only the chosen branch is evaluated. Both branches have the
// same type, checked at compile time, so the node has one result type.
class IifNode final : public Node {
public:
    IifNode(std::vector<NodePtr> a, Type type, int width)
        : Node(type, width, std::move(a))
    {
    }
    double num(EvalContext &ctx) const override { return branch(ctx).num(ctx); }
    int32_t date(EvalContext &ctx) const override { return branch(ctx).date(ctx); }
    bool log(EvalContext &ctx) const override { return branch(ctx).log(ctx); }
    void appendStr(EvalContext &ctx) const override { branch(ctx).appendStr(ctx); }

private:
    // Evaluates the condition kid(0) on every call and hands back the chosen branch, so the other
    // branch's value functions are never called; in IIF(B = 0, 0, MOD(A, B)) with B at 0, MOD
    // never reaches its zero-divisor failure.
    const Node &branch(EvalContext &ctx) const { return kid(0).log(ctx) ? kid(1) : kid(2); }
};

// EMPTY(x) is true for a blank string, a zero number, a zero date value or .F.; the argument may
// be of any type.
class EmptyNode final : public Node {
public:
    explicit EmptyNode(std::vector<NodePtr> a)
        : Node(Type::Logical, 0, std::move(a))
    {
    }
    bool log(EvalContext &ctx) const override
    {
        const Node &x = kid(0);
        switch (x.type()) {
        case Type::Char: {
            // The string is appended to the shared ctx.buf after the mark, and only the part from
            // the mark's base onward is tested for blanks.
            BufMark mark(ctx);
            x.appendStr(ctx);
            return isBlank(mark.from(mark.base()));
        }
        case Type::Numeric:
            // -0.0 compares equal to 0, so it also counts as empty.
            return x.num(ctx) == 0;
        case Type::Date:
            return x.date(ctx) == 0;
        case Type::Logical:
            break;
        }
        // Logical arguments break out of the switch to here, so .F. is empty and .T. is not.
        return !x.log(ctx);
    }
};

// Uses only operator<, giving -1, 0 or 1; for a NaN double both tests are false and the result is
// 0.
template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// MAX and MIN of two or more values of one type.
class ExtremeNode final : public Node {
public:
    // sign_ is 1 for MAX and -1 for MIN; multiplying each comparison by it lets one loop serve
    // both.
    ExtremeNode(std::vector<NodePtr> a, Type type, int width, bool max)
        : Node(type, width, std::move(a))
        , sign_(max ? 1 : -1)
    {
    }

    double num(EvalContext &ctx) const override
    {
        double best = kid(0).num(ctx);
        for (size_t i = 1; i < kidCount(); ++i) {
            const double v = kid(i).num(ctx);
            // A candidate replaces the best only when strictly better after the sign, so ties keep
            // the earlier argument; for MIN(3, 1, 1) the second argument wins (threeWay(1, 3) * -1
            // = 1) and the third ties and is ignored.
            if (threeWay(v, best) * sign_ > 0)
                best = v;
        }
        return best;
    }
    int32_t date(EvalContext &ctx) const override
    {
        int32_t best = kid(0).date(ctx);
        for (size_t i = 1; i < kidCount(); ++i) {
            const int32_t v = kid(i).date(ctx);
            if (threeWay(v, best) * sign_ > 0)
                best = v;
        }
        return best;
    }
    bool log(EvalContext &ctx) const override
    {
        bool best = kid(0).log(ctx);
        for (size_t i = 1; i < kidCount(); ++i) {
            const bool v = kid(i).log(ctx);
            // .T. counts as greater than .F.: MAX(.F., .T.) is .T. and MIN(.F., .T.) is .F.
            if ((int(v) - int(best)) * sign_ > 0)
                best = v;
        }
        return best;
    }
    // The best string so far lies at [base, mid); each next one is appended
    // after it, and whichever loses is cut away.
    void appendStr(EvalContext &ctx) const override
    {
        // Text before base belongs to the callers; this node's result must end up starting exactly
        // at base.
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        for (size_t i = 1; i < kidCount(); ++i) {
            const size_t mid = ctx.buf.size();
            kid(i).appendStr(ctx);
            const std::string_view buf(ctx.buf);
            // If the new string wins, the old best is erased and the new one slides down to base;
            // otherwise the buffer is cut back to mid. For MAX("ab", "b"), the buffer is "abb"
            // with mid 2, "b" beats "ab", and erasing [base, mid) leaves "b".
            if (comparePadded(buf.substr(mid), buf.substr(base, mid - base)) * sign_ > 0)
                ctx.buf.erase(base, mid - base);
            else
                ctx.buf.resize(mid);
        }
    }

private:
    int sign_;
};

// Compares argument 0 with argument i: -1, 0, 1; strings blank-padded,
// or, when `xbaseEquality`, equal by the rules of "=" (SET EXACT).
int compareArgs(const Node &self, EvalContext &ctx, size_t i, bool xbaseEquality)
{
    // The branch is chosen by argument 0's type alone; the builders call expectSameTypes, so
    // argument i has the same type.
    const Node &a = self.kid(0);
    const Node &b = self.kid(i);
    switch (a.type()) {
    case Type::Char: {
        BufMark mark(ctx);
        a.appendStr(ctx);
        // Both strings sit back to back in the buffer: x is [base, mid) and y is [mid, end).
        const size_t mid = ctx.buf.size();
        b.appendStr(ctx);
        const std::string_view x = mark.range(mark.base(), mid);
        const std::string_view y = mark.from(mid);
        if (xbaseEquality)
            return equalsXbase(x, y, EngineSettings::instance().exact) ? 0 : 1;
        return comparePadded(x, y);
    }
    case Type::Numeric:
        return threeWay(a.num(ctx), b.num(ctx));
    case Type::Date: {
        const int32_t x = a.date(ctx);
        const int32_t y = b.date(ctx);
        return threeWay(x, y);
    }
    case Type::Logical:
        break;
    }
    // .F. is below .T., so the difference of the two ints is -1, 0 or 1.
    return int(a.log(ctx)) - int(b.log(ctx));
}

// BETWEEN(x, low, high): low <= x <= high.
class BetweenNode final : public Node {
public:
    explicit BetweenNode(std::vector<NodePtr> a)
        : Node(Type::Logical, 0, std::move(a))
    {
    }
    bool log(EvalContext &ctx) const override
    {
        // Both bounds are inclusive, and argument 0 is evaluated once per comparison; if x is
        // below low, high is never evaluated. BETWEEN(5, 1, 10) gives 1 >= 0 and -1 <= 0, so true.
        return compareArgs(*this, ctx, 1, false) >= 0 && compareArgs(*this, ctx, 2, false) <= 0;
    }
};

// INLIST(x, a, b, ...): x equals one of the others ("=" for strings).
class InlistNode final : public Node {
public:
    // Strings compare by SET EXACT, read when evaluated: never folded then.
    InlistNode(std::vector<NodePtr> a, bool ofStrings)
        : Node(Type::Logical, 0, std::move(a), ofStrings)
    {
    }
    bool log(EvalContext &ctx) const override
    {
        // Stops at the first match, leaving later candidates unevaluated; x is evaluated again for
        // each candidate tried.
        for (size_t i = 1; i < kidCount(); ++i)
            if (compareArgs(*this, ctx, i, true) == 0)
                return true;
        return false;
    }
};

// ABS, INT (toward zero), ROUND(n, d), MOD(a, b).
class NumberFunctionNode final : public Node {
public:
    enum class Op { Abs, Int, Round, Mod };
    NumberFunctionNode(std::vector<NodePtr> a, Op op)
        : Node(Type::Numeric, 0, std::move(a))
        , op_(op)
    {
    }
    double num(EvalContext &ctx) const override
    {
        const double x = kid(0).num(ctx);
        switch (op_) {
        case Op::Abs:
            return std::fabs(x);
        case Op::Int:
            // Truncates toward zero: INT(-2.7) is -2, not -3.
            return std::trunc(x);
        case Op::Round:
            // The digit count from argument 1 goes through toCount and is clamped to -18..18
            // before roundHalfAway; ROUND(x, 40) uses 18 digits.
            return roundHalfAway(x, int(std::clamp(toCount(kid(1).num(ctx)), -18LL, 18LL)));
        case Op::Mod:
            break;
        }
        // Only MOD reaches here, through the break in the switch.
        const double m = kid(1).num(ctx);
        // A zero divisor is reported through ctx.fail.
        if (m == 0)
            ctx.fail(QStringLiteral("деление на ноль в MOD()"));
        return modulo(x, m);
    }

private:
    Op op_;
};

class DeletedNode final : public Node {
public:
    // As with InlistNode, the true flag keeps this node from being computed once at compile time;
    // its value depends on the current record.
    DeletedNode()
        : Node(Type::Logical, 0, {}, true)
    {
    }
    // Byte 0 of a dBASE record is the deletion flag, and '*' marks a deleted record.
    bool log(EvalContext &ctx) const override { return ctx.record.recordData()[0] == '*'; }
};

class RecnoNode final : public Node {
public:
    RecnoNode()
        : Node(Type::Numeric, 0, {}, true)
    {
    }
    double num(EvalContext &ctx) const override { return double(ctx.record.recordNumber()); }
};

NodePtr buildNumber(CallSite &call, NumberFunctionNode::Op op)
{
    // Every argument must be numeric; their count was already checked by the parser against the
    // function's table entry.
    for (size_t i = 0; i < call.args.size(); ++i)
        call.expect(i, Type::Numeric);
    return std::make_unique<NumberFunctionNode>(call.take(), op);
}

} // namespace

NodePtr buildIif(CallSite &call)
{
    call.expect(0, Type::Logical);
    // Checks that the arguments from index 1 on, the two branches, share one type, so the type of
    // branch 1 is the node's type.
    call.expectSameTypes(1);
    const Type type = call.type(1);
    // The wider branch sets the width, so either result fits.
    const int width = std::max(call.width(1), call.width(2));
    return std::make_unique<IifNode>(call.take(), type, width);
}

NodePtr buildEmpty(CallSite &call)
{
    // No type checks: EMPTY accepts an argument of any type.
    return std::make_unique<EmptyNode>(call.take());
}

namespace {

NodePtr buildExtreme(CallSite &call, bool max)
{
    // All arguments must share one type; the width is the largest of theirs.
    call.expectSameTypes();
    const Type type = call.type(0);
    int width = 0;
    for (size_t i = 0; i < call.args.size(); ++i)
        width = std::max(width, call.width(i));
    return std::make_unique<ExtremeNode>(call.take(), type, width, max);
}

} // namespace

NodePtr buildMax(CallSite &call)
{
    return buildExtreme(call, true);
}
NodePtr buildMin(CallSite &call)
{
    return buildExtreme(call, false);
}

NodePtr buildBetween(CallSite &call)
{
    call.expectSameTypes();
    return std::make_unique<BetweenNode>(call.take());
}

NodePtr buildInlist(CallSite &call)
{
    call.expectSameTypes();
    // Only string lists depend on SET EXACT at run time; the flag is passed on to the node.
    const bool ofStrings = call.type(0) == Type::Char;
    return std::make_unique<InlistNode>(call.take(), ofStrings);
}

NodePtr buildAbs(CallSite &call)
{
    return buildNumber(call, NumberFunctionNode::Op::Abs);
}
NodePtr buildInt(CallSite &call)
{
    return buildNumber(call, NumberFunctionNode::Op::Int);
}
NodePtr buildRound(CallSite &call)
{
    return buildNumber(call, NumberFunctionNode::Op::Round);
}
NodePtr buildMod(CallSite &call)
{
    return buildNumber(call, NumberFunctionNode::Op::Mod);
}

// Takes no arguments; the parser has already checked the count against the function table.
NodePtr buildDeleted(CallSite &)
{
    return std::make_unique<DeletedNode>();
}
NodePtr buildRecno(CallSite &)
{
    return std::make_unique<RecnoNode>();
}

} // namespace kv::dbf::expr
