#pragma once
// Row numbers of a list over a table that has no positions of its own: one
// walk over the visible records (current order, range and filter) counts
// them and remembers the record number of every kStep-th row. A row is then
// reached from its anchor in fewer than kStep moves, and the row of a record
// is found by moving back from it to the nearest anchor, so neither costs a
// walk from the top however long the list is.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class JournalRowIndex {
public:
    static constexpr int kStep = 64;

    // Walks the table's visible records; the table is left on the first.
    void build(kv::dbf::Table &table);
    void clear();

    int count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }

    // Puts the table on the record of the row. False when the row is out
    // of the list or the table changed so that the row no longer exists.
    bool moveTo(kv::dbf::Table &table, int row) const;
    // The row of a record; a record the list does not show gives the row
    // where it would stand. -1 when no anchor is met (the table changed
    // since the walk), or the record does not exist.
    int rowOf(kv::dbf::Table &table, uint32_t recNo) const;

private:
    std::vector<uint32_t> anchors_; // record of row i * kStep
    std::unordered_map<uint32_t, int> anchorIndex_; // record -> i
    int count_ = 0;
};

} // namespace kv::docs
