// kvdoc converts between the formats by extension and reports bad input
// with a message and an exit code.
#include "DocumentFile.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Builds one shell command from the binary directory and the caller's arguments, which are
// appended as they are, so paths must come already quoted. The `2>&1` folds stderr into the
// returned text, so kvdoc's error messages reach the failure log. The exit status is written to
// *rc.
std::string kvdoc(const std::string &args, int *rc)
{
    return kvtest::run(std::string(KV_BIN_DIR) + "/kvdoc " + args + " 2>&1", rc);
}

} // namespace

TEST(Kvdoc, ConvertsByExtension)
{
    kvtest::ScratchDir dir;
    QTextDocument doc;
    kvtest::fillSampleDocument(doc);
    QString error;
    const QString rvf = dir.path(QStringLiteral("in.rvf"));
    ASSERT_TRUE(DocumentFile::save(rvf, DocumentKind::Native, doc, &error));
    // Each case names an output whose format kvdoc picks from the extension, optional command-line
    // flags, and the bytes the file must begin with.
    const struct {
        const char *out;
        const char *options;
        QByteArray head; // the output starts with these bytes
    } cases[] = {
        {"out.rtf", "", "{\\rtf1"},
        {"out.txt", "", QByteArray(28, ' ') + "\xCF\xEB\xE0\xF2"}, // centred on 80, Windows-1251
        {"unicode.txt", "--unicode", "\xFF\xFE"},
        {"out.pdf", "--landscape --margins 10,10,15,15", "%PDF"},
        {"out.xlsx", "", "PK\x03\x04"},
    };
    // Every case converts the same native file, so one bad case does not hide the others.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        int rc = -1;
        const QString out = dir.path(QString::fromLatin1(c.out));
        const std::string log
            = kvdoc("convert " + kvtest::quote(rvf) + " " + kvtest::quote(out) + " " + c.options, &rc);
        EXPECT_EQ(rc, 0) << log;
        // Only the leading bytes are compared: the format signature, or the start of the text.
        // Content after them is not checked here.
        EXPECT_TRUE(kvtest::readAll(out).startsWith(c.head));
    }
    // And back: RTF to the native format keeps the text.
    int rc = -1;
    const QString again = dir.path(QStringLiteral("again.rvf"));
    // This reads out.rtf from the first case of the loop above, so that case must stay in the
    // table and run before this point.
    kvdoc("convert " + kvtest::quote(dir.path(QStringLiteral("out.rtf"))) + " " + kvtest::quote(again), &rc);
    ASSERT_EQ(rc, 0);
    QTextDocument back;
    ASSERT_TRUE(DocumentFile::load(again, back, &error)) << error.toStdString();
    // Only the plain text is compared, so formatting changed by the round trip through RTF does
    // not fail this check.
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
}

TEST(Kvdoc, BadInputEndsWithAMessage)
{
    kvtest::ScratchDir dir;
    // The explicit size of 10 keeps the trailing zero byte, which the one-argument constructor
    // would drop. The file starts like a native file but is cut short, so it must be reported as
    // damaged rather than as foreign.
    kvtest::writeAll(dir.path(QStringLiteral("broken.rvf")), QByteArray("KVRVF\r\n\x1A\x01\x00", 10));
    kvtest::writeAll(dir.path(QStringLiteral("ok.rtf")), "{\\rtf1 x}");
    const struct {
        const char *args;
        int rc;
        const char *message;
    } cases[] = {
        {"convert missing.rtf out.rvf", 1, "Не удается открыть файл"},
        {"convert broken.rvf out.rtf", 1, "поврежден"},
        {"convert ok.rtf out.doc", 2, "Неизвестный формат"},
        {"convert ok.rtf out.pdf --margins 1,2", 2, "четырьмя числами"},
        {"convert out.pdf x.rtf", 1, "Читаются только"},
        {"frobnicate", 2, "Использование"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        int rc = -1;
        // Runs inside the scratch directory so that the bare names in the cases resolve there.
        // missing.rtf and out.pdf are never created. The out.pdf case must therefore be rejected
        // by its extension before any attempt to open it. By these cases, unreadable input exits
        // with 1, and a bad command, format or option exits with 2.
        const std::string log = kvtest::run(
            "cd " + kvtest::quote(dir.path()) + " && " + std::string(KV_BIN_DIR) + "/kvdoc " + c.args + " 2>&1", &rc);
        EXPECT_EQ(rc, c.rc) << log;
        // The messages are UTF-8 literals, so the search compares bytes of the captured output.
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}
