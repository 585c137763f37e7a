/*
 * Builds, reads and checks the 1024-byte header of the directory and of each tag. Its second half
 * is an expression pool, and each text in it is found through an offset and length pair in the
 * first half. problem uses only the header's bytes and the file size, so it can run before any
 * node is read.
 */
#include "CdxHeader.h"

#include <cstring>

namespace kv::dbf::cdx {

namespace {
constexpr int kPool = 512; // the expression pool fills the header's second half
}

std::string CdxHeader::poolText(int field) const
{
    const int offset = le16(&raw[field]);
    const int length = le16(&raw[field + 2]);
    // A slice that reaches past the pool reads as empty text, so a damaged header never reads
    // beyond raw.
    if (offset + length > kPool)
        return {};
    const char *begin = reinterpret_cast<const char *>(&raw[kPool + offset]);
    return std::string(begin, strnlen(begin, size_t(length)));
}

bool CdxHeader::poolFits(const std::string &keyExpr, const std::string &forExpr)
{
    // Each text needs room for its NUL too: a 500-byte key expression and a 10-byte FOR expression
    // take 501 + 11 = 512 bytes and just fit.
    return keyExpr.size() + 1 + forExpr.size() + 1 <= size_t(kPool);
}

CdxHeader CdxHeader::make(
    int keyLength, uint8_t options, bool descending, const std::string &keyExpr, const std::string &forExpr)
{
    CdxHeader h;
    putLe16(&h.raw[12], uint16_t(keyLength));
    h.raw[14] = options;
    h.raw[15] = 1; // signature
    putLe16(&h.raw[502], descending ? 1 : 0);
    // Pool: key expression, NUL, FOR expression, NUL; lengths count the NUL.
    const uint16_t keyLen = uint16_t(keyExpr.size() + 1);
    // The key expression starts the pool and the FOR text follows its NUL. For key NAME, keyLen is
    // 5 and the FOR offset is 5. raw starts zeroed, so the NULs need no writing.
    putLe16(&h.raw[504], keyLen);
    putLe16(&h.raw[506], uint16_t(forExpr.size() + 1));
    putLe16(&h.raw[508], 0);
    putLe16(&h.raw[510], keyLen);
    std::memcpy(&h.raw[kPool], keyExpr.data(), keyExpr.size());
    std::memcpy(&h.raw[kPool + keyLen], forExpr.data(), forExpr.size());
    return h;
}

QString CdxHeader::problem(uint32_t fileEnd, bool directory) const
{
    const uint8_t opt = options();
    if ((opt & (kOptCompact | kOptCompound)) != (kOptCompact | kOptCompound))
        return QStringLiteral("заголовок не составного компактного индекса (признаки 0x%1)")
            .arg(opt, 2, 16, QLatin1Char('0'));
    const int kl = keyLength();
    if (directory ? kl != kNameLength : (kl < 1 || kl > kMaxKeyLength))
        return QStringLiteral("недопустимая длина ключа %1").arg(kl);
    const uint32_t r = root();
    // The uint64_t sum stops a root near the 32-bit limit from wrapping around and slipping under
    // fileEnd.
    if (r % kPage != 0 || r < kHeaderSize || uint64_t(r) + kPage > fileEnd)
        return QStringLiteral("корневой узел по смещению %1 вне файла").arg(r);
    if (le16(&raw[502]) > 1)
        return QStringLiteral("неизвестный порядок ключей %1").arg(le16(&raw[502]));
    for (int field : {504, 508}) {
        const int offset = le16(&raw[field]);
        const int length = le16(&raw[field + 2]);
        if (offset + length > kPool)
            return QStringLiteral("выражение выходит за пределы заголовка");
    }
    return {};
}

} // namespace kv::dbf::cdx
