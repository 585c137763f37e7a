#pragma once
// The records of one workstation's session: catalogue tables opened as
// cursors, and units of change that span several tables where one action
// of the user changes several.
#include "RecordCursor.h"

#include <memory>
#include <vector>

namespace kv::storage {

// Changes to several cursors that belong together. While a unit is open
// its tables are held for writing: other sessions wait, and see all of
// its changes or none of them. commit() ends it; a unit that ends without
// commit() (an exception) gives its tables back, and what the store can
// undo of it is undone.
class ChangeUnit {
public:
    virtual ~ChangeUnit() = default;
    ChangeUnit() = default;
    ChangeUnit(const ChangeUnit &) = delete;
    ChangeUnit &operator=(const ChangeUnit &) = delete;
    virtual void commit() = 0;
};

class RecordStore {
public:
    virtual ~RecordStore() = default;
    RecordStore() = default;
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // A catalogue table, in the order of the tag (empty: record numbers).
    // Throws MissingTableError when the table is not there.
    virtual std::unique_ptr<RecordCursor> open(const QString &table, const QString &tag = QString()) = 0;
    // Holds the cursors' tables for writing until the unit ends.
    virtual std::unique_ptr<ChangeUnit> beginChange(const std::vector<RecordCursor *> &cursors) = 0;
};

} // namespace kv::storage
