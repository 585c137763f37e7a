// Saving and loading by file kind, PDF pages and print layout.
#include "DocumentFile.h"
#include "DocumentQueries.h"
#include "PrintLayout.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kv::reports;

// Every name reports success, yet only the RTF and native files appear on disk. The upper-case
// .RTF shows that the extension match ignores case; txt and doc are accepted but write nothing.
TEST(DocumentFile, SavesByExtensionOnlyRtfAndRvf)
{
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    QString error;
    for (const char *name : {"a.RTF", "b.rvf", "c.txt", "d.doc"})
        EXPECT_TRUE(DocumentFile::saveByExtension(dir.path(QString::fromLatin1(name)), doc, &error)) << name;
    EXPECT_TRUE(QFileInfo::exists(dir.path(QStringLiteral("a.RTF"))));
    EXPECT_TRUE(QFileInfo::exists(dir.path(QStringLiteral("b.rvf"))));
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("c.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("d.doc"))));
    for (const char *name : {"a.RTF", "b.rvf"}) {
        QTextDocument back;
        ASSERT_TRUE(DocumentFile::load(dir.path(QString::fromLatin1(name)), back, &error)) << error.toStdString();
        EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    }
}

TEST(DocumentFile, FailuresComeBackAsMessagesAndKeepTheOldFile)
{
    kvtest::ScratchDir dir;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("новое"));
    QString error;
    // Loading a missing file fails, and the message starts with the localized "cannot open" text.
    EXPECT_FALSE(DocumentFile::load(dir.path(QStringLiteral("missing.rtf")), doc, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удается открыть файл"))) << error.toStdString();
    // Saving into a missing directory fails for RTF, XLSX and PDF. Only the RTF message is
    // checked.
    EXPECT_FALSE(DocumentFile::save(dir.path(QStringLiteral("no/such/dir/x.rtf")), DocumentKind::Rtf, doc, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удается записать файл"))) << error.toStdString();
    EXPECT_FALSE(DocumentFile::save(dir.path(QStringLiteral("no/such/dir/x.xlsx")), DocumentKind::Xlsx, doc, &error));
    EXPECT_FALSE(DocumentFile::save(dir.path(QStringLiteral("no/such/dir/x.pdf")), DocumentKind::Pdf, doc, &error));

    // A save that cannot finish leaves the existing file as it was.
    const QString path = dir.path(QStringLiteral("keep.rvf"));
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Native, doc, &error));
    // Taking away the directory's write permission makes it impossible to create any new entry in
    // it. The save of other content is expected to fail and to leave keep.rvf holding the first
    // text.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QTextDocument other;
    other.setPlainText(QStringLiteral("другое"));
    const bool saved = DocumentFile::save(path, DocumentKind::Native, other, &error);
    // Permissions are restored before any assertion, so the scratch directory can still be removed
    // even if the ASSERT below stops the test.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(saved);
    }
    QTextDocument back;
    ASSERT_TRUE(DocumentFile::load(path, back, &error));
    // When running as root the save may succeed, and the file must then hold the new text instead.
    EXPECT_EQ(back.toPlainText(), saved ? QStringLiteral("другое") : QStringLiteral("новое"));
}

TEST(PrintLayout, PagesFollowBreaksOrientationAndMargins)
{
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    PageSetup portrait;
    const auto pages = PrintLayout::paginate(doc, portrait);
    // The sample document's two page breaks give three pages in portrait, taller than wide.
    // Landscape swaps the sides.
    EXPECT_EQ(pages->pageCount(), 3); // two page breaks
    EXPECT_GT(pages->pageSize().height(), pages->pageSize().width());
    PageSetup landscape;
    landscape.landscape = true;
    const auto wide = PrintLayout::paginate(doc, landscape);
    EXPECT_GT(wide->pageSize().width(), wide->pageSize().height());
    // The editor's document keeps its own layout.
    EXPECT_FALSE(doc.pageSize().isValid() && doc.pageSize() == pages->pageSize());

    QTextDocument longDoc;
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Строка %1\n").arg(i);
    longDoc.setPlainText(text);
    PageSetup tight;
    PageSetup loose;
    // Larger top and bottom margins leave less height for text on each page, so the same 200 lines
    // need more pages than with the default setup.
    loose.topMm = loose.bottomMm = 60;
    EXPECT_GT(PrintLayout::paginate(longDoc, loose)->pageCount(), PrintLayout::paginate(longDoc, tight)->pageCount());
}

TEST(PdfExport, WritesAPageForEachLaidOutPage)
{
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    QString error;
    const QString path = dir.path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(DocumentFile::save(path, DocumentKind::Pdf, doc, &error, PageSetup())) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Page objects are counted by "/Type /Page" followed by a newline, carriage return or space.
    // The page tree's "/Type /Pages" matches none of these, so the count is exactly the three
    // laid-out pages.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
}
