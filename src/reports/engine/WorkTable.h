#pragma once
// The per-run work table in WORK: one column per field ("Field0", ...;
// texts as memo columns, numbers, dates and logicals in their own type),
// the four control columns, and the tags "Work1" (sort) and "Work2"
// (grouping). Its file name carries the report number and the
// workstation, so that workstations running one report do not meet.
#include "ReportRecords.h"
#include "Table.h"

#include <vector>

namespace kv::reports {

class WorkTable {
public:
    static QString columnName(int position) { return QStringLiteral("Field%1").arg(position); }
    // The key piece of a field in a sort or grouping expression; empty for
    // a type that takes no part ("L", "G"). Texts take their first LEN
    // characters (at least one, at most 100).
    static QString keyPiece(const InfoColumn &field, int position, bool forSort);

    // Creates the table anew at path (".dbf"); throws DbfError when it
    // cannot. Unknown field types are collected in badTypes.
    void create(const QString &path, const std::vector<InfoColumn> &fields, QStringList *badTypes);
    // Makes the tags whose expressions are not empty.
    void makeTags(const QString &sortExpression, bool descending, const QString &groupExpression);
    // The rows of a walk are stored in one batch: the table is this run's
    // own, and writing its index through to the disk after every row cost
    // more than the rest of the walk. endFill writes it all once.
    void beginFill();
    void endFill();
    void close();
    kv::dbf::Table &table() { return table_; }
    const QString &path() const { return path_; }

private:
    kv::dbf::Table table_;
    QString path_;
    bool filling_ = false;
};

} // namespace kv::reports
