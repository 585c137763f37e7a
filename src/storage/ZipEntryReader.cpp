/*
 * Reads one archive entry as checked plain bytes, using either libzip's reader or a local WinZip
 * AES path. open must succeed before read is called. It uses the stat taken at construction; for
 * AES entries it also reads the salt and verifier, picks a password, and sets up an inflater when
 * needed. read then either passes through zip_fread or, for AES, decrypts and inflates the stored
 * bytes while keeping a running CRC and byte count. Reaching the end of the data triggers the
 * final checks. Any failure is kept in failure_, so every later read returns -1.
 */
#include "ZipEntryReader.h"

#include "WinZipAesDecoder.h"

#include <algorithm>
#include <zlib.h>

namespace kv::storage {

namespace {

constexpr size_t kInputChunk = 1 << 16;

bool isAes(zip_uint16_t method)
{
    return method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

} // namespace

struct ZipEntryReader::Inflater {
    z_stream stream {};
    std::vector<uint8_t> input = std::vector<uint8_t>(kInputChunk);
    bool ready = false;
    bool ended = false;
    // Negative window bits select raw deflate, since ZIP entries carry no zlib header. If
    // initialisation fails, ready stays false and inflateEnd is skipped.
    Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

ZipEntryReader::ZipEntryReader(zip_t *za, zip_uint64_t index)
    : za_(za)
    , index_(index)
{
    zip_stat_init(&stat_);
    // A failed stat is not reported here; open turns it into a Damaged failure.
    statValid_ = zip_stat_index(za, index, 0, &stat_) == 0;
}

ZipEntryReader::~ZipEntryReader()
{
    if (file_)
        zip_fclose(file_);
}

bool ZipEntryReader::encrypted() const
{
    return statValid_ && (stat_.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat_.encryption_method != ZIP_EM_NONE;
}

// Returns -1 so read paths can record the failure and return in one step.
qint64 ZipEntryReader::fail(Failure failure, const QString &detail)
{
    failure_ = failure;
    detail_ = detail;
    return -1;
}

bool ZipEntryReader::open(const std::vector<QByteArray> &passwords)
{
    if (!statValid_) {
        fail(Failure::Damaged, QString::fromLocal8Bit(zip_strerror(za_)));
        return false;
    }
    // Checked before the AES branch, so an encrypted entry with no passwords never reaches
    // openAes.
    if (encrypted() && passwords.empty()) {
        fail(Failure::NoPassword);
        return false;
    }
    if (encrypted() && isAes(stat_.encryption_method))
        return openAes(passwords);
    if (!encrypted()) {
        file_ = zip_fopen_index(za_, index_, 0);
    } else {
        // Tries each password in turn. A success, or any error other than a wrong password, stops
        // the loop; the error left in za_ then selects the failure below.
        for (const QByteArray &secret : passwords) {
            file_ = zip_fopen_index_encrypted(za_, index_, 0, secret.constData());
            if (file_ || zip_error_code_zip(zip_get_error(za_)) != ZIP_ER_WRONGPASSWD)
                break;
        }
    }
    if (file_)
        return true;
    switch (zip_error_code_zip(zip_get_error(za_))) {
    case ZIP_ER_WRONGPASSWD:
        fail(Failure::WrongPassword);
        break;
    case ZIP_ER_NOPASSWD:
        fail(Failure::NoPassword);
        break;
    case ZIP_ER_ENCRNOTSUPP:
        fail(Failure::UnsupportedEncryption);
        break;
    case ZIP_ER_COMPNOTSUPP:
        fail(Failure::UnsupportedCompression);
        break;
    default:
        fail(Failure::Damaged, QString::fromLocal8Bit(zip_strerror(za_)));
    }
    return false;
}

qint64 ZipEntryReader::read(char *buffer, size_t size)
{
    // A failure is final: no later read touches the file.
    if (failure_ != Failure::None)
        return -1;
    // finished_ is set only for an empty AES entry or after the AES checks pass, so read then
    // reports the end with 0.
    if (finished_)
        return 0;
    if (aes_)
        return readAes(buffer, size);
    const zip_int64_t n = zip_fread(file_, buffer, size);
    if (n >= 0)
        return n;
    const int code = zip_error_code_zip(zip_file_get_error(file_));
    // A wrong traditional password passes its one-byte check now and then;
    // the data then fail to inflate or to match their CRC.
    if (encrypted() && (code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_WRONGPASSWD))
        return fail(Failure::WrongPasswordOrDamaged);
    return fail(Failure::Damaged, QString::fromLocal8Bit(zip_file_strerror(file_)));
}

// ---------------------------------------------------------------- AES

bool ZipEntryReader::openAes(const std::vector<QByteArray> &passwords)
{
    if (stat_.comp_method != ZIP_CM_STORE && stat_.comp_method != ZIP_CM_DEFLATE) {
        fail(Failure::UnsupportedCompression);
        return false;
    }
    // libzip's AES method values keep the strength, 1 to 3, in their low byte.
    const int strength = stat_.encryption_method & 0xff;
    // The stored size includes salt, verifier and MAC. For AES-256 this overhead is 16 + 2 + 10 =
    // 28 bytes.
    const zip_uint64_t overhead = zip_uint64_t(WinZipAesDecoder::saltLength(strength))
        + WinZipAesDecoder::kVerifierLength + WinZipAesDecoder::kMacLength;
    if (!(stat_.valid & ZIP_STAT_COMP_SIZE) || stat_.comp_size < overhead) {
        fail(Failure::Damaged, QStringLiteral("данные обрываются"));
        return false;
    }
    // An empty file has nothing to decrypt or to protect (and libzip hands
    // out no stored bytes for it).
    if ((stat_.valid & ZIP_STAT_SIZE) && stat_.size == 0) {
        finished_ = true;
        return true;
    }
    // The stored bytes as they are: libzip's own AES layer is bypassed.
    file_ = zip_fopen_index(za_, index_, ZIP_FL_ENCRYPTED);
    if (!file_) {
        fail(Failure::Damaged, QString::fromLocal8Bit(zip_strerror(za_)));
        return false;
    }
    QByteArray salt(WinZipAesDecoder::saltLength(strength), '\0');
    QByteArray verifier(WinZipAesDecoder::kVerifierLength, '\0');
    if (!readRaw(salt.data(), size_t(salt.size())) || !readRaw(verifier.data(), size_t(verifier.size())))
        return false;
    for (const QByteArray &secret : passwords) {
        // Only the two-byte verifier is checked here. A wrong password that passes it surfaces
        // later as WrongPasswordOrDamaged.
        aes_ = WinZipAesDecoder::create(strength, secret, salt, verifier);
        if (aes_)
            break;
    }
    if (!aes_) {
        fail(Failure::WrongPassword);
        return false;
    }
    // The rest is ciphertext: a comp_size of 1028 with AES-256 leaves 1000 bytes.
    cipherLeft_ = stat_.comp_size - overhead;
    crc_ = crc32(0, nullptr, 0);
    // Stored entries get no inflater; readAes tells the two cases apart by whether inflater_ is
    // null.
    if (stat_.comp_method == ZIP_CM_DEFLATE) {
        inflater_ = std::make_unique<Inflater>();
        if (!inflater_->ready) {
            fail(Failure::Damaged, QStringLiteral("не удалось начать распаковку"));
            return false;
        }
    }
    return true;
}

// Reads exactly n stored bytes. Reading never runs into the end of the
// entry, where libzip would check the CRC of the encrypted bytes.
bool ZipEntryReader::readRaw(char *buffer, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const zip_int64_t r = zip_fread(file_, buffer + got, n - got);
        // A result of zero before n bytes are read means the entry ends too early.
        if (r <= 0) {
            fail(Failure::Damaged,
                r < 0 ? QString::fromLocal8Bit(zip_file_strerror(file_)) : QStringLiteral("данные обрываются"));
            return false;
        }
        got += size_t(r);
    }
    return true;
}

bool ZipEntryReader::fillInput()
{
    z_stream &z = inflater_->stream;
    // Never reads past the ciphertext into the trailing MAC bytes.
    const size_t n = size_t(std::min<zip_uint64_t>(inflater_->input.size(), cipherLeft_));
    if (!readRaw(reinterpret_cast<char *>(inflater_->input.data()), n))
        return false;
    aes_->decrypt(inflater_->input.data(), n);
    cipherLeft_ -= n;
    z.next_in = inflater_->input.data();
    z.avail_in = uInt(n);
    return true;
}

qint64 ZipEntryReader::readAes(char *buffer, size_t size)
{
    if (size == 0)
        return 0;
    // Capped so the size fits zlib's uInt counters and the qint64 result.
    size = std::min<size_t>(size, 1u << 30);
    size_t n = 0;
    if (!inflater_) {
        // Stored data are read and decrypted straight into the caller's buffer.
        n = size_t(std::min<zip_uint64_t>(size, cipherLeft_));
        if (n > 0) {
            if (!readRaw(buffer, n))
                return -1;
            aes_->decrypt(reinterpret_cast<uint8_t *>(buffer), n);
            cipherLeft_ -= n;
        }
    } else {
        z_stream &z = inflater_->stream;
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = uInt(size);
        // Loops until at least one byte comes out or the stream ends, so a result of 0 means only
        // the end of the data.
        while (z.avail_out == size && !inflater_->ended) {
            if (z.avail_in == 0) {
                // The ciphertext ran out before the deflate stream ended, so the data cannot be
                // right.
                if (cipherLeft_ == 0)
                    return fail(Failure::WrongPasswordOrDamaged);
                if (!fillInput())
                    return -1;
            }
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                inflater_->ended = true;
            else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0))
                return fail(Failure::WrongPasswordOrDamaged);
        }
        n = size - z.avail_out;
    }
    if (n > 0) {
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef *>(buffer), n);
        produced_ += n;
        return qint64(n);
    }
    // No output means the end of the data; the final checks decide between 0 and -1.
    return finishAes() ? 0 : -1;
}

bool ZipEntryReader::finishAes()
{
    // Bytes after the end of the compressed stream still count for the code.
    std::vector<uint8_t> scratch(size_t(std::min<zip_uint64_t>(cipherLeft_, kInputChunk)));
    // Draining the remaining bytes through decrypt feeds the MAC, which must cover the whole
    // ciphertext.
    while (cipherLeft_ > 0) {
        const size_t n = size_t(std::min<zip_uint64_t>(scratch.size(), cipherLeft_));
        if (!readRaw(reinterpret_cast<char *>(scratch.data()), n))
            return false;
        aes_->decrypt(scratch.data(), n);
        cipherLeft_ -= n;
    }
    QByteArray mac(WinZipAesDecoder::kMacLength, '\0');
    if (!readRaw(mac.data(), size_t(mac.size())))
        return false;
    // The MAC is checked before size and CRC, so a wrong password is reported as such rather than
    // as damage.
    if (!aes_->authenticate(mac)) {
        fail(Failure::WrongPasswordOrDamaged);
        return false;
    }
    // AE-1 entries carry the CRC of the plain data; AE-2 ones zero.
    if ((stat_.valid & ZIP_STAT_SIZE) && produced_ != stat_.size) {
        fail(Failure::Damaged, QStringLiteral("размер распакованных данных не совпадает с записанным в архиве"));
        return false;
    }
    // A stored CRC of zero skips this check, which lets AE-2 entries pass on their MAC alone.
    if ((stat_.valid & ZIP_STAT_CRC) && stat_.crc != 0 && crc_ != stat_.crc) {
        fail(Failure::Damaged, QStringLiteral("контрольная сумма не совпадает"));
        return false;
    }
    // From now on read returns 0 without touching the file.
    finished_ = true;
    return true;
}

} // namespace kv::storage
