// Inputs the fuzzer once crashed on, replayed on every test run: ours, and
// those found on the public sample tables (kept with the shared fixtures).
// Each must end in DbfError or be read, never end the process.
#include "../fuzz/DbfFuzzTarget.h"
#include "EngineSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void replayEvery(const QDir &dir)
{
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral(".md")))
            continue;
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        runDbfFuzzInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    kv::dbf::EngineSettings::instance() = kv::dbf::EngineSettings();
}

} // namespace

TEST(FuzzRegressionTest, EarlierCrashesStayFixed)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR "/tests/storage/fuzz/regressions"));
    ASSERT_FALSE(dir.entryList(QDir::Files).isEmpty());
    replayEvery(dir);
}

TEST(FuzzRegressionTest, InputsFoundOnPublicSampleTablesStayFixed)
{
    const QDir dir(QStringLiteral(KV_FIXTURES "/fuzz"));
    if (!dir.exists())
        GTEST_SKIP() << "fixtures not found at " << KV_FIXTURES;
    replayEvery(dir);
}
