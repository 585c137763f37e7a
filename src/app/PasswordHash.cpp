/*
 * Hashes, recognises and checks passwords in libsodium's Argon2 string format, initialising the
 * library on first use. Hashing and checking both trim the password first, so blanks at either end
 * never decide a match. Stored text without the Argon2 prefix is compared with the typed password
 * byte for byte.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace kv::app {

namespace {
void initSodium()
{
    // The function-local static runs sodium_init once; a failed start is remembered, and every
    // later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    initSodium();
    const QByteArray plain = password.trimmed().toUtf8();
    // crypto_pwhash_STRBYTES bounds the zero-terminated string that crypto_pwhash_str writes; that
    // string is ASCII, which is why fromLatin1 reads it back.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2"));
}

bool PasswordHash::verify(const QString &stored, const QString &typed)
{
    const QString s = stored.trimmed();
    const QByteArray t = typed.trimmed().toUtf8();
    // A password still stored as typed: the trimmed UTF-8 bytes must be equal, with letter case
    // significant.
    if (!isHash(s))
        return s.toUtf8() == t;
    initSodium();
    const QByteArray h = s.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), t.constData(), quint64(t.size())) == 0;
}

int PasswordHash::hashLength()
{
    // Argon2id strings of the interactive limits are 97 characters; leave
    // room for libsodium to raise its parameters.
    return 120;
}

} // namespace kv::app
