#pragma once
// One list of the unified reference as SYSFILE describes it.
#include <QString>
#include <cstdint>
#include <optional>

namespace kv::dbf {
class Table;
}

namespace kv::docs {

struct SprOneSection {
    QString listKey; // IMREC: the ID of the list's entries in SPRONE
    QString title; // NAME
    QString typeKey; // TYPE_KEY: "N" numbered entries, "C" coded entries
    int lenKey = 0; // LEN_KEY: length of a character code

    bool numbered() const { return typeKey == QLatin1String("N"); }
    // The tag that orders the list by its code: ONE_1 for a numbered list,
    // ONE_2 for a coded one, empty for any other kind of code.
    QString codeTag() const;
    // The input mask of the entry editor's code field (QLineEdit notation):
    // three optional digits for a numbered list; as many optional
    // characters as the code length for a coded one, at most the width of
    // CODC; none when the length is above 30 or not given.
    QString codeInputMask(int codeFieldWidth) const;

    // The record of an open SYSFILE; nothing when there is no such record.
    static std::optional<SprOneSection> Read(kv::dbf::Table &sysfile, uint32_t recNo);
};

} // namespace kv::docs
