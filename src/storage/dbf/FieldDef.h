#pragma once
// Field descriptors and the record layout they make up.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv::dbf {

struct FieldDef {
    std::string name; // upper-case ASCII, at most 10 characters
    char type = 'C'; // C N D L M (read also: F, I, B, G, T, Y, ...)
    int width = 0;
    int decimals = 0;
    int offset = 0; // byte offset inside the record; 0 is the deleted flag
    bool nullable = false; // Visual FoxPro: the column may hold .NULL.
    int nullBit = -1; // its bit in the _NullFlags field, -1 when none
};

// The fields of a table in order, with their offsets; shared by the file
// layer and the expression compiler.
class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(std::vector<FieldDef> fields); // computes offsets

    const std::vector<FieldDef> &fields() const { return fields_; }
    int count() const { return int(fields_.size()); }
    const FieldDef &field(int i) const { return fields_[size_t(i)]; }
    int recordLength() const { return recordLength_; }
    // Index of the field named so, letter case ignored; -1 when there is none.
    int indexOf(std::string_view name) const;
    // Index of the _NullFlags field of Visual FoxPro, -1 when there is none.
    int nullFlagsField() const { return nullFlags_; }

private:
    std::vector<FieldDef> fields_;
    std::unordered_map<std::string, int> byUpperName_;
    int recordLength_ = 1;
    int nullFlags_ = -1;
};

} // namespace kv::dbf
