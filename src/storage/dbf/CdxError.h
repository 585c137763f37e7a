#pragma once
// Builders of the index file's error messages, so every module words them alike.
#include "DbfError.h"

#include <QString>

namespace kv::dbf::cdx {

// The file contradicts its own format: a rebuild repairs it.
[[noreturn]] void throwCorrupt(const QString &path, const QString &detail);
// The operating system refused; action is a verb such as "прочитать".
[[noreturn]] void throwIo(const QString &path, const QString &action, int err);
// Runs a call of the file layer, worded as a failure of the index file
// when the operating system refuses it.
template <class Call> auto indexIo(const QString &path, const QString &action, Call call)
{
    try {
        return call();
    } catch (const DbfError &e) {
        if (e.kind() == DbfError::Kind::Io && e.osError() != 0)
            throwIo(path, action, e.osError());
        throw;
    }
}
// The caller asked for something this file cannot do.
[[noreturn]] void throwUsage(const QString &path, const QString &detail);

} // namespace kv::dbf::cdx
