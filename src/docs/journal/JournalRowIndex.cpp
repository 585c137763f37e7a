#include "JournalRowIndex.h"

#include "DeletedRecordsMode.h"
#include "Table.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace kv::docs {

using kv::dbf::Table;

namespace {

// Fast reading skips the lock of every move but reads ahead in large
// blocks; it pays only while the order visits the records nearly in their
// physical order (orders appended over time, codes given in turn).
constexpr int kProbe = 256;
constexpr uint32_t kNearBytes = 32 * 1024;
constexpr int kUnknown = -2;

// The settings of one walk: deleted records shown while the walk counts
// them, fast reading on a long forward walk; both restored afterwards.
class WalkMode {
public:
    WalkMode(Table &table, bool passDeleted, bool fast)
        : table_(table)
        , wasFast_(table.fastRead())
    {
        if (passDeleted)
            shown_.emplace(false);
        if (fast)
            table.setFastRead(true);
    }
    ~WalkMode() { table_.setFastRead(wasFast_); }
    WalkMode(const WalkMode &) = delete;
    WalkMode &operator=(const WalkMode &) = delete;

private:
    Table &table_;
    bool wasFast_;
    std::optional<kv::storage::DeletedRecordsMode> shown_;
};

} // namespace

void JournalRowIndex::clear()
{
    *this = JournalRowIndex();
}

void JournalRowIndex::acceptAll()
{
    count_ = std::max(0, trueCount());
    runs_.clear();
    lastRunLoose_ = false;
    frontPending_ = backPending_ = 0;
}

JournalRowIndex::Removal JournalRowIndex::pendingRemoval() const
{
    Removal r;
    if (backPending_ > 0)
        r = {count_ - tail_.rows - backPending_, backPending_};
    else if (!runs_.empty())
        r = runs_.back();
    // Never more rows than the list has, whatever went wrong.
    r.count = std::min(r.count, count_);
    r.row = std::clamp(r.row, 0, count_ - r.count);
    return r;
}

void JournalRowIndex::acceptRemoval()
{
    const Removal r = pendingRemoval();
    if (backPending_ > 0) {
        backPending_ = 0;
    } else if (!runs_.empty()) {
        frontPending_ -= runs_.back().count;
        runs_.pop_back();
        lastRunLoose_ = false;
    }
    count_ -= r.count;
}

void JournalRowIndex::noteDeleted(const End &self)
{
    if (&self == &tail_) {
        ++backPending_;
        return;
    }
    // The head has passed keys up to this one: its row, as the list shows
    // it, follows the rows numbered and the runs before them.
    const uint32_t place = self.keys - 1;
    const int row = head_.rows + frontPending_;
    const bool loose = place >= placesShown_;
    if (!runs_.empty() && (runs_.back().row + runs_.back().count == row || (loose && lastRunLoose_)))
        ++runs_.back().count;
    else
        runs_.push_back({row, 1});
    lastRunLoose_ = loose;
    ++frontPending_;
}

void JournalRowIndex::notePlacesShown(uint32_t end)
{
    placesShown_ = std::max(placesShown_, end);
    lastRunLoose_ = false; // rows after it may be shown now
}

void JournalRowIndex::noteKeysMissing(uint32_t keys)
{
    // Rows counted for keys that are not there go with the tail's.
    if (keys < keys_)
        backPending_ += int(keys_ - keys);
    keys_ = keys;
}

void JournalRowIndex::build(Table &table)
{
    clear();
    if (!table.filter().isEmpty()) {
        walkWhole(table);
        return;
    }
    walkKeys_ = kv::storage::DeletedRecordsMode::hiddenNow();
    keys_ = std::min<uint32_t>(table.keyCount(), INT_MAX);
    count_ = int(keys_);
    walkEnd(table, head_, tail_, true, kStartRows);
    walkEnd(table, tail_, head_, false, kStartRows);
    if (stale_) {
        // The key count disagrees with the keys walked (a tag whose count
        // cannot be trusted): number the list the slow and sure way.
        walkWhole(table);
        return;
    }
    acceptAll();
    if (head_.rows > 0)
        table.go(head_.anchors.front());
}

void JournalRowIndex::walkWhole(Table &table)
{
    clear();
    keys_ = UINT32_MAX;
    count_ = INT_MAX;
    walkEnd(table, head_, tail_, true, INT_MAX);
    keys_ = head_.keys;
    count_ = head_.rows;
    if (head_.rows > 0)
        table.go(head_.anchors.front());
}

void JournalRowIndex::walkEnd(Table &table, End &self, const End &other, bool forward, int wantedRows)
{
    if (met_ || stale_ || self.rows >= wantedRows)
        return;
    // One lock for the whole walk.
    Table::ReadSession session(table);
    WalkMode mode(table, walkKeys_, forward && fast_ && wantedRows - self.rows > kProbe);
    const uint32_t near = std::max<uint32_t>(1, kNearBytes / uint32_t(std::max(1, table.layout().recordLength())));
    bool ok = false;
    if (self.keys == 0) {
        ok = forward ? table.first() : table.last();
    } else {
        table.go(self.lastKey);
        ok = !table.eof() && (forward ? table.next() : table.prev());
    }
    while (ok) {
        const uint32_t recNo = table.recNo();
        if (other.keys > 0 && recNo == other.lastKey) {
            met_ = true;
            noteKeysMissing(self.keys + other.keys);
            return;
        }
        if (self.keys + other.keys >= keys_) {
            stale_ = true; // more keys than the index had
            return;
        }
        if (forward && self.keys > 0 && self.keys <= uint32_t(kProbe) && recNo > self.lastKey
            && recNo - self.lastKey <= near)
            ++probeNear_;
        ++self.keys;
        self.lastKey = recNo;
        if (forward && self.keys == uint32_t(kProbe))
            fast_ = probeNear_ >= kProbe * 9 / 10;
        if (walkKeys_ && table.isDeleted()) {
            ++hidden_;
            noteDeleted(self);
        } else {
            if (self.rows % kStep == 0) {
                self.anchorIndex.emplace(recNo, int(self.anchors.size()));
                self.anchors.push_back(recNo);
            }
            self.lastRow = recNo;
            ++self.rows;
            if (self.rows >= wantedRows)
                return;
        }
        ok = forward ? table.next() : table.prev();
    }
    // An end of the list: this walk passed every key the other did not.
    if (other.keys > 0) {
        stale_ = true; // the other walk's record is gone
        return;
    }
    met_ = true;
    noteKeysMissing(self.keys);
}

bool JournalRowIndex::moveTo(Table &table, int row)
{
    if (row < 0 || row >= count_ || stale_)
        return false;
    if (!numbered(row)) {
        if (met_)
            return false; // a row the pending correction removes
        // From the nearer end, the block of the row and the next one.
        const int fromHead = row - head_.rows;
        const int fromTail = count_ - tail_.rows - 1 - row;
        if (fromHead <= fromTail)
            walkEnd(table, head_, tail_, true, (row / kStep + 2) * kStep);
        else
            walkEnd(table, tail_, head_, false, count_ - (row / kStep) * kStep + kStep);
        if (stale_ || !numbered(row))
            return false;
    }
    uint32_t start = 0;
    int steps = 0;
    if (row < head_.rows) {
        start = head_.anchors[size_t(row / kStep)];
        steps = row % kStep;
    } else {
        const int distance = count_ - 1 - row;
        int from = (distance + kStep - 1) / kStep * kStep;
        if (from < tail_.rows) {
            start = tail_.anchors[size_t(from / kStep)];
        } else {
            from = tail_.rows - 1;
            start = tail_.lastRow;
        }
        steps = from - distance;
    }
    table.go(start);
    if (table.eof())
        return false;
    for (; steps > 0; --steps)
        if (!table.next())
            return false;
    return true;
}

int JournalRowIndex::nearRow(Table &table, uint32_t recNo) const
{
    table.go(recNo);
    if (table.eof())
        return -1;
    const auto clamp = [this](int row) { return std::min(row, count_ - 1); };
    for (int steps = 0; steps <= kStep; ++steps) {
        const uint32_t at = table.recNo();
        if (const auto it = head_.anchorIndex.find(at); it != head_.anchorIndex.end())
            return clamp(it->second * kStep + steps);
        if (head_.rows > 0 && at == head_.lastRow)
            return clamp(head_.rows - 1 + steps);
        if (const auto it = tail_.anchorIndex.find(at); it != tail_.anchorIndex.end())
            return clamp(count_ - 1 - it->second * kStep + steps);
        if (tail_.rows > 0 && at == tail_.lastRow)
            return clamp(count_ - tail_.rows + steps);
        if (!table.prev())
            return 0; // before the first row
    }
    return kUnknown;
}

int JournalRowIndex::rowOf(Table &table, uint32_t recNo)
{
    if (count_ == 0 || recNo == 0 || stale_)
        return -1;
    // A record between the walks: far from both, its key's place gives
    // its row; near one, both are extended until one reaches it, each by a
    // growing stretch.
    for (int stretch = 16 * kStep;; stretch = std::min(stretch, INT_MAX / 4) * 2) {
        const int row = nearRow(table, recNo);
        if (row != kUnknown)
            return row;
        if (met_ || stale_)
            return -1;
        if (stretch == 16 * kStep)
            if (const int byPlace = rowByKeyPlace(table, recNo); byPlace >= 0)
                return byPlace;
        walkEnd(table, head_, tail_, true, std::min<int64_t>(INT_MAX, int64_t(head_.rows) + stretch));
        walkEnd(table, tail_, head_, false, std::min<int64_t>(INT_MAX, int64_t(tail_.rows) + stretch));
    }
}

int JournalRowIndex::rowByKeyPlace(Table &table, uint32_t recNo)
{
    table.go(recNo);
    if (table.eof())
        return -1;
    const uint32_t place = table.keyPosition();
    if (place < head_.keys || place >= keys_ - tail_.keys)
        return -1;
    const int row = keyRow(place);
    if (!byKeyPlace(row))
        return -1; // near a walk, which reaches it soon
    notePlacesShown(place + 1);
    known_ = {place, recNo};
    return row;
}

bool JournalRowIndex::byKeyPlace(int row) const
{
    if (met_ || stale_ || row < 0)
        return false;
    const int first = row / kStep * kStep;
    return first >= head_.rows + frontPending_ + kWalkAhead
        && first + kStep <= count_ - tail_.rows - backPending_ - kWalkAhead;
}

std::vector<uint32_t> JournalRowIndex::recordsByKeyPlace(Table &table, int first, int rows)
{
    std::vector<uint32_t> out;
    if (!byKeyPlace(first))
        return out;
    Table::ReadSession session(table);
    // Every key a row: deleted records are passed, not skipped.
    WalkMode mode(table, walkKeys_, false);
    const uint32_t place = head_.keys + uint32_t(first - head_.rows - frontPending_);
    out.reserve(size_t(rows));
    for (bool ok = goPlace(table, place); ok && int(out.size()) < rows; ok = table.next()) {
        out.push_back(walkKeys_ && table.isDeleted() ? 0 : table.recNo());
        known_ = {place + uint32_t(out.size()) - 1, table.recNo()};
    }
    notePlacesShown(place + uint32_t(out.size()));
    return out;
}

bool JournalRowIndex::goPlace(Table &table, uint32_t place)
{
    // The blocks around a record found are read from it in a few moves
    // rather than by a walk along the leaf heads from the first key.
    constexpr uint32_t kNear = 4 * kStep;
    if (known_.recNo != 0 && (place > known_.place ? place - known_.place : known_.place - place) <= kNear) {
        table.go(known_.recNo);
        bool ok = !table.eof();
        for (uint32_t at = known_.place; ok && at < place; ++at)
            ok = table.next();
        for (uint32_t at = known_.place; ok && at > place; --at)
            ok = table.prev();
        if (ok)
            return true;
    }
    return table.goKeyPosition(place);
}

bool JournalRowIndex::extend(Table &table, int rows)
{
    walkEnd(table, head_, tail_, true, int(std::min<int64_t>(INT_MAX, int64_t(head_.rows) + rows)));
    return !met_ && !stale_;
}

} // namespace kv::docs
