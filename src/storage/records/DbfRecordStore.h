#pragma once
// The record store on the FoxPro tables of the shared folder. Tables open
// through the given opener (the data module's, which repairs a broken
// index as everywhere); a unit of change holds each table's write lock
// from its start to its end, so other workstations wait and then see the
// whole change. Records already posted stay when a unit ends without
// commit(): the files have no way to undo them.
#include "RecordStore.h"
#include "Table.h"

#include <functional>

namespace kv::storage {

class DbfRecordStore : public RecordStore {
public:
    using TableOpener = std::function<void(const QString &table, const QString &tag, kv::dbf::Table &handle)>;

    explicit DbfRecordStore(TableOpener opener)
        : open_(std::move(opener))
    {
    }

    std::unique_ptr<RecordCursor> open(const QString &table, const QString &tag = QString()) override;
    std::unique_ptr<ChangeUnit> beginChange(const std::vector<RecordCursor *> &cursors) override;

private:
    TableOpener open_;
};

} // namespace kv::storage
