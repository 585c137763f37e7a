// File helpers on scratch files: partial copies, DOS conversion, prepending a
// line, paths under the program directory.
#include "FileTools.h"
#include "CodePage.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kv::common;
using kvtest::ScratchDir;

// CopyFilePart copies count bytes from offset and returns the number copied, where a count of 0
// means to the end of the file. A count past the end is cut to what remains, so 8+5 copies 2. An
// offset past the end copies nothing. Each case rewrites the target, so it holds only the latest
// copy.
TEST(FileTools, CopyFilePart)
{
    ScratchDir dir;
    const QString source = dir.path(QStringLiteral("src.bin"));
    const QString target = dir.path(QStringLiteral("dst.bin"));
    kvtest::writeAll(source, "0123456789");
    struct Case {
        qint64 offset, count, copied;
        QByteArray bytes;
    };
    const Case cases[] = {
        {0, 0, 10, "0123456789"},
        {2, 3, 3, "234"},
        {8, 5, 2, "89"},
        {3, 0, 7, "3456789"},
        {20, 0, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CopyFilePart(source, target, c.offset, c.count), c.copied) << c.offset << "+" << c.count;
        EXPECT_EQ(kvtest::readAll(target), c.bytes) << c.offset << "+" << c.count;
    }
    // A missing source fails and leaves the target as it was.
    EXPECT_EQ(CopyFilePart(dir.path(QStringLiteral("none")), target, 0, 0), -1);
    // The target still holds the empty result of the {20, 0} case, which is what "as it was" means
    // here.
    EXPECT_EQ(kvtest::readAll(target), QByteArray());
    // A target in a directory that does not exist also gives -1.
    EXPECT_EQ(CopyFilePart(source, dir.path(QStringLiteral("no/such/dir/x")), 0, 0), -1);
}

// The source holds Windows-1251 bytes and the expected output is the same text in CP866. Both
// sides are built with CodePage, so the test compares encodings of one string rather than
// hand-written bytes.
TEST(FileTools, ConvertFileToDos)
{
    ScratchDir dir;
    const QString text = QStringLiteral("Платежное поручение № 15\r\n");
    const std::string win = kv::dbf::CodePage::cp1251().encode(text);
    const std::string dos = kv::dbf::CodePage::cp866().encode(text);
    const QString source = dir.path(QStringLiteral("win.txt"));
    kvtest::writeAll(source, QByteArray::fromStdString(win));
    ASSERT_TRUE(ConvertFileToDos(source, dir.path(QStringLiteral("dos.txt"))));
    EXPECT_EQ(kvtest::readAll(dir.path(QStringLiteral("dos.txt"))), QByteArray::fromStdString(dos));
    // In place, over the source itself.
    ASSERT_TRUE(ConvertFileToDos(source, source));
    EXPECT_EQ(kvtest::readAll(source), QByteArray::fromStdString(dos));
    // A missing source gives false.
    EXPECT_FALSE(ConvertFileToDos(dir.path(QStringLiteral("none")), dir.path(QStringLiteral("out"))));
}

// The new line goes before the old content and ends with the break the file already uses: CRLF
// after a CRLF file and LF after an LF file. A file that did not exist gets CRLF. The result
// equals the length of the prepended text without its break: 4 for "Итог", 1 for "x", 5 for
// "first".
TEST(FileTools, PrependLineToFile)
{
    ScratchDir dir;
    const QString crlf = dir.path(QStringLiteral("crlf.txt"));
    kvtest::writeAll(crlf, "a\r\nb\r\n");
    EXPECT_EQ(PrependLineToFile(crlf, QStringLiteral("Итог")), 4);
    EXPECT_EQ(kvtest::readAll(crlf), QByteArray("\xc8\xf2\xee\xe3\r\na\r\nb\r\n"));

    const QString lf = dir.path(QStringLiteral("lf.txt"));
    kvtest::writeAll(lf, "a\nb\n");
    // The optional code page argument picks the encoding of the added line; without it the default
    // encoding is used.
    EXPECT_EQ(PrependLineToFile(lf, QStringLiteral("x"), &kv::dbf::CodePage::cp866()), 1);
    EXPECT_EQ(kvtest::readAll(lf), QByteArray("x\na\nb\n"));

    const QString fresh = dir.path(QStringLiteral("new.txt"));
    EXPECT_EQ(PrependLineToFile(fresh, QStringLiteral("first")), 5);
    EXPECT_EQ(kvtest::readAll(fresh), QByteArray("first\r\n"));

    // A directory path cannot be prepended to and gives -1.
    EXPECT_EQ(PrependLineToFile(dir.path(), QStringLiteral("x")), -1);
}

// The result is true whenever no file remains afterwards, even if none was there to begin with. A
// directory path gives false and the directory stays.
TEST(FileTools, DeleteFileIfExists)
{
    ScratchDir dir;
    const QString file = dir.path(QStringLiteral("f"));
    kvtest::writeAll(file, "x");
    EXPECT_TRUE(DeleteFileIfExists(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(DeleteFileIfExists(file));
    EXPECT_FALSE(DeleteFileIfExists(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).exists());
}

// The current directory is switched into the scratch directory and restored at the end.
// StripProgramDir removes the prefix and turns backslashes into slashes, and a path outside the
// prefix comes back unchanged.
TEST(FileTools, ProgramDirectory)
{
    ScratchDir dir;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString prefix = ProgramDirPrefix();
    EXPECT_TRUE(prefix.endsWith(QLatin1Char('/')));
    EXPECT_EQ(StripProgramDir(prefix + QStringLiteral("Sablon\\pp.rtf")), QStringLiteral("Sablon/pp.rtf"));
    EXPECT_EQ(StripProgramDir(QStringLiteral("/elsewhere/pp.rtf")), QStringLiteral("/elsewhere/pp.rtf"));
    // Long names under the directory are kept whole.
    const QString longName = QString(150, QLatin1Char('n')) + QStringLiteral(".rtf");
    // A 150-character name plus extension comes back whole after the prefix is removed.
    EXPECT_EQ(StripProgramDir(prefix + longName), longName);
    QDir::setCurrent(saved);
}
