#pragma once
// Bytes appended in memory mapped a large chunk at a time, with huge pages
// asked for: a buffer of tens of megabytes written once is otherwise faulted
// in 4 KiB page by page, which costs more than filling it. Where huge pages
// are not to be had the chunks are ordinary pages.
#include <QIODevice>
#include <cstddef>
#include <vector>

namespace kv::bank {

class HugePageBuffer {
public:
    HugePageBuffer() = default;
    HugePageBuffer(const HugePageBuffer &) = delete;
    HugePageBuffer &operator=(const HugePageBuffer &) = delete;
    ~HugePageBuffer();

    // Throws std::bad_alloc when no memory can be mapped.
    void append(const char *data, size_t size);
    size_t size() const { return size_; }
    // Writes everything in order; false when the device refused a part.
    bool writeTo(QIODevice &out) const;

private:
    struct Chunk {
        char *data;
        size_t capacity, used;
    };
    void addChunk(size_t atLeast);

    std::vector<Chunk> chunks_;
    size_t size_ = 0;
};

} // namespace kv::bank
