#include "OrderSearch.h"

#include "DocumentMatcher.h"
#include "FindResultTable.h"
#include "OrderService.h"
#include "TDMform.h"
#include "Table.h"

namespace kv::docs {

int OrderSearch::run(kv::storage::TDMform &dm, int ownOrg, const std::vector<InfoFind> &fields,
    const SearchCriteria &criteria, FindResultTable &results, const Progress &progress)
{
    results.clear();
    kv::storage::OrderService &orders = dm.orders();
    const int total = progress ? orders.count(ownOrg, criteria.start, criteria.end) : 0;
    const DocumentMatcher matcher(dm, fields, criteria);
    int index = 0;
    int found = 0;
    orders.walk(ownOrg, criteria.start, criteria.end, false, [&](const kv::dbf::Table &order) {
        if (progress && !progress(index++, total, order.integer(QStringLiteral("NUM"))))
            return false;
        if (matcher.documentPasses(order)) {
            results.addOrder(dm, order);
            ++found;
        }
        return true;
    });
    return found;
}

} // namespace kv::docs
