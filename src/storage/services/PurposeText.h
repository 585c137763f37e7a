#pragma once
// The purpose of payment kept as five paragraph fields of 120 characters:
// one paragraph a field, no word wrapping.
#include <QString>
#include <array>

namespace kv::storage {

class PurposeText {
public:
    static constexpr int kFields = 5;
    static constexpr int kFieldWidth = 120;
    using Fields = std::array<QString, kFields>;

    // The trimmed text's paragraphs for WHAT, WHAT2 .. WHAT5: beyond the
    // fifth dropped, each cut to the field width, missing ones empty.
    static Fields split(const QString &text);
    // WHAT as the first paragraph, then each non-empty one of the rest.
    static QString join(const Fields &fields);
    // The names of the five fields in paragraph order.
    static const std::array<const char *, kFields> &fieldNames();
};

} // namespace kv::storage
