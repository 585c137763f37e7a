// String functions: LEFT RIGHT SUBSTR UPPER LOWER TRIM RTRIM LTRIM ALLTRIM
// LEN AT SPACE PADL PADR PADC REPLICATE CHR ASC VAL STR BINTOC. Each node appends
// its argument to the evaluation buffer and reworks that tail in place, so
// nested calls such as upper(trim(NAME)) build no temporary strings.
#include "CodePage.h"
#include "ExprConvert.h"
#include "ExprErrors.h"
#include "ExprFunctionTable.h"

#include <algorithm>
#include <cmath>

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// The key width of a length given by argument i: the constant, or `fallback`.
int lengthWidth(const CallSite &call, size_t i, long long fallback)
{
    // A constant count sets the width: LEFT(NAME, 3) is 3 wide whatever NAME's width. A computed
    // count falls back, and capWidth bounds either result.
    long long n = 0;
    return capWidth(call.constCount(i, n) ? n : fallback);
}

void checkLength(EvalContext &ctx, long long length)
{
    // Reported through ctx.fail with the requested length, before any bytes for that length are
    // added to the buffer.
    if (length > (long long)kMaxStringLength)
        ctx.fail(QStringLiteral("слишком длинная строка (%1 байт)").arg(length));
}

// A count from a numeric argument; negative counts read as 0.
size_t countOf(EvalContext &ctx, const Node &node)
{
    // Clamping at 0 keeps a negative count from wrapping into a huge size_t, so LEFT(s, -2) gives
    // an empty string.
    return size_t(std::max(0LL, toCount(node.num(ctx))));
}

class LeftNode final : public Node {
public:
    LeftNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        const size_t n = countOf(ctx, kid(1));
        // Only a count below the appended length cuts the tail, so LEFT("abc", 5) stays "abc".
        if (n < ctx.buf.size() - base)
            ctx.buf.resize(base + n);
    }
};

class RightNode final : public Node {
public:
    RightNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        const size_t n = countOf(ctx, kid(1));
        const size_t len = ctx.buf.size() - base;
        // Keeps the last n bytes by erasing the first len - n after base: for "abcde" and n 2,
        // three bytes go and "de" is left.
        if (n < len)
            ctx.buf.erase(base, len - n);
    }
};

// SUBSTR(s, start[, len]): empty when start lies outside the string.
class SubstrNode final : public Node {
public:
    SubstrNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        const long long start = toCount(kid(1).num(ctx));
        const size_t len = ctx.buf.size() - base;
        // start is 1-based. Zero, a negative start or one past the end drops the appended text, so
        // SUBSTR("abc", 4) is empty.
        if (start < 1 || size_t(start) > len) {
            ctx.buf.resize(base);
            return;
        }
        // Erasing start - 1 bytes moves the wanted part to base: SUBSTR("abcdef", 3, 2) erases
        // "ab", leaving "cdef", which the length then cuts to "cd".
        ctx.buf.erase(base, size_t(start - 1));
        if (kidCount() > 2) {
            const size_t n = countOf(ctx, kid(2));
            if (n < ctx.buf.size() - base)
                ctx.buf.resize(base + n);
        }
    }
};

// UPPER and LOWER by the code page's own tables, so Cyrillic letters change too.
class CaseNode final : public Node {
public:
    CaseNode(std::vector<NodePtr> a, int width, const CodePage &page, bool upper)
        : Node(Type::Char, width, std::move(a))
        , page_(page)
        , upper_(upper)
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        // Only the bytes the argument appended are mapped, so text that an enclosing node already
        // put in the buffer is left as it was.
        for (size_t i = base; i < ctx.buf.size(); ++i) {
            const auto b = static_cast<unsigned char>(ctx.buf[i]);
            ctx.buf[i] = char(upper_ ? page_.upper(b) : page_.lower(b));
        }
    }

private:
    // Held by reference, so the code page must outlive the node.
    const CodePage &page_;
    bool upper_;
};

// Removes blanks at the left, the right or both ends.
class TrimNode final : public Node {
public:
    TrimNode(std::vector<NodePtr> a, int width, bool left, bool right)
        : Node(Type::Char, width, std::move(a))
        , left_(left)
        , right_(right)
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        std::string &b = ctx.buf;
        // Both scans stop at base, so an all-blank value becomes empty and earlier buffer content
        // is never trimmed. The right end goes first, so the left scan sees the shortened text.
        if (right_) {
            size_t end = b.size();
            while (end > base && b[end - 1] == ' ')
                --end;
            b.resize(end);
        }
        if (left_) {
            size_t start = base;
            while (start < b.size() && b[start] == ' ')
                ++start;
            b.erase(base, start - base);
        }
    }

private:
    bool left_;
    bool right_;
};

class LenNode final : public Node {
public:
    explicit LenNode(std::vector<NodePtr> a)
        : Node(Type::Numeric, 0, std::move(a))
    {
    }
    double num(EvalContext &ctx) const override
    {
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        // The length is the count of bytes the argument appended after the mark, so LEN(TRIM(s))
        // measures the trimmed text.
        return double(ctx.buf.size() - mark.base());
    }
};

// AT(needle, haystack[, occurrence]): 1-based position, 0 when absent.
class AtNode final : public Node {
public:
    explicit AtNode(std::vector<NodePtr> a)
        : Node(Type::Numeric, 0, std::move(a))
    {
    }
    double num(EvalContext &ctx) const override
    {
        // The occurrence defaults to 1 and is read before the two strings are appended.
        const long long occurrence = kidCount() > 2 ? toCount(kid(2).num(ctx)) : 1;
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        const size_t mid = ctx.buf.size();
        kid(1).appendStr(ctx);
        // Both strings sit side by side above the mark: the needle from base to mid, the haystack
        // after mid.
        const std::string_view needle = mark.range(mark.base(), mid);
        const std::string_view hay = mark.from(mid);
        // An empty needle or an occurrence below 1 gives 0 instead of a match at position 1.
        if (needle.empty() || occurrence < 1)
            return 0;
        size_t pos = 0;
        for (long long k = 0;; ++k) {
            // Each later search starts one byte after the previous hit, so overlapping matches
            // count: AT("aa", "aaaa", 2) finds offsets 0 and then 1, and returns 2.
            pos = hay.find(needle, k == 0 ? 0 : pos + 1);
            if (pos == std::string_view::npos)
                return 0;
            if (k + 1 == occurrence)
                return double(pos + 1);
        }
    }
};

class SpaceNode final : public Node {
public:
    SpaceNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t n = countOf(ctx, kid(0));
        checkLength(ctx, (long long)n);
        ctx.buf.append(n, ' ');
    }
};

// PADL, PADR, PADC(s, n[, fill]): s brought to n characters, filled with the
// first character of `fill` (a blank by default); a longer s keeps its left part.
class PadNode final : public Node {
public:
    enum class Side { Left, Right, Center };
    PadNode(std::vector<NodePtr> a, int width, Side side)
        : Node(Type::Char, width, std::move(a))
        , side_(side)
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        const size_t end = ctx.buf.size();
        const size_t n = countOf(ctx, kid(1));
        checkLength(ctx, (long long)n);
        char fill = ' ';
        if (kidCount() > 2) {
            // The fill argument is appended after the string only to read its first byte, then cut
            // off again. An empty fill keeps the blank.
            kid(2).appendStr(ctx);
            if (ctx.buf.size() > end)
                fill = ctx.buf[end];
            ctx.buf.resize(end);
        }
        const size_t len = end - base;
        if (len >= n) {
            ctx.buf.resize(base + n);
            return;
        }
        const size_t missing = n - len;
        // Left puts every missing byte in front and Right none. Center puts the smaller half in
        // front: PADC("ab", 5, "*") lacks 3, puts 1 before and 2 after, and gives "*ab**".
        const size_t before = side_ == Side::Left ? missing : side_ == Side::Center ? missing / 2 : 0;
        ctx.buf.insert(base, before, fill);
        ctx.buf.append(missing - before, fill);
    }

private:
    Side side_;
};

class ReplicateNode final : public Node {
public:
    ReplicateNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const size_t base = ctx.buf.size();
        kid(0).appendStr(ctx);
        const size_t len = ctx.buf.size() - base;
        const size_t n = countOf(ctx, kid(1));
        // An empty string or a zero count yields nothing and skips the size check.
        if (n == 0 || len == 0) {
            ctx.buf.resize(base);
            return;
        }
        // When n alone is over the limit, n itself is reported, so the product len * n is only
        // formed for counts within the limit.
        checkLength(ctx, n > kMaxStringLength ? (long long)n : (long long)(len * n));
        ctx.buf.reserve(base + len * n);
        // The first copy is already in place. Each pass appends the original len bytes from base,
        // and the reserve above sizes the buffer once for all copies.
        for (size_t k = 1; k < n; ++k)
            ctx.buf.append(ctx.buf, base, len);
    }
};

class ChrNode final : public Node {
public:
    explicit ChrNode(std::vector<NodePtr> a)
        : Node(Type::Char, 1, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const long long code = toCount(kid(0).num(ctx));
        // A code in 0..255 becomes one raw byte in the table's code page.
        if (code < 0 || code > 255)
            ctx.fail(QStringLiteral("CHR(%1): код символа вне 0..255").arg(code));
        ctx.buf.push_back(char(code));
    }
};

// BINTOC(n [, size]): the integer in size bytes (1, 2 or 4), big-endian with
// the sign bit flipped, so that the bytes sort as the numbers do.
class BintocNode final : public Node {
public:
    BintocNode(std::vector<NodePtr> a, int size)
        : Node(Type::Char, size, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const double value = kid(0).num(ctx);
        const int bytes = width();
        // limit is 2 to the power 8 * bytes - 1, so one byte allows -128..127 after truncation
        // toward zero.
        const double limit = double(int64_t(1) << (8 * bytes - 1));
        const double whole = std::trunc(value);
        // Written as a negated range test so that NaN fails as well.
        if (!(whole >= -limit && whole < limit))
            ctx.fail(QStringLiteral("BINTOC(%1): число не помещается в %2 байт").arg(value).arg(bytes));
        // The XOR flips the sign bit of the chosen size. For 2 bytes, -1 becomes 0x7FFF and 1
        // becomes 0x8001, and the loop writes those low bytes most significant first.
        const uint64_t bits = uint64_t(int64_t(whole)) ^ (uint64_t(1) << (8 * bytes - 1));
        for (int i = bytes - 1; i >= 0; --i)
            ctx.buf.push_back(char(uint8_t(bits >> (8 * i))));
    }
};

class AscNode final : public Node {
public:
    explicit AscNode(std::vector<NodePtr> a)
        : Node(Type::Numeric, 0, std::move(a))
    {
    }
    double num(EvalContext &ctx) const override
    {
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        // An empty string gives 0. Otherwise the first byte is read unsigned, so bytes above 127
        // give 128..255.
        return ctx.buf.size() > mark.base() ? double(static_cast<unsigned char>(ctx.buf[mark.base()])) : 0.0;
    }
};

class ValNode final : public Node {
public:
    explicit ValNode(std::vector<NodePtr> a)
        : Node(Type::Numeric, 0, std::move(a))
    {
    }
    double num(EvalContext &ctx) const override
    {
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        return parseVal(mark.from(mark.base()));
    }
};

// STR(n[, width[, decimals]]): width 10 and no decimals by default.
class StrNode final : public Node {
public:
    StrNode(std::vector<NodePtr> a, int width)
        : Node(Type::Char, width, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override
    {
        const double value = kid(0).num(ctx);
        long long width = 10;
        if (kidCount() > 1) {
            width = toCount(kid(1).num(ctx));
            // Repeats at run time the check the builder makes on a constant width, for widths
            // computed per record. Decimals are clamped to 0..18, not rejected.
            if (width < 1 || width > kMaxCharWidth)
                ctx.fail(QStringLiteral("ширина STR() должна быть от 1 до %1, а не %2").arg(kMaxCharWidth).arg(width));
        }
        const long long decimals = kidCount() > 2 ? toCount(kid(2).num(ctx)) : 0;
        appendNumberText(value, int(width), int(std::clamp(decimals, 0LL, 18LL)), ctx.buf);
    }
};

void expectAll(const CallSite &call, std::initializer_list<Type> types)
{
    // Only arguments actually given are type-checked, so optional trailing ones may be left out.
    // The number of arguments is not checked here.
    size_t i = 0;
    for (Type t : types) {
        if (i < call.args.size())
            call.expect(i, t);
        ++i;
    }
}

} // namespace

NodePtr buildLeft(CallSite &call)
{
    expectAll(call, {Type::Char, Type::Numeric});
    const int w = lengthWidth(call, 1, call.width(0));
    return std::make_unique<LeftNode>(call.take(), w);
}

NodePtr buildRight(CallSite &call)
{
    expectAll(call, {Type::Char, Type::Numeric});
    const int w = lengthWidth(call, 1, call.width(0));
    return std::make_unique<RightNode>(call.take(), w);
}

NodePtr buildSubstr(CallSite &call)
{
    expectAll(call, {Type::Char, Type::Numeric, Type::Numeric});
    long long start = 1;
    // With a constant start, the width is what remains from that start: a 10-wide string from 4
    // leaves 7, and a start below 1 counts as 1. With a computed start, the whole width is
    // assumed.
    const long long rest = call.constCount(1, start) ? call.width(0) - std::max(start, 1LL) + 1 : call.width(0);
    // A length argument, when given, sets the width if constant and otherwise falls back to that
    // remainder.
    const int w = call.args.size() > 2 ? lengthWidth(call, 2, rest) : capWidth(rest);
    return std::make_unique<SubstrNode>(call.take(), w);
}

NodePtr buildUpper(CallSite &call)
{
    call.expect(0, Type::Char);
    // Case mapping is byte for byte, so the width stays the argument's.
    const int w = call.width(0);
    return std::make_unique<CaseNode>(call.take(), w, call.codePage, true);
}

NodePtr buildLower(CallSite &call)
{
    call.expect(0, Type::Char);
    const int w = call.width(0);
    return std::make_unique<CaseNode>(call.take(), w, call.codePage, false);
}

NodePtr buildRtrim(CallSite &call)
{
    call.expect(0, Type::Char);
    // Trimming only shortens, so the argument's width remains the upper bound.
    const int w = call.width(0);
    return std::make_unique<TrimNode>(call.take(), w, false, true);
}

NodePtr buildLtrim(CallSite &call)
{
    call.expect(0, Type::Char);
    const int w = call.width(0);
    return std::make_unique<TrimNode>(call.take(), w, true, false);
}

NodePtr buildAlltrim(CallSite &call)
{
    call.expect(0, Type::Char);
    const int w = call.width(0);
    return std::make_unique<TrimNode>(call.take(), w, true, true);
}

NodePtr buildLen(CallSite &call)
{
    call.expect(0, Type::Char);
    return std::make_unique<LenNode>(call.take());
}

NodePtr buildAt(CallSite &call)
{
    expectAll(call, {Type::Char, Type::Char, Type::Numeric});
    return std::make_unique<AtNode>(call.take());
}

NodePtr buildSpace(CallSite &call)
{
    call.expect(0, Type::Numeric);
    // A computed count cannot be known before evaluation, so the widest character width is
    // assumed.
    const int w = lengthWidth(call, 0, kMaxCharWidth);
    return std::make_unique<SpaceNode>(call.take(), w);
}

namespace {

NodePtr buildPad(CallSite &call, PadNode::Side side)
{
    expectAll(call, {Type::Char, Type::Numeric, Type::Char});
    const int w = lengthWidth(call, 1, kMaxCharWidth);
    return std::make_unique<PadNode>(call.take(), w, side);
}

} // namespace

NodePtr buildPadl(CallSite &call)
{
    return buildPad(call, PadNode::Side::Left);
}
NodePtr buildPadr(CallSite &call)
{
    return buildPad(call, PadNode::Side::Right);
}
NodePtr buildPadc(CallSite &call)
{
    return buildPad(call, PadNode::Side::Center);
}

NodePtr buildReplicate(CallSite &call)
{
    expectAll(call, {Type::Char, Type::Numeric});
    long long n = 0;
    // A constant count gives count times the argument width: REPLICATE(CODE, 3) over a 4-wide CODE
    // is 12 wide. A negative count counts as 0.
    const int w = call.constCount(1, n) ? capWidth(std::max(n, 0LL) * call.width(0)) : kMaxCharWidth;
    return std::make_unique<ReplicateNode>(call.take(), w);
}

NodePtr buildChr(CallSite &call)
{
    call.expect(0, Type::Numeric);
    return std::make_unique<ChrNode>(call.take());
}

NodePtr buildBintoc(CallSite &call)
{
    call.expect(0, Type::Numeric);
    long long size = 4;
    if (call.args.size() > 1) {
        call.expect(1, Type::Numeric);
        // The size must be a constant 1, 2 or 4 because it fixes the result width. Without the
        // argument, 4 is used.
        if (!call.constCount(1, size) || (size != 1 && size != 2 && size != 4))
            call.errors.syntax(QStringLiteral("размер BINTOC() должен быть 1, 2 или 4"));
    }
    std::vector<NodePtr> args = call.take();
    // Only the number stays a child. The size lives in the node's width, which appendStr reads
    // back.
    args.resize(1);
    return std::make_unique<BintocNode>(std::move(args), int(size));
}

NodePtr buildAsc(CallSite &call)
{
    call.expect(0, Type::Char);
    return std::make_unique<AscNode>(call.take());
}

NodePtr buildVal(CallSite &call)
{
    call.expect(0, Type::Char);
    return std::make_unique<ValNode>(call.take());
}

NodePtr buildStr(CallSite &call)
{
    expectAll(call, {Type::Numeric, Type::Numeric, Type::Numeric});
    long long width = 10;
    if (call.args.size() > 1) {
        // A computed width makes the result as wide as the maximum. A constant one outside
        // 1..kMaxCharWidth is rejected when the expression is compiled.
        if (!call.constCount(1, width))
            width = kMaxCharWidth;
        else if (width < 1 || width > kMaxCharWidth)
            call.errors.syntax(
                QStringLiteral("ширина STR() должна быть от 1 до %1, а не %2").arg(kMaxCharWidth).arg(width));
    }
    return std::make_unique<StrNode>(call.take(), int(width));
}

} // namespace kv::dbf::expr
