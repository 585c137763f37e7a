#pragma once
// CRC-32 (the ZIP and PNG polynomial) of the native format's payload, so a
// damaged file is told apart from a good one before anything is built.
#include <QByteArray>
#include <cstdint>

namespace kv::reports {

uint32_t crc32(const char *data, qsizetype size);
inline uint32_t crc32(const QByteArray &data)
{
    return crc32(data.constData(), data.size());
}

} // namespace kv::reports
