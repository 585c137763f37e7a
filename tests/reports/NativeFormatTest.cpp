// The native format keeps a document exactly, and a damaged or foreign
// file ends in a clear message without touching what the editor holds.
#include "NativeFormat.h"
#include "DocumentDump.h"
#include "DocumentFile.h"
#include "NativeReader.h"
#include "NativeWriter.h"
#include "RichTextError.h"
#include "RtfWriter.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include "TextStyleList.h"
#include <gtest/gtest.h>

using namespace kv::reports;

// Besides the sample content, this test carries an extra bold style added to the default style
// list and a non-default page setup. Both must come back after the bytes are written and read
// again.
TEST(NativeFormat, RoundTripOfEveryFeatureComparesEqual)
{
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    TextStyleList styles = TextStyleList::defaults();
    QTextCharFormat extra;
    extra.setFontWeight(QFont::Bold);
    styles.findOrAppend(extra);
    styles.attachTo(doc);
    PageSetup page;
    page.landscape = true;
    page.leftMm = 15;

    const QByteArray bytes = NativeWriter::write(doc, page);
    ASSERT_TRUE(native::looksNative(bytes));
    QTextDocument back;
    PageSetup pageBack;
    NativeReader::read(bytes, back, &pageBack);
    // The default font and the style list are checked separately from the dump below.
    EXPECT_EQ(kvtest::dumpDocument(back), kvtest::dumpDocument(doc));
    EXPECT_EQ(back.defaultFont(), doc.defaultFont());
    EXPECT_TRUE(pageBack.landscape);
    EXPECT_DOUBLE_EQ(pageBack.leftMm, 15);
    EXPECT_EQ(TextStyleList::of(back), styles);
    // Stable: writing the reloaded document gives the same bytes.
    EXPECT_EQ(NativeWriter::write(back, page), bytes);
}

// These are edge cases: a document with no content, and one where a table sits at position 0 with
// no paragraph before it.
TEST(NativeFormat, EmptyDocumentAndDocumentStartingWithATable)
{
    QTextDocument empty;
    QTextDocument back;
    NativeReader::read(NativeWriter::write(empty), back);
    EXPECT_EQ(kvtest::dumpDocument(back), kvtest::dumpDocument(empty));

    QTextDocument tableFirst;
    // The text goes only into the bottom-right cell, so the other three cells stay empty.
    QTextCursor(&tableFirst).insertTable(2, 2)->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    QTextDocument back2;
    NativeReader::read(NativeWriter::write(tableFirst), back2);
    EXPECT_EQ(kvtest::dumpDocument(back2), kvtest::dumpDocument(tableFirst));
}

namespace {

// Tables nested `levels` deep, one cell each.
QByteArray nestedTables(int levels)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // Each pass moves the cursor into the only cell of the table just inserted, so the next table
    // is nested one level deeper. With levels = 2, for example, the text ends up inside a table
    // within a table.
    for (int i = 0; i < levels; ++i)
        c = c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    c.insertText(QStringLiteral("внутри"));
    return NativeWriter::write(doc);
}

QByteArray sampleBytes()
{
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    return NativeWriter::write(doc);
}

} // namespace

TEST(NativeFormat, DamagedFilesAreReportedNotRead)
{
    const QByteArray good = sampleBytes();
    struct Case {
        const char *what;
        QByteArray data;
        const char *message;
    };
    QByteArray flipped = good;
    // Flips one bit of the middle byte. The reader must detect even this single-bit change and not
    // read on.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x20);
    QByteArray newer = good;
    // Setting byte 8 to 9 must be reported as a file from a newer version, with its own message
    // rather than the damage message.
    newer[8] = 9;
    // Bytes after otherwise valid content are rejected rather than ignored.
    QByteArray longer = good + "tail";
    const Case cases[] = {
        {"truncated", good.left(good.size() - 7), "поврежден"},
        {"header only", good.left(native::kHeaderSize), "поврежден"},
        {"signature only", good.left(8), "поврежден"},
        {"one byte changed", flipped, "поврежден"},
        {"bytes appended", longer, "поврежден"},
        {"newer version", newer, "более новой версией"},
        {"empty", QByteArray(), "не является"},
        {"RTF", QByteArray("{\\rtf1 hello}"), "не является"},
        // Qt lays each level of nesting out twice: such a file would never
        // open or print.
        {"tables nested 30 deep", nestedTables(30), "поврежден"},
    };
    // Every case must throw RichTextError. Reading without an error fails the case, and the
    // message is checked by substring.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        try {
            NativeReader::read(c.data, doc);
            ADD_FAILURE() << "read without error";
        } catch (const RichTextError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST(NativeFormat, TablesNestedAsDeepAsRtfAllowsAreRead)
{
    QTextDocument doc;
    // Eight levels must load, while the thirty-level case above is refused. The limit therefore
    // lies between 8 and 30.
    NativeReader::read(nestedTables(8), doc);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("внутри")));
}

TEST(NativeFormat, FileOfAnotherKindIsNamedByWhatItIs)
{
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    const QString path = dir.path(QStringLiteral("report.rvf"));
    QString error;
    // RTF is written under the native extension, so the loader has to judge the file by its
    // content and name the format it finds.
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Rtf, doc, &error));
    QTextDocument target;
    target.setPlainText(QStringLiteral("не трогать"));
    EXPECT_FALSE(DocumentFile::load(path, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("в формате RTF"))) << error.toStdString();
    // A failed load must leave the target document as it was.
    EXPECT_EQ(target.toPlainText(), QStringLiteral("не трогать"));

    QFile text(dir.path(QStringLiteral("plain.rvf")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    EXPECT_FALSE(DocumentFile::load(text.fileName(), target, &error));
    // Bytes that match no known format get a different message from RTF that was merely given the
    // wrong extension.
    EXPECT_TRUE(error.contains(QStringLiteral("формат не опознан"))) << error.toStdString();
}
