#pragma once
// Settings of a data root that are not kept in tables: the password of the
// users table, the initial password of the built-in administrator and the
// address of the program's web site. They live in kamvel.ini at the root,
// so an administrator can change them; the defaults apply when the file or
// a key is absent.
#include <QString>

namespace kv::storage {

class RootConfig {
public:
    static constexpr const char *kFileName = "kamvel.ini";
    static constexpr const char *kDefaultUsersTablePassword = "2503";
    static constexpr const char *kDefaultAdminPassword = "parol";

    explicit RootConfig(const QString &root);

    QString usersTablePassword() const;
    QString adminPassword() const;
    // Key program/site; empty (no site to show) by default.
    QString siteAddress() const;

private:
    QString value(const char *key, const char *fallback) const;
    QString path_;
};

} // namespace kv::storage
