#include "JournalRowIndex.h"

#include "Table.h"

#include <algorithm>

namespace kv::docs {

void JournalRowIndex::clear()
{
    anchors_.clear();
    anchorIndex_.clear();
    count_ = 0;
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

bool JournalRowIndex::moveTo(kv::dbf::Table &table, int row) const
{
    if (row < 0 || row >= count_)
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
    return -1;
}

} // namespace kv::docs
