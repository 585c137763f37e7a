// Hostile inputs for the readers, kept in regressions/<reader>/ and read
// again on every run: what the fuzzers find crashing or hanging goes there,
// beside hand-made ones (a \bin longer than the file, \itap of a million,
// hundreds of uneven row boundaries, a native table claiming 10^10 cells,
// a format index past the table, paddings and borders of a billion). Each
// must end in a document laid out on pages or in a RichTextError, within
// seconds.
#include "NativeReader.h"
#include "PrintLayout.h"
#include "RichTextError.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include <QDir>
#include <QElapsedTimer>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

void readAllIn(const QString &sub, const std::function<void(const QByteArray &)> &read)
{
    const QDir dir(QStringLiteral(KV_REGRESSIONS_DIR) + QLatin1Char('/') + sub);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
        SCOPED_TRACE(f.fileName().toStdString());
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QElapsedTimer timer;
        timer.start();
        try {
            read(data);
        } catch (const RichTextError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

} // namespace

TEST(FuzzRegressions, RtfInputs)
{
    readAllIn(QStringLiteral("rtf"), [](const QByteArray &data) {
        QTextDocument doc;
        RtfReader::read(data, doc);
        PrintLayout::paginate(doc, PageSetup())->pageCount();
        QTextDocument again;
        RtfReader::read(RtfWriter::write(doc), again);
    });
}

TEST(FuzzRegressions, NativeInputs)
{
    readAllIn(QStringLiteral("rvf"), [](const QByteArray &data) {
        QTextDocument doc;
        NativeReader::read(data, doc);
        PrintLayout::paginate(doc, PageSetup())->pageCount();
    });
}
