#pragma once
// Decrypts the data of a ZIP entry protected with WinZip's AES scheme (what
// 7-Zip, WinZip and others write for "AES-256"): the key comes from the
// password and the entry's salt by PBKDF2-HMAC-SHA1 (1 000 rounds), the data
// are AES in counter mode with a little-endian counter starting at 1, and an
// HMAC-SHA1 over the encrypted bytes (its first 10 bytes stored after the
// data) proves the password and the data together.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kv::storage {

class WinZipAesDecoder {
public:
    static constexpr int kVerifierLength = 2;
    static constexpr int kMacLength = 10;

    // strength: 1, 2 or 3 for AES-128, -192, -256 (the extra field's value).
    static int saltLength(int strength) { return 4 + 4 * strength; }

    // Null when the password does not match the entry's two-byte verifier
    // (one wrong password in 65 536 passes it; the MAC then refuses it).
    static std::unique_ptr<WinZipAesDecoder> create(
        int strength, const QByteArray &password, const QByteArray &salt, const QByteArray &verifier);
    ~WinZipAesDecoder();
    WinZipAesDecoder(const WinZipAesDecoder &) = delete;
    WinZipAesDecoder &operator=(const WinZipAesDecoder &) = delete;

    // Decrypts the next n bytes of the entry's data in place.
    void decrypt(uint8_t *data, size_t n);
    // True when the stored code matches all the data decrypted so far.
    bool authenticate(const QByteArray &storedMac);

private:
    struct Crypto;
    explicit WinZipAesDecoder(std::unique_ptr<Crypto> crypto);
    void refillKeystream();

    std::unique_ptr<Crypto> crypto_;
    std::vector<uint8_t> counters_;
    std::vector<uint8_t> keystream_;
    size_t keystreamPos_ = 0;
    uint64_t counter_ = 0;
};

} // namespace kv::storage
