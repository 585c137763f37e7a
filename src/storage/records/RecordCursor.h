#pragma once
// One table of the catalogue as everything above the storage sees it: an
// order by tag, a range of keys, a current record, fields read and written
// by name or by number, changes made under the workstation's locks. The
// FoxPro tables in the shared folder are one implementation of it; every
// implementation passes the same contract tests. Failures are thrown as
// DbfError, whose kinds (Io, Locked, Usage...) mean the same in each.
#include <QString>
#include <QVariant>
#include <cstdint>

namespace kv::storage {

enum class SeekMode {
    Exact, // a miss leaves the cursor at the end
    Soft // a miss stays on the next higher key, or at the end
};

class RecordCursor {
public:
    virtual ~RecordCursor() = default;
    RecordCursor() = default;
    RecordCursor(const RecordCursor &) = delete;
    RecordCursor &operator=(const RecordCursor &) = delete;

    virtual QString tableName() const = 0;

    // Fields, numbered from 0 in the table's order.
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual int fieldIndex(const QString &name) const = 0; // -1 when absent, any letter case

    // Order and position. Walks skip deleted records and stay in the range.
    virtual void setOrder(const QString &tag) = 0; // empty: record-number order
    virtual QString order() const = 0;
    virtual bool seek(const QVariant &key, SeekMode mode = SeekMode::Exact) = 0;
    virtual void setRange(const QVariant &low, const QVariant &high) = 0;
    virtual void clearRange() = 0;
    virtual bool first() = 0;
    virtual bool last() = 0;
    virtual bool next() = 0;
    virtual bool prev() = 0;
    virtual bool atEnd() const = 0;
    virtual uint32_t recNo() const = 0;
    // Stands on a record by number, deleted or not; false when there is none.
    virtual bool go(uint32_t recNo) = 0;
    virtual bool isDeleted() const = 0;

    // Reading the current record.
    virtual QVariant value(int field) const = 0;
    QVariant value(const QString &name) const { return value(requireField(name)); }

    // Changes of the current record: append() or edit(), values, then post()
    // (or cancel()). Deleting marks the record; recall() takes the mark off.
    virtual void append() = 0;
    virtual void edit() = 0;
    virtual void setValue(int field, const QVariant &value) = 0;
    void setValue(const QString &name, const QVariant &v) { setValue(requireField(name), v); }
    virtual void post() = 0;
    virtual void cancel() = 0;
    virtual void deleteRecord() = 0;
    virtual void recall() = 0;

protected:
    // The field's number; throws DbfError (Usage) naming the table and the field.
    int requireField(const QString &name) const;
};

} // namespace kv::storage
