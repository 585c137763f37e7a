#pragma once
// The sections of the unified reference offered in "Справочники": every
// SYSFILE record with SHOW_MENU, in physical order.
#include <QString>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::app {

struct ReferenceSection {
    QString caption; // NAME, trimmed
    uint32_t recNo = 0;
};

std::vector<ReferenceSection> ReadReferenceSections(kv::dbf::Table &sysfile);

} // namespace kv::app
