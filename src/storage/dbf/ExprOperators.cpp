// Operator nodes of the expression tree (see ExprOperators.h).
#include "ExprOperators.h"

#include "EngineSettings.h"
#include "ExprConvert.h"
#include "ExprErrors.h"

#include <cmath>

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// Builds a child list of one or two nodes; a null b gives one.
std::vector<NodePtr> kids(NodePtr a, NodePtr b = nullptr)
{
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    if (b)
        v.push_back(std::move(b));
    return v;
}

// Gives the operator's text for messages. Power is shown as "**" and NotEq as "<>" however they
// were written; any other token gives "?".
QString symbol(Tok op)
{
    switch (op) {
    case Tok::Plus:
        return QStringLiteral("+");
    case Tok::Minus:
        return QStringLiteral("-");
    case Tok::Star:
        return QStringLiteral("*");
    case Tok::Slash:
        return QStringLiteral("/");
    case Tok::Percent:
        return QStringLiteral("%");
    case Tok::Power:
        return QStringLiteral("**");
    case Tok::Eq:
        return QStringLiteral("=");
    case Tok::EqEq:
        return QStringLiteral("==");
    case Tok::NotEq:
        return QStringLiteral("<>");
    case Tok::Less:
        return QStringLiteral("<");
    case Tok::Greater:
        return QStringLiteral(">");
    case Tok::LessEq:
        return QStringLiteral("<=");
    case Tok::GreaterEq:
        return QStringLiteral(">=");
    case Tok::Dollar:
        return QStringLiteral("$");
    case Tok::Not:
        return QStringLiteral(".NOT.");
    case Tok::And:
        return QStringLiteral(".AND.");
    case Tok::Or:
        return QStringLiteral(".OR.");
    default:
        break;
    }
    return QStringLiteral("?");
}

// Always throws, so callers need not return anything after calling it.
[[noreturn]] void mismatch(Tok op, const Node &l, const Node &r, const ExprErrors &errors)
{
    errors.types(QStringLiteral("операция %1 не применима к типам %2 и %3")
                     .arg(symbol(op), typeName(l.type()), typeName(r.type())));
}

class NegateNode final : public Node {
public:
    explicit NegateNode(NodePtr a)
        : Node(Type::Numeric, 0, kids(std::move(a)))
    {
    }
    double num(EvalContext &ctx) const override { return -kid(0).num(ctx); }
};

// Both operands are evaluated before the operator is applied. Any op other than the five named
// cases falls to std::pow, which serves Power.
class ArithmeticNode final : public Node {
public:
    ArithmeticNode(Tok op, NodePtr a, NodePtr b)
        : Node(Type::Numeric, 0, kids(std::move(a), std::move(b)))
        , op_(op)
    {
    }

    double num(EvalContext &ctx) const override
    {
        const double a = kid(0).num(ctx);
        const double b = kid(1).num(ctx);
        switch (op_) {
        case Tok::Plus:
            return a + b;
        case Tok::Minus:
            return a - b;
        case Tok::Star:
            return a * b;
        case Tok::Slash:
            // A zero divisor fails evaluation with a message instead of yielding an infinity.
            if (b == 0)
                ctx.fail(QStringLiteral("деление на ноль"));
            return a / b;
        case Tok::Percent: {
            if (b == 0)
                ctx.fail(QStringLiteral("деление на ноль"));
            // Zero is rejected here before modulo is called.
            return modulo(a, b);
        }
        default:
            break;
        }
        return std::pow(a, b);
    }

private:
    Tok op_;
};

// The Julian days of 01.01.0001 and 31.12.9999: a shifted date leaving them
// becomes the empty date rather than a day no D field can hold.
constexpr double kFirstDay = 1721426;
constexpr double kLastDay = 5373484;

// date + days, date - days (days truncated toward zero); the empty date stays empty.
class DateShiftNode final : public Node {
public:
    DateShiftNode(NodePtr date, NodePtr days, int sign)
        : Node(Type::Date, 0, kids(std::move(date), std::move(days)))
        , sign_(sign)
    {
    }

    // Both children are always evaluated, even when the date is empty. For example, d=2451545 with
    // days -3.7 truncates to -3; with sign_ -1 this gives 2451545+3 = 2451548.
    int32_t date(EvalContext &ctx) const override
    {
        const int32_t d = kid(0).date(ctx);
        const double days = std::trunc(kid(1).num(ctx));
        if (d == 0)
            return 0;
        const double r = double(d) + sign_ * days;
        // A result outside the range becomes the empty date, not an error.
        return r >= kFirstDay && r <= kLastDay ? int32_t(r) : 0;
    }

private:
    int sign_;
};

// date - date in days; 0 when either is empty.
class DateDiffNode final : public Node {
public:
    DateDiffNode(NodePtr a, NodePtr b)
        : Node(Type::Numeric, 0, kids(std::move(a), std::move(b)))
    {
    }
    // For example, a=2451550 and b=2451545 give 5.
    double num(EvalContext &ctx) const override
    {
        const int32_t a = kid(0).date(ctx);
        const int32_t b = kid(1).date(ctx);
        return a == 0 || b == 0 ? 0.0 : double(a) - double(b);
    }
};

// a + b + c ... of strings; a "-" link first moves the trailing blanks of
// what is built so far to the end of the result.
class ConcatNode final : public Node {
public:
    ConcatNode(std::vector<NodePtr> parts, std::vector<bool> moveBlanks, int width)
        : Node(Type::Char, width, std::move(parts))
        , moveBlanks_(std::move(moveBlanks))
    {
    }

    // base marks where this node's output begins, so only blanks this concatenation produced are
    // moved. For example, "a " + "b  " - "c": the buffer holds "a b  ", its 2 trailing blanks are
    // cut, "c" is appended and the blanks follow, giving "a bc  ".
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        for (size_t i = 1; i < kidCount(); ++i) {
            if (!moveBlanks_[i]) {
                kid(i).appendStr(ctx);
                continue;
            }
            size_t end = ctx.buf.size();
            while (end > base && ctx.buf[end - 1] == ' ')
                --end;
            const size_t blanks = ctx.buf.size() - end;
            ctx.buf.resize(end);
            kid(i).appendStr(ctx);
            ctx.buf.append(blanks, ' ');
        }
    }

    // One flag per child, with index 0 always false. makeConcat reads and takes over these flags
    // when it extends a chain.
    std::vector<bool> moveBlanks_;
};

// Maps a three-way result to the operator; Eq and EqEq both test c == 0. GreaterEq is the default
// case that falls through to the final return.
bool relation(Tok op, int c)
{
    switch (op) {
    case Tok::Eq:
    case Tok::EqEq:
        return c == 0;
    case Tok::NotEq:
        return c != 0;
    case Tok::Less:
        return c < 0;
    case Tok::Greater:
        return c > 0;
    case Tok::LessEq:
        return c <= 0;
    default:
        break;
    }
    return c >= 0;
}

// Uses only <, so a NaN on either side gives 0 and compares as equal.
template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

class CompareNumbers final : public Node {
public:
    CompareNumbers(Tok op, NodePtr a, NodePtr b)
        : Node(Type::Logical, 0, kids(std::move(a), std::move(b)))
        , op_(op)
    {
    }
    bool log(EvalContext &ctx) const override
    {
        const double a = kid(0).num(ctx);
        const double b = kid(1).num(ctx);
        return relation(op_, threeWay(a, b));
    }

private:
    Tok op_;
};

class CompareDates final : public Node {
public:
    CompareDates(Tok op, NodePtr a, NodePtr b)
        : Node(Type::Logical, 0, kids(std::move(a), std::move(b)))
        , op_(op)
    {
    }
    bool log(EvalContext &ctx) const override
    {
        const int32_t a = kid(0).date(ctx);
        const int32_t b = kid(1).date(ctx);
        return relation(op_, threeWay(a, b));
    }

private:
    Tok op_;
};

class CompareLogicals final : public Node {
public:
    CompareLogicals(Tok op, NodePtr a, NodePtr b)
        : Node(Type::Logical, 0, kids(std::move(a), std::move(b)))
        , op_(op)
    {
    }
    bool log(EvalContext &ctx) const override
    {
        const bool a = kid(0).log(ctx);
        const bool b = kid(1).log(ctx);
        // false orders before true.
        return relation(op_, threeWay(int(a), int(b)));
    }

private:
    Tok op_;
};

// Strings:
//  =  and <> (# !=) follow SET EXACT at the moment of evaluation: off, the
//     left side need only start with the right one; on, trailing blanks are
//     ignored;
//  == is exact byte for byte, trailing blanks and length included, as in
//     FoxPro: "ab " == "ab" is false whatever SET EXACT says;
//  <  >  <=  >= compare bytes unsigned with the shorter side blank-padded,
//     the order of the index keys.
class CompareStrings final : public Node {
public:
    // "=" and "<>" read SET EXACT when evaluated, so they are never folded.
    CompareStrings(Tok op, NodePtr a, NodePtr b)
        : Node(Type::Logical, 0, kids(std::move(a), std::move(b)), op == Tok::Eq || op == Tok::NotEq)
        , op_(op)
    {
    }
    // Both strings are appended to the shared buffer, and mark shrinks it back on return. The
    // views are taken only after both appends, because an append may reallocate the buffer and
    // move its bytes.
    bool log(EvalContext &ctx) const override
    {
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        const size_t mid = ctx.buf.size();
        kid(1).appendStr(ctx);
        const std::string_view a = mark.range(mark.base(), mid);
        const std::string_view b = mark.from(mid);
        switch (op_) {
        case Tok::Eq:
            // SET EXACT is read at each evaluation, which is why the constructor marks Eq and
            // NotEq as variable.
            return equalsXbase(a, b, EngineSettings::instance().exact);
        case Tok::NotEq:
            return !equalsXbase(a, b, EngineSettings::instance().exact);
        case Tok::EqEq:
            return a == b;
        default:
            break;
        }
        // The ordering operators use comparePadded.
        return relation(op_, comparePadded(a, b));
    }

private:
    Tok op_;
};

// a $ b: a occurs in b; an empty a occurs nowhere.
class ContainsNode final : public Node {
public:
    ContainsNode(NodePtr a, NodePtr b)
        : Node(Type::Logical, 0, kids(std::move(a), std::move(b)))
    {
    }
    // The left side is the needle: "bc" $ "abcd" is true, while "" $ "abcd" is false.
    bool log(EvalContext &ctx) const override
    {
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        const size_t mid = ctx.buf.size();
        kid(1).appendStr(ctx);
        const std::string_view needle = mark.range(mark.base(), mid);
        return !needle.empty() && mark.from(mid).find(needle) != std::string_view::npos;
    }
};

class NotNode final : public Node {
public:
    explicit NotNode(NodePtr a)
        : Node(Type::Logical, 0, kids(std::move(a)))
    {
    }
    bool log(EvalContext &ctx) const override { return !kid(0).log(ctx); }
};

// Both evaluate their operands left to right and stop at the first that
// decides the result.
class AndNode final : public Node {
public:
    explicit AndNode(std::vector<NodePtr> terms)
        : Node(Type::Logical, 0, std::move(terms))
    {
    }
    // The children are the merged terms of a chain built by makeLogical, so one node can hold many
    // terms.
    bool log(EvalContext &ctx) const override
    {
        for (size_t i = 0; i < kidCount(); ++i)
            if (!kid(i).log(ctx))
                return false;
        return true;
    }
};

class OrNode final : public Node {
public:
    explicit OrNode(std::vector<NodePtr> terms)
        : Node(Type::Logical, 0, std::move(terms))
    {
    }
    bool log(EvalContext &ctx) const override
    {
        for (size_t i = 0; i < kidCount(); ++i)
            if (kid(i).log(ctx))
                return true;
        return false;
    }
};

// Flattens left-associated chains: when left is already a ConcatNode, its parts and flags are
// taken over, so a+b+c becomes one node with three parts. Widths add up before capping; for
// example, 10+10+5 gives 25, and any total over 240 gives 240. Only left is inspected, so a
// parenthesized concatenation on the right stays a single part.
NodePtr makeConcat(Tok op, NodePtr left, NodePtr right)
{
    std::vector<NodePtr> parts;
    std::vector<bool> moveBlanks;
    long long width = right->width();
    if (auto *chain = dynamic_cast<ConcatNode *>(left.get())) {
        width += chain->width();
        moveBlanks = std::move(chain->moveBlanks_);
        parts = chain->releaseKids();
    } else {
        width += left->width();
        parts.push_back(std::move(left));
        moveBlanks.push_back(false);
    }
    parts.push_back(std::move(right));
    // Only a "-" link asks for the blanks to be moved.
    moveBlanks.push_back(op == Tok::Minus);
    return std::make_unique<ConcatNode>(std::move(parts), std::move(moveBlanks), capWidth(width));
}

// Accepts string+string, number±number, date±number, number+date (swapped so the date comes first)
// and date-date; anything else, such as number-date, throws.
NodePtr makeAdditive(Tok op, NodePtr l, NodePtr r, const ExprErrors &errors)
{
    const Type a = l->type();
    const Type b = r->type();
    if (a == Type::Char && b == Type::Char)
        return makeConcat(op, std::move(l), std::move(r));
    if (a == Type::Numeric && b == Type::Numeric)
        return std::make_unique<ArithmeticNode>(op, std::move(l), std::move(r));
    if (a == Type::Date && b == Type::Numeric)
        return std::make_unique<DateShiftNode>(std::move(l), std::move(r), op == Tok::Plus ? 1 : -1);
    if (op == Tok::Plus && a == Type::Numeric && b == Type::Date)
        return std::make_unique<DateShiftNode>(std::move(r), std::move(l), 1);
    if (op == Tok::Minus && a == Type::Date && b == Type::Date)
        return std::make_unique<DateDiffNode>(std::move(l), std::move(r));
    mismatch(op, *l, *r, errors);
}

// Both sides must have the same type. Every operator that makeBinary does not handle itself
// arrives here.
NodePtr makeComparison(Tok op, NodePtr l, NodePtr r, const ExprErrors &errors)
{
    if (l->type() != r->type())
        mismatch(op, *l, *r, errors);
    switch (l->type()) {
    case Type::Char:
        return std::make_unique<CompareStrings>(op, std::move(l), std::move(r));
    case Type::Numeric:
        return std::make_unique<CompareNumbers>(op, std::move(l), std::move(r));
    case Type::Date:
        return std::make_unique<CompareDates>(op, std::move(l), std::move(r));
    case Type::Logical:
        break;
    }
    return std::make_unique<CompareLogicals>(op, std::move(l), std::move(r));
}

} // namespace

NodePtr makeNegate(NodePtr operand, const ExprErrors &errors)
{
    if (operand->type() != Type::Numeric)
        errors.types(QStringLiteral("унарный минус не применим к типу %1").arg(typeName(operand->type())));
    return std::make_unique<NegateNode>(std::move(operand));
}

// Routes by operator. Arithmetic needs two numbers and $ needs two strings; everything left over
// is treated as a comparison.
NodePtr makeBinary(Tok op, NodePtr left, NodePtr right, const ExprErrors &errors)
{
    switch (op) {
    case Tok::Plus:
    case Tok::Minus:
        return makeAdditive(op, std::move(left), std::move(right), errors);
    case Tok::Star:
    case Tok::Slash:
    case Tok::Percent:
    case Tok::Power:
        if (left->type() != Type::Numeric || right->type() != Type::Numeric)
            mismatch(op, *left, *right, errors);
        return std::make_unique<ArithmeticNode>(op, std::move(left), std::move(right));
    case Tok::Dollar:
        if (left->type() != Type::Char || right->type() != Type::Char)
            mismatch(op, *left, *right, errors);
        return std::make_unique<ContainsNode>(std::move(left), std::move(right));
    default:
        break;
    }
    return makeComparison(op, std::move(left), std::move(right), errors);
}

NodePtr makeNot(NodePtr operand, const ExprErrors &errors)
{
    if (operand->type() != Type::Logical)
        errors.types(QStringLiteral("операция .NOT. не применима к типу %1").arg(typeName(operand->type())));
    return std::make_unique<NotNode>(std::move(operand));
}

// Merges a left chain of the same operator, so a .AND. b .AND. c becomes one AndNode of three
// terms. A left OrNode under AND is kept whole, which preserves the grouping. The emptied left
// node is destroyed when this function returns.
NodePtr makeLogical(Tok op, NodePtr left, NodePtr right, const ExprErrors &errors)
{
    if (left->type() != Type::Logical || right->type() != Type::Logical)
        mismatch(op, *left, *right, errors);
    std::vector<NodePtr> terms;
    const bool sameChain = op == Tok::And ? dynamic_cast<AndNode *>(left.get()) != nullptr
                                          : dynamic_cast<OrNode *>(left.get()) != nullptr;
    if (sameChain)
        terms = left->releaseKids();
    else
        terms.push_back(std::move(left));
    terms.push_back(std::move(right));
    if (op == Tok::And)
        return std::make_unique<AndNode>(std::move(terms));
    return std::make_unique<OrNode>(std::move(terms));
}

} // namespace kv::dbf::expr
