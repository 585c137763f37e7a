#pragma once
// The work table of one workstation's search results: WORK/Find<n>.dbf,
// created afresh for each search window and held exclusively.
#include "Table.h"

#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class FindResultTable {
public:
    // Deletes an old file of the name, creates and opens the table; false
    // when that is impossible (another window holds it, no WORK directory).
    bool create(const QString &path);
    // Removes every result (the table is created anew).
    void clear();
    // Appends the current order of `pp` as a result.
    void addOrder(kv::storage::TDMform &dm, const kv::dbf::Table &pp);
    void close();

    const QString &path() const { return path_; }
    kv::dbf::Table &table() { return table_; }
    uint32_t count() const { return count_; }
    // The record number in the document table of result `row` (from 0).
    uint32_t documentRecNo(int row);

private:
    QString path_;
    kv::dbf::Table table_;
    uint32_t count_ = 0;
};

} // namespace kv::docs
