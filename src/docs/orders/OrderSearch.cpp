#include "OrderSearch.h"

#include "CodeKey.h"
#include "DocumentMatcher.h"
#include "FindResultTable.h"
#include "TDMform.h"
#include "Table.h"

namespace kv::docs {

int OrderSearch::run(kv::storage::TDMform &dm, kv::dbf::Table &orders, int ownOrg, const std::vector<InfoFind> &fields,
    const SearchCriteria &criteria, FindResultTable &results, const Progress &progress)
{
    results.clear();
    orders.setOrder(QStringLiteral("pp2"));
    const QString org = kv::storage::CodeKey(ownOrg);
    const QString low
        = org + (criteria.start.isValid() ? criteria.start.toString(QStringLiteral("yyyyMMdd")) : QString());
    const QString high = org + (criteria.end.isValid() ? criteria.end.toString(QStringLiteral("yyyyMMdd")) : QString());
    orders.setRange(low, high);
    const int total = int(orders.visibleCount());
    const DocumentMatcher matcher(dm, fields, criteria);
    int index = 0;
    int found = 0;
    try {
        for (bool ok = orders.first(); ok; ok = orders.next(), ++index) {
            if (progress && !progress(index, total, orders.integer(QStringLiteral("NUM"))))
                break;
            if (!matcher.documentPasses(orders))
                continue;
            results.addOrder(dm, orders);
            ++found;
        }
    } catch (...) {
        orders.clearRange();
        throw;
    }
    orders.clearRange();
    return found;
}

} // namespace kv::docs
