/*
 * Turns a password into a decoder for one WinZip AES entry and then streams that entry's bytes
 * through it. create derives the keys, checks the verifier, and sets up two contexts: AES in ECB
 * mode and a keyed HMAC-SHA1. Counter mode is built here on top of ECB: a buffer of counter blocks
 * is encrypted, and the result is XORed into the data. Every encrypted byte must pass through
 * decrypt in order, because the counter and the MAC both carry over between calls. authenticate
 * comes once, after the last of those calls.
 */
#include "WinZipAesDecoder.h"

#include <cstring>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace kv::storage {

namespace {

constexpr int kRounds = 1000;
constexpr size_t kBlock = 16;
// Keystream made per call into the cipher: one call per 64 KiB of data.
constexpr size_t kKeystreamBlocks = 4096;

// Maps the strength to a key size. Any value other than 1 to 3 yields null, which makes create
// fail.
const EVP_CIPHER *cipherFor(int strength)
{
    switch (strength) {
    case 1:
        return EVP_aes_128_ecb();
    case 2:
        return EVP_aes_192_ecb();
    case 3:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

} // namespace

struct WinZipAesDecoder::Crypto {
    EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new();
    EVP_MAC *macType = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *mac = macType ? EVP_MAC_CTX_new(macType) : nullptr;
    ~Crypto()
    {
        EVP_MAC_CTX_free(mac);
        EVP_MAC_free(macType);
        EVP_CIPHER_CTX_free(cipher);
    }
};

WinZipAesDecoder::WinZipAesDecoder(std::unique_ptr<Crypto> crypto)
    : crypto_(std::move(crypto))
    , counters_(kKeystreamBlocks * kBlock, 0)
    , keystream_(kKeystreamBlocks * kBlock)
{
    // Marks the keystream as used up, so the first decrypt call refills it starting from counter
    // 1.
    keystreamPos_ = keystream_.size();
}

WinZipAesDecoder::~WinZipAesDecoder() = default;

std::unique_ptr<WinZipAesDecoder> WinZipAesDecoder::create(
    int strength, const QByteArray &password, const QByteArray &salt, const QByteArray &verifier)
{
    const EVP_CIPHER *cipher = cipherFor(strength);
    if (!cipher || salt.size() != saltLength(strength) || verifier.size() != kVerifierLength)
        return nullptr;
    // Gives 16, 24 or 32 key bytes for strength 1, 2 or 3. For AES-256 the derived block is 32 +
    // 32 + 2 = 66 bytes.
    const int keyLength = 8 + 8 * strength;
    // The AES key, the MAC key and the verifier, one after the other.
    std::vector<uint8_t> keys(size_t(2 * keyLength + kVerifierLength));
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), kRounds, int(keys.size()),
            keys.data())
        != 1)
        return nullptr;
    // The last two derived bytes must equal the entry's verifier. On a mismatch no contexts are
    // built and create returns null.
    const bool verified = std::memcmp(keys.data() + 2 * keyLength, verifier.constData(), kVerifierLength) == 0;
    std::unique_ptr<WinZipAesDecoder> decoder;
    if (verified) {
        auto crypto = std::make_unique<Crypto>();
        char digest[] = "SHA1";
        const OSSL_PARAM params[]
            = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
        // Padding is off so each update turns exactly 64 KiB of counters into 64 KiB of keystream.
        // The MAC is keyed with the second derived key.
        if (crypto->cipher && crypto->mac
            && EVP_EncryptInit_ex(crypto->cipher, cipher, nullptr, keys.data(), nullptr) == 1
            && EVP_CIPHER_CTX_set_padding(crypto->cipher, 0) == 1
            && EVP_MAC_init(crypto->mac, keys.data() + keyLength, size_t(keyLength), params) == 1)
            decoder.reset(new WinZipAesDecoder(std::move(crypto)));
    }
    // The derived keys are wiped on every path, whether or not a decoder was built.
    OPENSSL_cleanse(keys.data(), keys.size());
    return decoder;
}

void WinZipAesDecoder::refillKeystream()
{
    for (size_t block = 0; block < kKeystreamBlocks; ++block) {
        // The counter is pre-incremented, so the first block is 1. Its low eight bytes are written
        // little-endian; the upper eight stay zero from construction.
        uint64_t value = ++counter_;
        uint8_t *c = counters_.data() + block * kBlock;
        for (int i = 0; i < 8; ++i, value >>= 8)
            c[i] = uint8_t(value);
    }
    int produced = 0;
    // One call encrypts all 4096 counter blocks. The counter continues across refills, so a 100
    // KiB entry uses blocks 1 to 6400.
    EVP_EncryptUpdate(crypto_->cipher, keystream_.data(), &produced, counters_.data(), int(counters_.size()));
    keystreamPos_ = 0;
}

void WinZipAesDecoder::decrypt(uint8_t *data, size_t n)
{
    // The MAC covers the encrypted bytes, so it must see them before the XOR below overwrites them
    // in place.
    EVP_MAC_update(crypto_->mac, data, n);
    while (n > 0) {
        if (keystreamPos_ == keystream_.size())
            refillKeystream();
        // One call may span a refill. For example, 100 bytes with 40 bytes of keystream left use
        // those 40, refill, then use 60 more.
        const size_t step = std::min(n, keystream_.size() - keystreamPos_);
        const uint8_t *k = keystream_.data() + keystreamPos_;
        for (size_t i = 0; i < step; ++i)
            data[i] ^= k[i];
        data += step;
        n -= step;
        keystreamPos_ += step;
    }
}

bool WinZipAesDecoder::authenticate(const QByteArray &storedMac)
{
    unsigned char full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    // HMAC-SHA1 yields 20 bytes. Only the first 10 are stored in the entry; they are compared in
    // time that does not depend on where they differ.
    if (EVP_MAC_final(crypto_->mac, full, &length, sizeof full) != 1 || length < size_t(kMacLength)
        || storedMac.size() != kMacLength)
        return false;
    return CRYPTO_memcmp(full, storedMac.constData(), kMacLength) == 0;
}

} // namespace kv::storage
