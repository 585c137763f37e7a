#pragma once
// The current record of a table as a compiled expression reads it, so that
// an expression compiled once can be evaluated on record after record.
#include "RecordSource.h"

#include <string>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class CurrentRecordSource : public kv::dbf::RecordSource {
public:
    // Copies the table's current record; valid while the table stays open.
    explicit CurrentRecordSource(const kv::dbf::Table &table);

    const char *recordData() const override { return record_.data(); }
    uint32_t recordNumber() const override { return recNo_; }
    std::string memoText(int fieldIndex) const override;

private:
    const kv::dbf::Table &table_;
    std::string record_;
    uint32_t recNo_ = 0;
};

} // namespace kv::docs
