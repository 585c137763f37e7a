#pragma once
// The unified reference (SPRONE): many small lists in one table, an entry
// keyed by its list's key padded to 15 and its number (tag ONE_1) or code
// (tag ONE_2). Its sections (SYSFILE) name the lists the user sees.
#include "OwnedTable.h"

#include <QVariant>
#include <vector>

namespace kv::storage {

class ReferenceService {
public:
    static inline const QString kTable = QStringLiteral("SPRONE");
    static inline const QString kNumberTag = QStringLiteral("ONE_1");
    static inline const QString kCodeTag = QStringLiteral("ONE_2");
    static inline const QString kSectionsTable = QStringLiteral("SYSFILE");

    explicit ReferenceService(TDMform &dm)
        : table_(dm, kTable, kNumberTag)
        , sections_(dm, kSectionsTable, QString())
    {
    }

    // The sections of the reference (SYSFILE), opened on first use.
    kv::dbf::Table &sections() { return sections_.get(); }

    // The trimmed NAME of entry `number` of a list; "" for 0 or none.
    QString nameByNumber(const QString &list, qint64 number);
    // The trimmed NAME of the entry with this code; "" for a blank code or
    // none. Leaves exact comparison on and soft seek off for the process,
    // as the list columns that show codes expect.
    QString nameByCode(const QString &list, const QString &code);

    struct Entry {
        qint64 number = 0;
        QString code; // trimmed
        QString name; // trimmed
    };
    // The entries of a list in the order of their codes.
    std::vector<Entry> entriesByCode(const QString &list);

    // Opens a handle of the caller's on the reference in the order of `tag`,
    // for the list windows that move over and edit entries themselves.
    void openCursor(kv::dbf::Table &handle, const QString &tag);

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables()
    {
        table_.close();
        sections_.close();
    }

private:
    QString nameAt(const QString &tag, const QString &key);

    OwnedTable table_, sections_;
};

} // namespace kv::storage
