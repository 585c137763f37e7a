#pragma once
// Helpers shared by the files that implement Table; not part of its interface.
#include "DbfHeader.h"
#include "Expression.h"
#include "RecordSource.h"
#include "Table.h"

#include <QString>
#include <QVariant>
#include <cassert>
#include <exception>
#include <string>

namespace kv::dbf {

class CodePage;

// Holds the table's update lock for reading while it lives.
class Table::ReadLock {
public:
    explicit ReadLock(Table &t)
        : t_(t)
    {
        t_.beginRead();
    }
    ~ReadLock() { t_.endRead(); }
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;

private:
    Table &t_;
};

// Holds the table's update lock for writing; release() writes the index
// pages and the header before others may look, and reports a failure. A lock
// left without release() (an exception on the way) is given up quietly, so
// that no exception leaves the destructor; what was half-written is undone
// by the next writer, which finds the writing mark.
class Table::WriteLock {
public:
    explicit WriteLock(Table &t)
        : t_(t)
    {
        t_.beginWrite();
    }
    ~WriteLock()
    {
        if (held_) {
            // Only an exception leaves a lock held: every writer releases
            // it itself, so that a failure to finish the write is reported.
            assert(std::uncaught_exceptions() > 0);
            try {
                t_.endWrite();
            } catch (...) {
            }
        }
    }
    void release()
    {
        held_ = false;
        t_.endWrite();
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    Table &t_;
    bool held_ = true;
};

// A tag of the structural index with its expressions compiled on this table.
struct Table::Tag {
    int cdxIndex = -1;
    CdxTagInfo info;
    std::unique_ptr<Expression> key;
    std::unique_ptr<Expression> forExpr; // null when the tag has no FOR condition
    // Key layouts of Visual FoxPro read from the tag's key length: a
    // numeric key of 4 bytes is an Integer's; a key one byte longer than
    // its nullable column starts with the null marker.
    bool integerKey = false;
    int nullField = -1;
    int bodyLength() const { return info.keyLength - (nullField >= 0 ? 1 : 0); }
};

// A record in memory seen through the expression interface.
class Table::RecordView : public RecordSource {
public:
    RecordView(const Table &table, const std::string &record, uint32_t recno)
        : table_(table)
        , record_(record)
        , recno_(recno)
    {
    }
    const char *recordData() const override { return record_.data(); }
    uint32_t recordNumber() const override { return recno_; }
    std::string memoText(int fieldIndex) const override;

private:
    const Table &table_;
    const std::string &record_;
    uint32_t recno_;
};

namespace internal {

// The type letter callers see: memo flavours ("B" of dBase, "G", "P", "W") are "M".
char logicalType(const DbfHeader &header, const FieldDef &field);
// Memo flavours that hold binary contents (pictures, OLE objects, blobs).
bool binaryMemo(const FieldDef &field);
// Visual FoxPro fields kept as binary numbers (integer, currency, double,
// datetime, null flags, 4-byte memo pointers): their empty value is zeros.
bool storedAsBinary(const DbfHeader &header, const FieldDef &field);
bool logicalFromByte(char b);
double parseNumber(const std::string &raw);
// Text of the binary field types of Visual FoxPro (I, B, Y, T).
QString binaryFieldText(const DbfHeader &header, const FieldDef &field, const std::string &raw);
// Stored bytes of a value for a non-memo field; throws DbfError (Usage) with
// a clear message when the value does not fit or has the wrong form.
std::string formatField(const DbfHeader &header, const FieldDef &field, const QVariant &value, const CodePage &codePage,
    const QString &path);

} // namespace internal
} // namespace kv::dbf
