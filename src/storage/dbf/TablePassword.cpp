/*
 * Builds and checks the 16-byte password check value: a four-byte marker, a four-byte salt taken
 * little-endian from one system random number, and the first 8 bytes of SHA-256 applied kRounds
 * times to salt plus UTF-8 password.
 */
#include "TablePassword.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kv::dbf {

namespace {

constexpr int kRounds = 10000;

std::string hashPart(const std::string &salt, const QString &password)
{
    QByteArray data = QByteArray::fromStdString(salt) + password.toUtf8();
    for (int i = 0; i < kRounds; ++i)
        data = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return data.left(8).toStdString();
}

} // namespace

std::string makePasswordCheck(const QString &password)
{
    std::string salt(4, '\0');
    const quint32 r = QRandomGenerator::system()->generate();
    for (int i = 0; i < 4; ++i)
        salt[size_t(i)] = char((r >> (8 * i)) & 0xFF);
    return std::string("KVPW") + salt + hashPart(salt, password);
}

bool passwordMatches(const std::string &check, const QString &password)
{
    // Anything not exactly 16 bytes or without the marker fails; otherwise the hash is recomputed
    // with the stored salt.
    if (check.size() != 16 || check.compare(0, 4, "KVPW") != 0)
        return false;
    return check.substr(8, 8) == hashPart(check.substr(4, 4), password);
}

} // namespace kv::dbf
