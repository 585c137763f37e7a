#pragma once
// The password of a protected table. The header keeps only a salted check
// value in bytes the format reserves, never the password; opening such a
// table needs the password set on the table object first.
#include <QString>
#include <string>

namespace kv::dbf {

// 16 bytes: a marker, a random salt and a hash of salt and password.
std::string makePasswordCheck(const QString &password);
bool passwordMatches(const std::string &check, const QString &password);

} // namespace kv::dbf
