#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::dbf {

// The entries of a tag being built, keys side by side: a million of them
// cost two allocations, not one string each, and the sort reads them in
// place.
class CdxKeyList {
public:
    explicit CdxKeyList(int keyLength = 0)
        : keyLength_(keyLength)
    {
    }
    void reserve(size_t count)
    {
        bytes_.reserve(count * size_t(keyLength_));
        recnos_.reserve(count);
    }
    // A key of another length is kept out and remembered: the tag is refused.
    void add(std::string_view key, uint32_t recno)
    {
        if (key.size() != size_t(keyLength_)) {
            if (badLength_ == 0)
                badLength_ = key.size() + 1;
            return;
        }
        bytes_.insert(bytes_.end(), key.begin(), key.end());
        recnos_.push_back(recno);
    }
    int keyLength() const { return keyLength_; }
    size_t size() const { return recnos_.size(); }
    const uint8_t *key(size_t i) const { return bytes_.data() + i * size_t(keyLength_); }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    // The length of the first key refused, -1 when none was.
    long badLength() const { return long(badLength_) - 1; }

private:
    int keyLength_;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> recnos_;
    size_t badLength_ = 0;
};

} // namespace kv::dbf
