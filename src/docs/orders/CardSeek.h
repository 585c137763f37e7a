#pragma once
// An exact seek of a reference card by its code keyed as str(code,5),
// whatever the process-wide seek settings are at the moment.
#include <QString>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

class CardSeek {
public:
    static bool byCode(kv::dbf::Table &table, int code);
};

} // namespace kv::docs
