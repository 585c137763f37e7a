#pragma once
// Builders of the index file's error messages, so every module words them alike.
#include <QString>

namespace kv::dbf::cdx {

// The file contradicts its own format: a rebuild repairs it.
[[noreturn]] void throwCorrupt(const QString &path, const QString &detail);
// The operating system refused; action is a verb such as "прочитать".
[[noreturn]] void throwIo(const QString &path, const QString &action, int err);
// The caller asked for something this file cannot do.
[[noreturn]] void throwUsage(const QString &path, const QString &detail);

} // namespace kv::dbf::cdx
