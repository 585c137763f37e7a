#pragma once
// Brings a table with a built-in structure up to date: when a field is
// missing or too narrow, the records move into a table of the new structure
// that then replaces the old one. The old files stay in place until the new
// ones are complete; a marker file makes the replacement resumable, so an
// interrupted upgrade never leaves the directory without a usable table.
#include <QString>
#include <functional>

namespace kv::dbf {
class Table;
}

namespace kv::storage {

class TDMform;

class StructureUpgrade {
public:
    // Steps at which a test may stop the upgrade as a crash would.
    enum class Step { WorkTableBuilt, NewFilesCopied, MarkerWritten, FirstFileReplaced, Replaced };
    using Interrupt = std::function<void(Step)>;

    explicit StructureUpgrade(TDMform &dm)
        : dm_(dm)
    {
    }

    // The table is open; returns true when it was rebuilt. On return the
    // table is open again with the tag (its index rebuilt).
    bool upgrade(const QString &name, kv::dbf::Table &table, const QString &tag);

    // Finishes an upgrade that was interrupted after its new files were
    // complete, and removes the leftovers of one interrupted before that.
    // Runs before any table is opened.
    void recover();

    void setInterrupt(Interrupt interrupt) { interrupt_ = std::move(interrupt); }

private:
    int countMismatches(const QString &name, const kv::dbf::Table &table) const;
    void replaceFiles(const QString &name);
    QString markerPath(const QString &name) const;

    TDMform &dm_;
    Interrupt interrupt_;
};

} // namespace kv::storage
