// Application functions over the payment orders: the sum and the number of
// one own organisation's orders dated within an interval. A date walk stands
// on days, not on orders, so these are how its rows learn a day's turnover.
#include "AppFunctions.h"
#include "DateValue.h"
#include "DbfError.h"
#include "DecimalRound.h"
#include "ERuntimeError.h"
#include "LangRuntime.h"
#include "OrderService.h"
#include "TDMform.h"
#include "Table.h"

namespace kv::lang::appfn {

namespace {

// Walks the orders of (date1[, date2[, organisation]]): the organisation is
// the report's own one unless given; an empty date selects nothing.
template <typename Visit> void walkOrders(const FunctionArgs &a, Visit visit)
{
    LangRuntime &rt = a.runtime();
    kv::storage::TDMform *dm = rt.dataModule();
    if (!dm)
        throw ERuntimeError(QStringLiteral("EDbfError"), QStringLiteral("Не нахожу файл PP"));
    const QDate from = DateValue::toDate(a.date(0));
    const QDate to = a.given(1) ? DateValue::toDate(a.date(1)) : from;
    const int org = a.given(2) ? a.integer(2) : rt.ownOrganisation();
    if (!from.isValid() || !to.isValid() || from > to)
        return;
    try {
        dm->orders().walk(org, from, to, true, [&](const kv::dbf::Table &t) {
            visit(t);
            return true;
        });
    } catch (const kv::dbf::DbfError &e) {
        throw ERuntimeError(QStringLiteral("EDbfError"), e.message());
    }
}

} // namespace

Value ppsum(const FunctionArgs &a)
{
    double sum = 0;
    walkOrders(a, [&](const kv::dbf::Table &t) { sum += t.number(QStringLiteral("SUM")); });
    return Value::number(DecimalRound::round(sum, 2)); // sums are in kopecks
}

Value ppcount(const FunctionArgs &a)
{
    qint64 count = 0;
    walkOrders(a, [&](const kv::dbf::Table &) { ++count; });
    return Value::whole(count);
}

} // namespace kv::lang::appfn
