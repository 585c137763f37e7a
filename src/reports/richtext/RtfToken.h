#pragma once
// One lexical item of an RTF stream.
#include <QByteArray>
#include <cstdint>

namespace kv::reports {

struct RtfToken {
    enum class Kind { GroupStart, GroupEnd, Word, Symbol, HexByte, Text, Binary, End };
    Kind kind = Kind::End;
    QByteArray word; // control word name, or the raw bytes of Text/Binary
    int32_t param = 0; // control word parameter, hex byte value, or symbol
    bool hasParam = false;
};

} // namespace kv::reports
