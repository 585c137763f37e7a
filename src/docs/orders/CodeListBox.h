#pragma once
// A code list of the unified reference in a combo box: the popup shows the
// code and the name of each entry of one section, the box keeps the code.
// The box stays editable so that a stored code missing from the list is
// shown and kept as it is.
#include <QString>

class QComboBox;

namespace kv::storage {
class ReferenceService;
}

namespace kv::docs {

class CodeListBox {
public:
    // Two-column popup of `rows` visible rows and `width` pixels.
    static void setUp(QComboBox *box, int rows, int width);
    // Entries of the section named like the box (upper case, padded to 15
    // characters), in the order of their codes. The box's text is kept.
    static void fill(QComboBox *box, kv::storage::ReferenceService &reference);
};

} // namespace kv::docs
