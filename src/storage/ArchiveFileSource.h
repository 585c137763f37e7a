#pragma once
// The files of the data set as libzip reads them into an archive. A table's
// files (its .dbf and memo file) share one guard: the first of them opened
// takes the table's read lock, which a writer on another workstation waits
// for, and the last one closed lets it go. So an archive never holds a table
// caught half-way through a change, and only one table is held at a time.
#include <QString>
#include <memory>
#include <zip.h>

namespace kv::storage {

class TableReadGuard {
public:
    // files: how many entries of the archive belong to the table.
    TableReadGuard(const QString &dbfPath, const QString &password, int files);
    ~TableReadGuard();
    TableReadGuard(const TableReadGuard &) = delete;
    TableReadGuard &operator=(const TableReadGuard &) = delete;

    // Takes the lock unless it is held already; waits while a change is
    // being written. False, with the reason, when another workstation holds
    // the table exclusively. A table the engine cannot open (damaged,
    // foreign) is archived as it lies.
    bool acquire(QString *reason);
    // One of the table's files has been read; the last one releases.
    void fileDone();

private:
    struct Held;

    QString dbfPath_;
    QString password_;
    int left_;
    std::unique_ptr<Held> held_;
};

// A source for the file at path (guard may be null: not a table's file).
// A refused lock leaves its reason in *failure. Returns null on failure,
// with the error in za.
zip_source_t *createArchiveFileSource(
    zip_t *za, const QString &path, std::shared_ptr<TableReadGuard> guard, std::shared_ptr<QString> failure);

} // namespace kv::storage
