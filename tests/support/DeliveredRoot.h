#pragma once
// The delivered data set as a data root, built once per test run with
// `kvdbf mkroot` and copied for each test that needs a fresh one.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace kvtest {

// Copies a directory tree, hidden files included.
inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// The root built from data/; empty when building it failed (reported as a
// test failure once).
inline const QString &deliveredRoot()
{
    static ScratchDir dir;
    static const QString root = [] {
        const QString path = dir.path(QStringLiteral("root"));
        int code = -1;
        const std::string out = run(std::string(KV_BIN_DIR) + "/kvdbf mkroot " + quote(path) + " --data "
                + quote(QStringLiteral(KV_DATA_DIR)) + " 2>&1",
            &code);
        if (code != 0) {
            ADD_FAILURE() << "kvdbf mkroot failed: " << out;
            return QString();
        }
        return path;
    }();
    return root;
}

// A fresh copy of the delivered root at `to`; false when there is none.
inline bool copyDeliveredRoot(const QString &to)
{
    if (deliveredRoot().isEmpty())
        return false;
    copyTree(deliveredRoot(), to);
    return true;
}

} // namespace kvtest
