#include "HugePageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace kv::bank {

namespace {

constexpr size_t kChunk = size_t(32) << 20; // 32 MiB: a few mappings for a large file

} // namespace

HugePageBuffer::~HugePageBuffer()
{
    for (const Chunk &c : chunks_)
        munmap(c.data, c.capacity);
}

void HugePageBuffer::addChunk(size_t atLeast)
{
    const size_t capacity = std::max(kChunk, atLeast);
    void *p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, capacity, MADV_HUGEPAGE); // a hint: refused, the pages are ordinary
    chunks_.push_back({static_cast<char *>(p), capacity, 0});
}

void HugePageBuffer::append(const char *data, size_t size)
{
    while (size > 0) {
        if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity)
            addChunk(size);
        Chunk &c = chunks_.back();
        const size_t part = std::min(size, c.capacity - c.used);
        std::memcpy(c.data + c.used, data, part);
        c.used += part;
        size_ += part;
        data += part;
        size -= part;
    }
}

bool HugePageBuffer::writeTo(QIODevice &out) const
{
    for (const Chunk &c : chunks_)
        if (out.write(c.data, qint64(c.used)) != qint64(c.used))
            return false;
    return true;
}

} // namespace kv::bank
