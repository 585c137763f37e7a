#include "JournalRowIndex.h"

#include "Table.h"

#include <algorithm>
#include <limits>

namespace kv::docs {

void JournalRowIndex::clear()
{
    anchors_.clear();
    anchorIndex_.clear();
    count_ = 0;
    complete_ = true;
}

namespace {

// Fast reading skips the lock of every move but reads ahead in large
// blocks; it pays only while the order visits the records nearly in their
// physical order (orders appended over time, codes given in turn).
constexpr int kProbe = 256;
constexpr uint32_t kNearBytes = 32 * 1024;

class FastReadWhileWalking {
public:
    explicit FastReadWhileWalking(kv::dbf::Table &table)
        : table_(table)
        , was_(table.fastRead())
    {
    }
    ~FastReadWhileWalking() { table_.setFastRead(was_); }
    void switchOn() { table_.setFastRead(true); }

private:
    kv::dbf::Table &table_;
    bool was_;
};

} // namespace

void JournalRowIndex::build(kv::dbf::Table &table)
{
    clear();
    if (table.filter().isEmpty() && !table.currentTagName().isEmpty()) {
        const uint32_t keys = table.keyCount();
        if (keys > kWalkAtMost) {
            // Deleted records among the keys shorten the list; the walk
            // corrects the count when it meets the end.
            if (!table.first())
                return;
            count_ = int(std::min<uint32_t>(keys, uint32_t(std::numeric_limits<int>::max())));
            anchors_.push_back(table.recNo());
            anchorIndex_.emplace(table.recNo(), 0);
            complete_ = false;
            return;
        }
    }
    // One lock for the whole walk; fast reading, switched on below when
    // the records come nearly in file order, also reads ahead.
    kv::dbf::Table::ReadSession session(table);
    FastReadWhileWalking fast(table);
    const uint32_t near = std::max<uint32_t>(1, kNearBytes / uint32_t(std::max(1, table.layout().recordLength())));
    int n = 0, nearSteps = 0;
    uint32_t previous = 0;
    for (bool ok = table.first(); ok; ok = table.next()) {
        const uint32_t recNo = table.recNo();
        if (n % kStep == 0) {
            anchorIndex_.emplace(recNo, int(anchors_.size()));
            anchors_.push_back(recNo);
        }
        if (n > 0 && n <= kProbe && recNo > previous && recNo - previous <= near)
            ++nearSteps;
        if (n == kProbe && nearSteps >= kProbe * 9 / 10)
            fast.switchOn();
        previous = recNo;
        ++n;
    }
    count_ = n;
    if (count_ > 0)
        table.go(anchors_.front());
}

bool JournalRowIndex::extend(kv::dbf::Table &table) const
{
    if (complete_)
        return false;
    const int base = int(anchors_.size() - 1) * kStep;
    table.go(anchors_.back());
    for (int i = 1; i <= kStep; ++i) {
        if (!table.next()) {
            count_ = base + i;
            complete_ = true;
            return false;
        }
    }
    anchorIndex_.emplace(table.recNo(), int(anchors_.size()));
    anchors_.push_back(table.recNo());
    if (base + kStep >= count_)
        count_ = base + kStep + 1; // more rows than keys were counted: the table grew
    return true;
}

bool JournalRowIndex::moveTo(kv::dbf::Table &table, int row) const
{
    if (row < 0 || row >= count_)
        return false;
    while (size_t(row / kStep) >= anchors_.size())
        if (!extend(table))
            return false;
    table.go(anchors_[size_t(row / kStep)]);
    if (table.eof())
        return false;
    for (int i = row % kStep; i > 0; --i)
        if (!table.next())
            return false;
    return true;
}

int JournalRowIndex::rowOf(kv::dbf::Table &table, uint32_t recNo) const
{
    if (count_ == 0 || recNo == 0)
        return -1;
    table.go(recNo);
    if (table.eof())
        return -1;
    for (int steps = 0; steps <= kStep; ++steps) {
        const auto it = anchorIndex_.find(table.recNo());
        if (it != anchorIndex_.end())
            return std::min(it->second * kStep + steps, count_ - 1);
        if (!table.prev())
            return 0; // before the first row
    }
    // Past the anchors found so far: walk on until the record is met.
    while (!complete_) {
        const int base = int(anchors_.size() - 1) * kStep;
        table.go(anchors_.back());
        for (int i = 0; i < kStep; ++i) {
            if (table.recNo() == recNo)
                return base + i;
            if (!table.next())
                break;
        }
        if (!extend(table))
            break;
    }
    return -1;
}

} // namespace kv::docs
