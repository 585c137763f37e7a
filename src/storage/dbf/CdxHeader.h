#pragma once
// The 1024-byte header that starts the directory and every tag. The raw
// bytes are kept whole so fields this program does not use survive a rewrite.
#include "CdxBytes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace kv::dbf::cdx {

// Option bits of byte 14.
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptDirectory = 0x80; // set in the directory's header alone

struct CdxHeader {
    std::array<uint8_t, kHeaderSize> raw {};

    uint32_t root() const { return le32(&raw[0]); }
    void setRoot(uint32_t offset) { putLe32(&raw[0], offset); }
    // Bumped by every flush that changed the file, so other processes can
    // tell that their cached nodes are stale.
    uint32_t counter() const { return le32(&raw[8]); }
    void setCounter(uint32_t value) { putLe32(&raw[8], value); }
    int keyLength() const { return le16(&raw[12]); }
    uint8_t options() const { return raw[14]; }
    bool descending() const { return le16(&raw[502]) != 0; }
    std::string keyExpr() const { return poolText(508); }
    std::string forExpr() const { return poolText(504); }

    // A fresh header; expressions must fit the 512-byte pool (see poolFits).
    static CdxHeader make(
        int keyLength, uint8_t options, bool descending, const std::string &keyExpr, const std::string &forExpr);
    static bool poolFits(const std::string &keyExpr, const std::string &forExpr);

    // Checks what can be checked without reading nodes; returns what is wrong,
    // empty when the header is sane. fileEnd bounds the root offset.
    QString problem(uint32_t fileEnd, bool directory) const;

private:
    // Text of the pool slice whose offset and length are at field and field+2.
    std::string poolText(int field) const;
};

} // namespace kv::dbf::cdx
