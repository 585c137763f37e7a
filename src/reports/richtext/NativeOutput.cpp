#include "NativeOutput.h"

#include <cstring>

namespace kv::reports {

void NativeOutput::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data_.append(char((v >> (8 * i)) & 0xFF));
}

void NativeOutput::u64(uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        data_.append(char((v >> (8 * i)) & 0xFF));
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
    for (QChar c : s) {
        data_.append(char(c.unicode() & 0xFF));
        data_.append(char(c.unicode() >> 8));
    }
}

} // namespace kv::reports
