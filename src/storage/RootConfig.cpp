/*
 * Reads the root's kamvel.ini on every call, so an edit to the file takes effect at the next read.
 */
#include "RootConfig.h"

#include <QFileInfo>
#include <QSettings>

namespace kv::storage {

RootConfig::RootConfig(const QString &root)
    : path_(root + QLatin1Char('/') + QLatin1String(kFileName))
{
}

QString RootConfig::value(const char *key, const char *fallback) const
{
    if (!QFileInfo::exists(path_))
        return QString::fromLatin1(fallback);
    const QSettings settings(path_, QSettings::IniFormat);
    const QString v = settings.value(QLatin1String(key)).toString();
    // A key that is present but empty counts as absent, so an empty value cannot clear a default
    // password.
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString RootConfig::usersTablePassword() const
{
    return value("users/tablePassword", kDefaultUsersTablePassword);
}

QString RootConfig::adminPassword() const
{
    return value("users/adminPassword", kDefaultAdminPassword);
}

} // namespace kv::storage

namespace kv::storage {

QString RootConfig::siteAddress() const
{
    // Trimmed, so a value made only of blanks means no site.
    return value("program/site", "").trimmed();
}

} // namespace kv::storage
