#include "NativeOutput.h"

#include <cstring>

namespace kv::reports {

// Values are appended a whole value at a time: a report document writes
// millions of them, and appending byte by byte showed in every profile.

void NativeOutput::u32(uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    data_.append(b, 4);
}

void NativeOutput::u64(uint64_t v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    data_.append(b, 8);
}

void NativeOutput::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void NativeOutput::bytes(const QByteArray &b)
{
    u32(uint32_t(b.size()));
    data_.append(b);
}

void NativeOutput::string(const QString &s)
{
    u32(uint32_t(s.size()));
    const qsizetype at = data_.size();
    data_.resize(at + 2 * s.size());
    char *out = data_.data() + at;
    for (QChar c : s) {
        *out++ = char(c.unicode() & 0xFF);
        *out++ = char(c.unicode() >> 8);
    }
}

} // namespace kv::reports
