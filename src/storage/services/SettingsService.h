#pragma once
// The program settings: the one record of ZSETUP. A field an older table
// lacks reads as blank, false or 0, so that every part can ask for what it
// knows without checking the structure first. Every question reads the
// record anew: other handles and workstations may have changed it.
#include "OwnedTable.h"

#include <QString>
#include <QVariant>

namespace kv::storage {

class SettingsService {
public:
    static inline const QString kTable = QStringLiteral("ZSETUP");

    explicit SettingsService(TDMform &dm)
        : table_(dm, kTable, QString())
    {
    }

    bool flag(const QString &field);
    QString text(const QString &field); // trimmed
    qint64 number(const QString &field);
    // Writes a field of the record when the table has it (nothing without a record).
    void write(const QString &field, const QVariant &value);
    // The current report period "YYYYMM" (DT_C).
    QString period() { return text(QStringLiteral("DT_C")); }

    // The open table on its record as stored now (when it has one), for
    // the readers and writers of the whole record.
    kv::dbf::Table &table();

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables() { table_.close(); }

private:
    // The table on its record; nullptr when it holds no record.
    kv::dbf::Table *record();

    OwnedTable table_;
};

} // namespace kv::storage
