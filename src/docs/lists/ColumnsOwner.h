#pragma once
// What the columns window needs of the journal whose columns it edits; the
// journal window implements it.
#include "InfoList.h"

#include <QString>
#include <vector>

namespace kv::docs {

class ColumnsOwner {
public:
    virtual ~ColumnsOwner() = default;

    virtual QString journalCaption() const = 0;
    virtual QString kind() const = 0;
    virtual const std::vector<InfoList> &columns() const = 0;
    virtual void setColumns(std::vector<InfoList> columns) = 0;
};

} // namespace kv::docs
