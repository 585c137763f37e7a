#pragma once
// Saves the data set of a root into one ZIP archive (deflate). With a
// password every entry carries the ZIP format's traditional password
// protection, which unzip, 7-Zip and the desktops' archive managers open.
// The archive is written beside its final name and renamed into place at
// the end, so an archive of the same name survives a failed save. Each table
// is read under its read lock, so a workstation writing meanwhile waits
// instead of leaving a half-written change in the archive.
#include <QString>
#include <functional>

namespace kv::storage {

class ArchiveSave {
public:
    // Progress of the whole archive in percent and the file being packed.
    using Progress = std::function<void(int percent, const QString &file)>;

    explicit ArchiveSave(const QString &root)
        : root_(root)
    {
    }
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Throws ArchiveError. An empty password means no encryption.
    void save(const QString &archivePath, const QString &password);

private:
    QString root_;
    Progress progress_;
};

} // namespace kv::storage
