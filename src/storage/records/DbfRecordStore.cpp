/*
 * Builds FoxPro cursors and multi-table change units. open hands each new cursor's table handle to
 * the injected opener. beginChange collects the tables behind the given cursors, which must be
 * DbfRecordCursor objects. DbfChangeUnit begins a batch on each table in order and ends them on
 * commit, or on destruction after cancelling any pending edit.
 */
#include "DbfRecordStore.h"

#include "DbfRecordCursor.h"

namespace kv::storage {

namespace {

// Each table's batch: its write lock held from the start to the end.
class DbfChangeUnit : public ChangeUnit {
public:
    explicit DbfChangeUnit(std::vector<kv::dbf::Table *> tables)
        : tables_(std::move(tables))
    {
        // Batches begin in the given order. If table i fails, only tables 0..i-1 hold a batch, so
        // the list is cut to those, they are ended, and the error is rethrown. With three tables
        // and a failure at the second, only the first is ended.
        for (size_t i = 0; i < tables_.size(); ++i) {
            try {
                tables_[i]->beginBatch();
            } catch (...) {
                tables_.resize(i); // give back what was taken
                endAll();
                throw;
            }
        }
    }
    // Without commit() the list is still full: pending edits are cancelled before the batches end.
    // After commit() the list is empty and nothing happens.
    ~DbfChangeUnit() override
    {
        if (!tables_.empty()) {
            for (kv::dbf::Table *t : tables_)
                if (t->isEditing())
                    t->cancel();
            endAll();
        }
    }
    void commit() override
    {
        std::vector<kv::dbf::Table *> tables;
        // Swapping empties tables_ before any batch ends, so the destructor later finds nothing to
        // cancel or end.
        tables.swap(tables_);
        for (kv::dbf::Table *t : tables)
            t->endBatch();
    }

private:
    // Ends batches in reverse order of beginning and swallows each failure, so it can run from the
    // destructor and the constructor's error path.
    void endAll() noexcept
    {
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
            try {
                (*it)->endBatch();
            } catch (...) {
                // The disk failed: the next writer undoes what was half-written.
            }
        }
        tables_.clear();
    }

    std::vector<kv::dbf::Table *> tables_;
};

} // namespace

std::unique_ptr<RecordCursor> DbfRecordStore::open(const QString &table, const QString &tag)
{
    // Only the cursor's display name is upper-cased; the opener receives the name as given.
    auto cursor = std::make_unique<DbfRecordCursor>(table.toUpper());
    open_(table, tag, cursor->table());
    return cursor;
}

std::unique_ptr<ChangeUnit> DbfRecordStore::beginChange(const std::vector<RecordCursor *> &cursors)
{
    std::vector<kv::dbf::Table *> tables;
    for (RecordCursor *c : cursors)
        tables.push_back(&dynamic_cast<DbfRecordCursor &>(*c).table());
    return std::make_unique<DbfChangeUnit>(std::move(tables));
}

} // namespace kv::storage
