#pragma once
// One field offered in the columns window: shown (checked) or not, with
// what its column would look like.
#include <QString>

namespace kv::docs {

struct InfoGrid {
    QString fieldName;
    QString caption;
    QString sprav; // upper case
    int width = 0;
    bool shown = false;
    bool useSprav = false;
    bool readOnly = true;
    bool fixed = false;
};

} // namespace kv::docs
