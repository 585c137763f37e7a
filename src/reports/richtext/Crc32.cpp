#include "Crc32.h"

#include <algorithm>
#include <zlib.h>

namespace kv::reports {

// zlib's CRC-32 is the same polynomial, several times faster than a byte
// at a time on the payload of a long report.
uint32_t crc32(const char *data, qsizetype size)
{
    uLong c = ::crc32(0L, Z_NULL, 0);
    const auto *bytes = reinterpret_cast<const Bytef *>(data);
    while (size > 0) {
        const uInt n = uInt(std::min<qsizetype>(size, 1 << 30));
        c = ::crc32(c, bytes, n);
        bytes += n;
        size -= n;
    }
    return uint32_t(c);
}

} // namespace kv::reports
