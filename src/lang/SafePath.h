#pragma once
// Paths named by programs. Report definitions are shared data that any
// user can edit, so the file functions (FCREATE, RENAME, FINSERT, FILE)
// reach only files under the program directory: a relative path is taken
// from there ("\" read as "/", letter case ignored as everywhere in the
// data set); an absolute path or one that climbs out with ".." is refused.
#include <QString>

namespace kv::lang {

namespace SafePath {

// The full path under the root, or "" when the path is refused.
QString resolve(const QString &root, const QString &path);

} // namespace SafePath

} // namespace kv::lang
