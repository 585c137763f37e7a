#include "FieldDef.h"

#include <cctype>

namespace kv::dbf {

RecordLayout::RecordLayout(std::vector<FieldDef> fields) : fields_(std::move(fields))
{
    int offset = 1;
    for (auto &f : fields_) {
        f.offset = offset;
        offset += f.width;
    }
    recordLength_ = offset;
}

int RecordLayout::indexOf(std::string_view name) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        const std::string &n = fields_[i].name;
        if (n.size() != name.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(n[k])) == std::toupper(static_cast<unsigned char>(name[k]));
        if (same)
            return int(i);
    }
    return -1;
}

bool RecordLayout::hasMemo() const
{
    for (const auto &f : fields_)
        if (f.type == 'M' || f.type == 'B' || f.type == 'G')
            return true;
    return false;
}

} // namespace kv::dbf
