/*
 * Copies `from` into a newly created `to` in 1 MiB chunks at matching offsets until a read returns
 * nothing, then syncs the target so a write failure shows before the call returns.
 */
#include "FileCopy.h"

#include "PosixFile.h"

#include <vector>

namespace kv::dbf {

void copyFile(const QString &from, const QString &to)
{
    const PosixFile in = PosixFile::open(from, PosixFile::Access::ReadOnly);
    PosixFile out = PosixFile::create(to);
    std::vector<char> buffer(size_t(1) << 20);
    uint64_t offset = 0;
    while (const size_t n = in.readSome(offset, buffer.data(), buffer.size())) {
        out.writeExact(offset, buffer.data(), n);
        offset += n;
    }
    out.sync();
}

} // namespace kv::dbf
