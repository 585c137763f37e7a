#pragma once
// Passwords are kept as salted hashes (Argon2id through libsodium). A
// password still stored as typed is accepted once and then replaced by its
// hash (see UserStore). Typed passwords are compared without the blanks at
// both ends, letter case significant.
#include <QString>

namespace kv::app {

class PasswordHash {
public:
    // A new salted hash of the trimmed password.
    static QString hash(const QString &password);
    // True when the stored text is a hash this class wrote.
    static bool isHash(const QString &stored);
    // True when the typed password matches the stored hash or, for a
    // password still stored as typed, the stored text (both trimmed).
    static bool verify(const QString &stored, const QString &typed);
    // The width a field needs to hold a hash.
    static int hashLength();
};

} // namespace kv::app
