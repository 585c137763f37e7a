#include "Crc32.h"

#include <zlib.h>

namespace kv::reports {

// zlib's CRC-32 is the same polynomial, several times faster than a byte
// at a time on the payload of a long report.
uint32_t crc32(const char *data, qsizetype size)
{
    return uint32_t(::crc32_z(0L, reinterpret_cast<const Bytef *>(data), z_size_t(size)));
}

} // namespace kv::reports
