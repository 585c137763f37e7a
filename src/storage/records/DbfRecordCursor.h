/*
 * Implements RecordCursor by forwarding almost every call to one kv::dbf::Table held by value. The
 * cursor's own code adds only the name used in error messages, the field-number check and the
 * handling of order, seek and go. The table stays unopened until DbfRecordStore passes it to its
 * opener through table(). A change unit reaches the same table through table() to begin and end
 * its batch.
 */
#pragma once
// A cursor over one open FoxPro table.
#include "RecordCursor.h"
#include "Table.h"

namespace kv::storage {

class DbfRecordCursor : public RecordCursor {
public:
    explicit DbfRecordCursor(QString name)
        : name_(std::move(name))
    {
    }

    // The handle that DbfRecordStore fills when it opens the cursor, and that beginChange locks
    // for writing.
    kv::dbf::Table &table() { return table_; }

    QString tableName() const override { return name_; }
    int fieldCount() const override { return table_.fieldCount(); }
    QString fieldName(int index) const override { return table_.fieldName(index); }
    int fieldIndex(const QString &name) const override { return table_.fieldIndex(name); }

    // An empty tag selects record-number order.
    void setOrder(const QString &tag) override;
    QString order() const override { return table_.currentTagName(); }
    bool seek(const QVariant &key, SeekMode mode) override;
    void setRange(const QVariant &low, const QVariant &high) override { table_.setRange(low, high); }
    void clearRange() override { table_.clearRange(); }
    bool first() override { return table_.first(); }
    bool last() override { return table_.last(); }
    bool next() override { return table_.next(); }
    bool prev() override { return table_.prev(); }
    // "End" here is the table's eof, which seek, go and the walks all report through.
    bool atEnd() const override { return table_.eof(); }
    uint32_t recNo() const override { return table_.recNo(); }
    bool go(uint32_t recNo) override;
    bool isDeleted() const override { return table_.isDeleted(); }

    QVariant value(int field) const override;

    void append() override { table_.append(); }
    void edit() override { table_.edit(); }
    void setValue(int field, const QVariant &value) override;
    void post() override { table_.post(); }
    void cancel() override { table_.cancel(); }
    void deleteRecord() override { table_.deleteRecord(); }
    void recall() override { table_.recall(); }

private:
    // Throws DbfError (Usage) for a field number outside 0 to fieldCount()-1.
    void requireIndex(int field) const;

    // The name shown in errors; DbfRecordStore passes the table name upper-cased.
    QString name_;
    kv::dbf::Table table_;
};

} // namespace kv::storage
