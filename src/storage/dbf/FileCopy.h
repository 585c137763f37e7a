#pragma once
// A whole file copied through the file layer and synced, so a failing disk
// shows during the copy and not later.
#include <QString>

namespace kv::dbf {

// Replaces `to` with a copy of `from`. Throws DbfError (Io).
void copyFile(const QString &from, const QString &to);

} // namespace kv::dbf
