// Inputs that once crashed, hung or misbehaved under the fuzzer run again
// through the same harness; reaching the end of each is the test.
#include "TestSupport.h"
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

TEST(FuzzRegressionTest, KnownInputsRunToTheirEnd)
{
    kvtest::ScratchDir scratch;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    int count = 0;
    for (const char *dir : {KV_LANG_REGRESSIONS, KV_LANG_REGRESSIONS "/../corpus"}) {
        QDirIterator it(QString::fromUtf8(dir), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            kvfuzz::runInput(kvtest::readAll(path));
            ++count;
        }
    }
    QDir::setCurrent(previous);
    EXPECT_GT(count, 0);
}

} // namespace
