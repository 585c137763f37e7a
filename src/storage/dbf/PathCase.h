#pragma once
// Finds files without regard to letter case: stored paths and the data
// set name the same file "Spr_Org" and "SPR_ORG", "dbf\" and "DBF\".
#include <QString>

namespace kv::dbf {

// The existing path that matches the given one letter case ignored, with
// backslashes read as slashes; the given path (slashes fixed) when none does.
QString resolvePathCase(const QString &path);
bool existsIgnoringCase(const QString &path);

} // namespace kv::dbf
