#pragma once
// Row numbers of a list over a table that has no positions of its own.
// Opening a list must cost the same whatever the size of its table, so the
// rows are numbered lazily from both ends: a walk from the first key of the
// order numbers rows 0, 1, ... and a walk back from the last key numbers
// them from the end; each remembers the record of every kStep-th row, so a
// row is reached from its anchor in fewer than kStep moves. The walks are
// extended as rows in between are asked for.
//
// The count starts as the index's key count of the range, read from its
// leaf pages. Deleted records keep their keys, so the walks pass every key
// and lower the count by each deleted record they meet; when they meet each
// other the count is exact. Until then every key between the walks stands
// for one row, so a row far from both walks is reached, and a record found
// there (a search) gets its row, by the place of its key in the index, as
// cheaply as at the ends; such a row shows blank while its key is a deleted
// record's.
//
// A lowered count is not shown at once: the list takes it row run by row
// run (pendingRemoval()/acceptRemoval()), outside painting. The runs lie
// where the rows of the deleted records stood, so every row shown by the
// place of its key keeps its record; deleted records met elsewhere are
// removed where no row was shown. A filter says nothing the key count
// knows of, so a filtered list is walked whole at once.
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
    // Rows each end numbers at the start: the screen shown and its block.
    static constexpr int kStartRows = 2 * kStep;
    // Rows nearer a walk than this are reached by walking, which numbers
    // them for good, rather than by the place of their key.
    static constexpr int kWalkAhead = 8 * kStep;

    struct Removal {
        int row = 0;
        int count = 0;
    };

    // Starts the numbering; the table is left on the first row.
    void build(kv::dbf::Table &table);
    void clear();

    // The count the list shows.
    int count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // Every row has its number and the count is exact.
    bool isComplete() const { return met_ && !hasPendingRemoval(); }
    // Rows of deleted records found by the walks and still counted.
    bool hasPendingRemoval() const { return frontPending_ + backPending_ > 0; }
    // The last run of them in the list; taking it lowers the count.
    Removal pendingRemoval() const;
    void acceptRemoval();
    // The walks found the table other than its index said when the list
    // was read (another process changed it): the list must be read anew.
    bool isStale() const { return stale_; }

    // Puts the table on the record of the row, numbering rows up to it
    // when needed. False when the row is out of the list, is one that the
    // pending correction removes, or the table changed.
    bool moveTo(kv::dbf::Table &table, int row);
    // The row of a record; a record the list does not show gives the row
    // where it would stand. -1 when the record does not exist or the table
    // changed since the walks.
    int rowOf(kv::dbf::Table &table, uint32_t recNo);
    // Numbers up to `rows` more rows from the head; false once every row
    // has its number.
    bool extend(kv::dbf::Table &table, int rows);

    // The row's block lies far between the walks: it is read by the place
    // of its keys (recordsByKeyPlace), not by moveTo.
    bool byKeyPlace(int row) const;
    // The records of rows first.. of such a block, one a key, 0 for a key
    // of a deleted record; fewer at the end of the range.
    std::vector<uint32_t> recordsByKeyPlace(kv::dbf::Table &table, int first, int rows);

private:
    // The rows numbered from one end of the list.
    struct End {
        std::vector<uint32_t> anchors; // record of row i * kStep from this end
        std::unordered_map<uint32_t, int> anchorIndex; // record -> i
        int rows = 0; // rows numbered
        uint32_t keys = 0; // keys passed, deleted records included
        uint32_t lastRow = 0; // record of the innermost row numbered
        uint32_t lastKey = 0; // record of the innermost key passed
    };

    void walkEnd(kv::dbf::Table &table, End &self, const End &other, bool forward, int wantedRows);
    void walkWhole(kv::dbf::Table &table);
    bool numbered(int row) const { return row < head_.rows || row >= count_ - tail_.rows; }
    // The row of a record within kStep moves of a numbered one; -2 when
    // none is that near.
    int nearRow(kv::dbf::Table &table, uint32_t recNo) const;
    int trueCount() const { return int(keys_ - hidden_); }
    void acceptAll();
    // A deleted record met by a walk: its row is to be removed.
    void noteDeleted(const End &self);
    // Key places from which rows have been handed out by their place.
    void notePlacesShown(uint32_t end);
    // The walks met with fewer keys than the count began with.
    void noteKeysMissing(uint32_t keys);
    // The row of a record far between the walks from its key's place; -1
    // when it is not that far.
    int rowByKeyPlace(kv::dbf::Table &table, uint32_t recNo);
    // Stands on the record of the key at the place (deleted records passed).
    bool goPlace(kv::dbf::Table &table, uint32_t place);
    int keyRow(uint32_t place) const { return head_.rows + frontPending_ + int(place - head_.keys); }

    End head_, tail_;
    uint32_t keys_ = 0; // keys of the range when the walks began
    uint32_t hidden_ = 0; // deleted records the walks met
    int count_ = 0; // the count shown
    bool met_ = false; // the walks met: every key was passed
    bool stale_ = false;
    // The walks pass deleted records too, to count them (no filter set,
    // deleted records hidden); otherwise they pass the rows alone.
    bool walkKeys_ = false;
    bool fast_ = false; // the head walk visits records nearly in file order
    int probeNear_ = 0; // steps of the head's first keys to a near record
    // Rows to remove, as the list shows them: runs met by the head walk in
    // ascending order, and one run just before the rows of the tail walk.
    std::vector<Removal> runs_;
    bool lastRunLoose_ = false; // the last run may take any later deleted record
    int frontPending_ = 0; // rows in runs_
    int backPending_ = 0;
    uint32_t placesShown_ = 0; // rows of keys before this place were shown by place
    struct KnownPlace {
        uint32_t place = 0;
        uint32_t recNo = 0;
    };
    KnownPlace known_; // the record of a key place met last
};

} // namespace kv::docs
