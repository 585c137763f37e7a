// Field readers of the expression tree: each decodes its bytes at the
// layout's offset, with no copy of the record (see ExprFieldNodes.h).
#include "ExprFieldNodes.h"

#include "ExprConvert.h"
#include "FieldDef.h"
#include "JulianDate.h"
#include "RecordSource.h"

#include <cstring>

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// Little-endian integers as FoxPro stores them, whatever the host order.
uint64_t readLe(const char *p, int bytes)
{
    // Builds the value starting from the highest byte, so byte 0 ends up lowest. For example,
    // bytes 01 02 00 00 with bytes=4 give 0x201 = 513.
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Base of the fixed-position readers. It passes variable=true and no children, so Node never marks
// it constant and folding never computes it at compile time.
class FieldNode : public Node {
public:
    FieldNode(Type type, int charWidth, int offset, int width)
        : Node(type, charWidth, {}, true)
        , offset_(offset)
        , fieldWidth_(width)
    {
    }

protected:
    // The pointer is computed again on each call, so it follows whatever record ctx.record
    // currently holds.
    const char *bytes(EvalContext &ctx) const { return ctx.record.recordData() + offset_; }
    int fieldWidth() const { return fieldWidth_; }

private:
    int offset_;
    int fieldWidth_;
};

class CharField final : public FieldNode {
public:
    CharField(int offset, int width)
        : FieldNode(Type::Char, width, offset, width)
    {
    }
    // Appends the raw bytes at the full field width, with trailing blanks kept and no code-page
    // decoding.
    void appendStr(EvalContext &ctx) const override { ctx.buf.append(bytes(ctx), size_t(fieldWidth())); }
};

class NumericField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    double num(EvalContext &ctx) const override { return parseNumericField(bytes(ctx), fieldWidth()); }
};

class DateField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    int32_t date(EvalContext &ctx) const override
    {
        return julianFromDtos(std::string_view(bytes(ctx), size_t(fieldWidth())));
    }
};

class LogicalField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    bool log(EvalContext &ctx) const override
    {
        const char c = *bytes(ctx);
        // Any other byte, such as a blank, reads as false.
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
};

// I: signed 32-bit integer.
class IntegerField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    double num(EvalContext &ctx) const override
    {
        // The unsigned 32 bits are reinterpreted as signed: FF FF FF FF gives -1.
        return double(static_cast<int32_t>(static_cast<uint32_t>(readLe(bytes(ctx), 4))));
    }
};

// Y: currency, a signed 64-bit count of ten-thousandths.
class CurrencyField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    double num(EvalContext &ctx) const override
    {
        // For example, a stored count of 12345 gives 1.2345.
        return double(static_cast<int64_t>(readLe(bytes(ctx), 8))) / 10000.0;
    }
};

// B of width 8: an IEEE double.
class DoubleField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    double num(EvalContext &ctx) const override
    {
        // The bytes are assembled little-endian first, so the host byte order does not matter;
        // memcpy then reinterprets the 64 bits as a double.
        const uint64_t bits = readLe(bytes(ctx), 8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

// T: Julian day and milliseconds; the expression sees the day.
class DateTimeField final : public FieldNode {
public:
    using FieldNode::FieldNode;
    int32_t date(EvalContext &ctx) const override
    {
        // Only the first 4 bytes, the day number, are read; the millisecond part after them is
        // ignored.
        return static_cast<int32_t>(static_cast<uint32_t>(readLe(bytes(ctx), 4)));
    }
};

// Memo, general and binary-memo fields read as Char text fetched through record.memoText(index_).
// The nominal width is 10, and the node is marked variable.
class MemoField final : public Node {
public:
    explicit MemoField(int index)
        : Node(Type::Char, 10, {}, true)
        , index_(index)
    {
    }
    void appendStr(EvalContext &ctx) const override { ctx.buf += ctx.record.memoText(index_); }

private:
    int index_;
};

} // namespace

// Chooses the reader by the type letter. L, I, Y and T fields narrower than the bytes their reader
// takes fall back to CharField, as unknown letters do. This keeps readLe inside the field.
NodePtr makeFieldNode(const RecordLayout &layout, int index)
{
    const FieldDef &f = layout.field(index);
    const int off = f.offset;
    const int w = f.width;
    switch (f.type) {
    case 'N':
    case 'F':
        return std::make_unique<NumericField>(Type::Numeric, 0, off, w);
    case 'D':
        return std::make_unique<DateField>(Type::Date, 0, off, w);
    case 'L':
        if (w >= 1)
            return std::make_unique<LogicalField>(Type::Logical, 0, off, w);
        break;
    case 'I':
        if (w >= 4)
            return std::make_unique<IntegerField>(Type::Numeric, 0, off, w);
        break;
    case 'Y':
        if (w >= 8)
            return std::make_unique<CurrencyField>(Type::Numeric, 0, off, w);
        break;
    case 'T':
        if (w >= 8)
            return std::make_unique<DateTimeField>(Type::Date, 0, off, w);
        break;
    case 'B':
        // FoxPro's double has width 8; dBase's binary memo keeps a block number.
        if (w == 8)
            return std::make_unique<DoubleField>(Type::Numeric, 0, off, w);
        // A B field of any width other than 8 is read as memo text.
        return std::make_unique<MemoField>(index);
    case 'M':
    case 'G':
        return std::make_unique<MemoField>(index);
    default:
        break;
    }
    // The field width w becomes the node width; Node's constructor caps it at kMaxCharWidth.
    return std::make_unique<CharField>(off, w);
}

} // namespace kv::dbf::expr
