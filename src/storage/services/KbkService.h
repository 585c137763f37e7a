#pragma once
// The budget codes (KBK): an entry by its code.
#include "OwnedTable.h"

#include <cstdint>

namespace kv::storage {

class KbkService {
public:
    static inline const QString kTable = QStringLiteral("KBK");
    static inline const QString kCodeTag = QStringLiteral("kbk1"); // KBK

    explicit KbkService(TDMform &dm)
        : table_(dm, kTable, kCodeTag)
    {
    }

    // The record number of the code (blanks around it ignored), 0 when
    // the book has no such entry.
    uint32_t recordOf(const QString &kbk);
    // The name of the code; "" when the book has no such entry.
    QString name(const QString &kbk);

    // Opens a handle of the caller's on the table in code order: the
    // language reads the fields of printed and walked records through it.
    void openCursor(kv::dbf::Table &handle) { table_.openInto(handle); }

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables() { table_.close(); }

private:
    // The table on the code's record; nullptr when there is none.
    kv::dbf::Table *seek(const QString &kbk);

    OwnedTable table_;
};

} // namespace kv::storage
