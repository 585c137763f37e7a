#pragma once
// The entries of the columns window without the window: the journal's shown
// columns first, then the kind's other fields from the structure table, and
// the moves the window allows.
#include "InfoGrid.h"
#include "InfoList.h"

#include <QString>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class ColumnChoice {
public:
    // The shown columns in order, checked; then every field of the kind in
    // STRUC (`struc` with its tag SRC_1 current; range and position change)
    // not among them, unchecked, captioned with SHORT_MSG or else FIELD_MSG,
    // width TITLE_LEN.
    void build(const std::vector<InfoList> &shown, kv::dbf::Table *struc, const QString &kind);
    void setEntries(std::vector<InfoGrid> entries) { entries_ = std::move(entries); }

    std::vector<InfoGrid> &entries() { return entries_; }
    const std::vector<InfoGrid> &entries() const { return entries_; }
    int count() const { return int(entries_.size()); }

    // Up: not on the first entry nor below an unchecked one. Down: not on the last.
    bool canMoveUp(int index) const;
    bool canMoveDown(int index) const;
    // Swaps with the neighbour; returns the entry's new index.
    int moveUp(int index);
    int moveDown(int index);

    // The checked entries in order as columns of the kind; the field type
    // comes from the previous columns, else from STRUC.
    std::vector<InfoList> shownColumns(const QString &kind, const std::vector<InfoList> &previous) const;

private:
    std::vector<InfoGrid> entries_;
    std::vector<std::pair<QString, QChar>> strucTypes_;
};

} // namespace kv::docs
