// Date functions: DTOS DTOC CTOD STOD YEAR MONTH DAY DATE.
#include "ExprConvert.h"
#include "ExprFunctionTable.h"
#include "JulianDate.h"

#include <QDate>

namespace kv::dbf::expr {

namespace {

using Type = ExprValue::Type;

// DTOS: "YYYYMMDD", eight blanks for the empty date.
class DtosNode final : public Node {
public:
    explicit DtosNode(std::vector<NodePtr> a)
        : Node(Type::Char, 8, std::move(a))
    {
    }
    // The width 8 given to Node is the length of the DTOS text.
    void appendStr(EvalContext &ctx) const override { ctx.buf += dtosFromJulian(kid(0).date(ctx)); }
};

// DTOC: "dd.mm.yyyy", always with the century, so its width is fixed.
class DtocNode final : public Node {
public:
    explicit DtocNode(std::vector<NodePtr> a)
        : Node(Type::Char, 10, std::move(a))
    {
    }
    void appendStr(EvalContext &ctx) const override { appendDateText(kid(0).date(ctx), ctx.buf); }
};

// CTOD ("dd.mm.yyyy") and STOD ("YYYYMMDD"): the empty date when impossible.
class TextToDateNode final : public Node {
public:
    TextToDateNode(std::vector<NodePtr> a, bool dtosForm)
        : Node(Type::Date, 0, std::move(a))
        , dtosForm_(dtosForm)
    {
    }
    int32_t date(EvalContext &ctx) const override
    {
        // The child appends its text to the shared ctx.buf; mark.from(mark.base()) views only the
        // part it added, so earlier buffer contents stay out of the parse.
        BufMark mark(ctx);
        kid(0).appendStr(ctx);
        const std::string_view s = mark.from(mark.base());
        if (!dtosForm_)
            return parseDateText(s);
        // STOD needs at least eight characters with only blanks after them: a 7-character string
        // or "12345678x" gives the empty date 0.
        return s.size() >= 8 && isBlank(s.substr(8)) ? julianFromDtos(s) : 0;
    }

private:
    bool dtosForm_;
};

// YEAR, MONTH, DAY: 0 for the empty date.
class DatePartNode final : public Node {
public:
    enum class Part { Year, Month, Day };
    DatePartNode(std::vector<NodePtr> a, Part part)
        : Node(Type::Numeric, 0, std::move(a))
        , part_(part)
    {
    }
    double num(EvalContext &ctx) const override
    {
        int y, m, d;
        // When ymdFromJulian reports no date, each of the three parts reads 0.
        if (!ymdFromJulian(kid(0).date(ctx), y, m, d))
            return 0;
        // Part picks which piece of the same date is returned.
        return part_ == Part::Year ? y : part_ == Part::Month ? m : d;
    }

private:
    Part part_;
};

// DATE(): today by the system clock; read at each evaluation, never folded.
class TodayNode final : public Node {
public:
    TodayNode()
        : Node(Type::Date, 0, {}, true)
    {
    }
    int32_t date(EvalContext &) const override
    {
        const QDate today = QDate::currentDate();
        return julianFromYmd(today.year(), today.month(), today.day());
    }
};

} // namespace

// call.expect states the type argument 0 must have; the node then owns the arguments handed over
// by call.take().
NodePtr buildDtos(CallSite &call)
{
    call.expect(0, Type::Date);
    return std::make_unique<DtosNode>(call.take());
}

NodePtr buildDtoc(CallSite &call)
{
    call.expect(0, Type::Date);
    return std::make_unique<DtocNode>(call.take());
}

NodePtr buildCtod(CallSite &call)
{
    call.expect(0, Type::Char);
    // CTOD and STOD share one node class; false picks the dd.mm.yyyy form.
    return std::make_unique<TextToDateNode>(call.take(), false);
}

NodePtr buildStod(CallSite &call)
{
    call.expect(0, Type::Char);
    return std::make_unique<TextToDateNode>(call.take(), true);
}

NodePtr buildYear(CallSite &call)
{
    call.expect(0, Type::Date);
    return std::make_unique<DatePartNode>(call.take(), DatePartNode::Part::Year);
}

NodePtr buildMonth(CallSite &call)
{
    call.expect(0, Type::Date);
    return std::make_unique<DatePartNode>(call.take(), DatePartNode::Part::Month);
}

NodePtr buildDay(CallSite &call)
{
    call.expect(0, Type::Date);
    return std::make_unique<DatePartNode>(call.take(), DatePartNode::Part::Day);
}

NodePtr buildDate(CallSite &)
{
    // DATE() takes no arguments, so the call site is not used.
    return std::make_unique<TodayNode>();
}

} // namespace kv::dbf::expr
