#pragma once
// Restores the data set of a root from a ZIP archive without ever leaving a
// mixture of old and new tables. Every entry is first read in full (with
// the password, sizes and checksums checked) into a staging directory
// beside the data; only a complete staging is committed: a marker is
// written, the indexes are dropped and each file takes its place by an
// atomic rename. A restore interrupted after the marker is finished by
// recover() at the next start; one interrupted before it left the data
// untouched and its staging is removed.
//
// Entries that would land outside the root (absolute paths, "..", links)
// make the whole archive refused, and so does another workstation that has
// the data open. Archives with traditional or AES encryption are read.
#include <QString>
#include <functional>

namespace kv::storage {

class ArchiveRestore {
public:
    using Progress = std::function<void(int percent, const QString &file)>;
    // Steps at which a test may stop the restore as a crash would.
    enum class Step { Staged, MarkerWritten, IndexesRemoved, FirstFileReplaced, Replaced };
    using Interrupt = std::function<void(Step)>;

    static constexpr const char *kStagingName = ".restore";
    static constexpr const char *kMarkerName = ".restore.commit";

    // ownStation: this process's computer code, whose own mark does not
    // count as another workstation (0 when it has none).
    ArchiveRestore(const QString &root, int ownStation = 0)
        : root_(root)
        , ownStation_(ownStation)
    {
    }
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    void setInterrupt(Interrupt interrupt) { interrupt_ = std::move(interrupt); }

    // Throws ArchiveError; on any error the data are as they were. The
    // tables of this process must be closed.
    void restore(const QString &archivePath, const QString &password);

    // Finishes or clears an interrupted restore; runs before any table opens.
    static void recover(const QString &root);

private:
    void stage(const QString &archivePath, const QString &password, const QString &staging);
    static void commit(const QString &root, const Interrupt &interrupt);

    QString root_;
    int ownStation_;
    Progress progress_;
    Interrupt interrupt_;
};

} // namespace kv::storage
