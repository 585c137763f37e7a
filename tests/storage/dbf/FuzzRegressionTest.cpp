// Inputs the fuzzer once crashed on, replayed on every test run.
#include "../fuzz/DbfFuzzTarget.h"
#include "EngineSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FuzzRegressionTest, EarlierCrashesStayFixed)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR "/tests/storage/fuzz/regressions"));
    const QStringList inputs = dir.entryList(QDir::Files);
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString &name : inputs) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        runDbfFuzzInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
}
