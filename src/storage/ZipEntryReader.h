#pragma once
// Reads one entry of an open ZIP archive as plain bytes, checking what the
// format lets us check (password, sizes, CRC or the AES authentication code).
//
// Entries without encryption or with the traditional PKWARE protection go
// through libzip. WinZip AES entries are decrypted here: libzip 1.7 checks
// the CRC of every AES entry of 20 bytes or more, while AE-2 entries (what
// 7-Zip writes) carry a CRC of zero by design and are protected by their
// authentication code instead, so libzip refuses them all as damaged.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>
#include <zip.h>

namespace kv::storage {

class WinZipAesDecoder;

class ZipEntryReader {
public:
    enum class Failure {
        None,
        NoPassword,
        WrongPassword, // the password check of the entry failed
        WrongPasswordOrDamaged, // the check passed, the data then did not
        UnsupportedEncryption,
        UnsupportedCompression,
        Damaged,
    };

    ZipEntryReader(zip_t *za, zip_uint64_t index);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader &) = delete;
    ZipEntryReader &operator=(const ZipEntryReader &) = delete;

    bool encrypted() const;
    // Opens the entry; an encrypted one with the first of the passwords (the
    // same password as different systems turn it into bytes) that passes.
    bool open(const std::vector<QByteArray> &passwords);
    // Up to size bytes; 0 at the end once every check has passed; -1 on a
    // failure.
    qint64 read(char *buffer, size_t size);

    Failure failure() const { return failure_; }
    // libzip's or our own description of a Damaged failure.
    QString detail() const { return detail_; }

private:
    bool openAes(const std::vector<QByteArray> &passwords);
    qint64 readAes(char *buffer, size_t size);
    bool readRaw(char *buffer, size_t n);
    bool fillInput();
    bool finishAes();
    qint64 fail(Failure failure, const QString &detail = QString());

    struct Inflater;

    zip_t *za_;
    zip_uint64_t index_;
    zip_stat_t stat_ {};
    bool statValid_ = false;
    zip_file_t *file_ = nullptr;
    Failure failure_ = Failure::None;
    QString detail_;

    // AES entries only.
    std::unique_ptr<WinZipAesDecoder> aes_;
    std::unique_ptr<Inflater> inflater_;
    zip_uint64_t cipherLeft_ = 0;
    zip_uint64_t produced_ = 0;
    unsigned long crc_ = 0;
    bool finished_ = false;
};

} // namespace kv::storage
