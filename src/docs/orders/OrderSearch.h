#pragma once
// One run of the document search over the orders of an own organisation
// in a date interval, writing the documents found into the result table.
#include "InfoFind.h"
#include "SearchCriteria.h"

#include <functional>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class FindResultTable;

class OrderSearch {
public:
    // Called before each document is tested: its index from 0, the number
    // of documents in the interval and the document's number. Returning
    // false stops the search.
    using Progress = std::function<bool(int index, int total, qint64 number)>;

    // Returns the number found.
    static int run(kv::storage::TDMform &dm, int ownOrg, const std::vector<InfoFind> &fields,
        const SearchCriteria &criteria, FindResultTable &results, const Progress &progress = {});
};

} // namespace kv::docs
