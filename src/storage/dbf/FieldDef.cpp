#include "FieldDef.h"

#include <cctype>

namespace kv::dbf {

RecordLayout::RecordLayout(std::vector<FieldDef> fields) : fields_(std::move(fields))
{
    int offset = 1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        FieldDef &f = fields_[i];
        f.offset = offset;
        offset += f.width;
        std::string upper = f.name;
        for (char &c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        byUpperName_.emplace(std::move(upper), int(i)); // the first of equal names wins
    }
    recordLength_ = offset;
}

int RecordLayout::indexOf(std::string_view name) const
{
    std::string upper(name); // field names fit the small-string buffer
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    const auto it = byUpperName_.find(upper);
    return it == byUpperName_.end() ? -1 : it->second;
}

bool RecordLayout::hasMemo() const
{
    for (const auto &f : fields_)
        if (f.type == 'M' || f.type == 'B' || f.type == 'G')
            return true;
    return false;
}

} // namespace kv::dbf
