#pragma once
// One fuzz input: a table, its memo and its index built from one input
// are opened, walked in every order, checked and edited. Whatever the bytes,
// the engine must answer with DbfError, never crash, hang or read outside
// its buffers.
#include "DbfError.h"
#include "EngineSettings.h"
#include "Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvfuzz {

inline void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
}

} // namespace kvfuzz

inline void runDbfFuzzInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    // Layout: two 16-bit lengths, then the .dbf, the .cdx and the rest as .fpt.
    if (size < 4)
        return;
    const size_t dbfSize = std::min<size_t>(size - 4, size_t(data[0]) << 8 | data[1]);
    const size_t cdxSize = std::min<size_t>(size - 4 - dbfSize, (size_t(data[2]) << 8 | data[3]) * 4);
    const uint8_t *p = data + 4;
    const QString base = dir.path() + QStringLiteral("/t");
    kvfuzz::writeFile(base + QStringLiteral(".dbf"), p, dbfSize);
    kvfuzz::writeFile(base + QStringLiteral(".cdx"), p + dbfSize, cdxSize);
    kvfuzz::writeFile(base + QStringLiteral(".fpt"), p + dbfSize + cdxSize, size - 4 - dbfSize - cdxSize);

    kv::dbf::EngineSettings::instance().deletedHidden = (size & 1) != 0;
    kv::dbf::Table t;
    try {
        t.open(base + QStringLiteral(".dbf"), kv::dbf::Table::Mode::Exclusive);
        int steps = 0;
        for (bool ok = t.first(); ok && steps < 200; ok = t.next(), ++steps)
            for (int i = 0; i < t.fieldCount(); ++i)
                (void)t.text(i);
        try {
            t.openIndex();
            for (const QString &tag : t.tagNames()) {
                t.setOrder(tag);
                steps = 0;
                for (bool ok = t.first(); ok && steps < 200; ok = t.next(), ++steps) { }
                for (bool ok = t.last(); ok && steps < 400; ok = t.prev(), ++steps) { }
                t.seek(QStringLiteral("A"));
            }
        } catch (const kv::dbf::DbfError &) {
        }
        (void)t.check();
        if (t.recordCount() > 0) {
            t.go(1);
            if (t.fieldCount() > 0)
                t.setValue(0, QStringLiteral("1"));
            t.post();
        }
        t.append();
        t.post();
    } catch (const kv::dbf::DbfError &) {
    }
}
