#pragma once
// The attached materials of a definition while the window shows them: the
// entries, the rules of adding, renaming, re-pathing and deleting, and
// whether anything changed (only then is the INFO memo rewritten).
#include "ReportRecords.h"

#include <vector>

namespace kv::reports {

class MaterialList {
public:
    explicit MaterialList(std::vector<AttachedMaterial> items = {})
        : items_(std::move(items))
    {
    }

    const std::vector<AttachedMaterial> &items() const { return items_; }
    int size() const { return int(items_.size()); }
    bool changed() const { return changed_; }

    // Appends "Новый" with an empty path; returns its position.
    int add();
    void rename(int index, const QString &name);
    void setPath(int index, const QString &path);
    // A chosen file: the path as given (relative) and the name made of the
    // file name without its last four characters (the extension and point).
    void choose(int index, const QString &relativePath);
    // Returns the position to select afterwards (-1 when empty).
    int remove(int index);

private:
    bool valid(int index) const { return index >= 0 && index < int(items_.size()); }

    std::vector<AttachedMaterial> items_;
    bool changed_ = false;
};

} // namespace kv::reports
