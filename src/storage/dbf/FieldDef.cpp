#include "FieldDef.h"

#include <cctype>

namespace kv::dbf {

RecordLayout::RecordLayout(std::vector<FieldDef> fields)
    : fields_(std::move(fields))
{
    int offset = 1;
    int nullBits = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        FieldDef &f = fields_[i];
        f.offset = offset;
        // _NullFlags holds one bit a variable-length field (its length is
        // short) and then one a nullable field, in field order.
        if (f.type == '0') {
            if (nullFlags_ < 0)
                nullFlags_ = int(i);
        } else {
            if (f.type == 'V' || f.type == 'Q')
                ++nullBits;
            f.nullBit = f.nullable ? nullBits++ : -1;
        }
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

} // namespace kv::dbf
