// kvdoc: converts documents between the rich-text formats, for
// administrators and tests. The output kind follows the extension:
// .rtf, .rvf, .txt (Windows-1251, or Unicode with --unicode), .pdf, .xlsx;
// the input is .rtf or .rvf.
#include "DocumentFile.h"
#include "PageSetup.h"
#include "PlainTextExport.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextDocument>
#include <cstdio>

using namespace kv::reports;

namespace {

// Appends a newline and writes the message as raw UTF-8 bytes with fwrite, so the Cyrillic
// messages reach stderr as UTF-8 whatever the console locale is.
void err(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int usage()
{
    err(QStringLiteral("Использование:\n"
                       "  kvdoc convert ВХОД ВЫХОД [параметры]   преобразовать документ по расширениям файлов\n"
                       "      вход: .rtf, .rvf; выход: .rtf, .rvf, .txt, .pdf, .xlsx\n"
                       "      --unicode                 текст в Юникоде (UTF-16) вместо Windows-1251\n"
                       "      --landscape               альбомная ориентация страницы\n"
                       "      --margins В,Н,Л,П         поля страницы в миллиметрах (по умолчанию 20)\n"
                       "  kvdoc text ВХОД                вывести текст документа (UTF-8)"));
    // Exit code 2 marks a bad command line; failures to read or write a document return 1 instead.
    return 2;
}

// Expects exactly four comma-separated numbers in the order top, bottom, left, right, in
// millimetres and each within 0..200; for example "10,15,20,20" gives top 10, bottom 15, left 20,
// right 20.
bool parseMargins(const QString &text, PageSetup &page)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || v[i] < 0 || v[i] > 200)
            return false;
    }
    // The page is only changed once all four values have passed, so a rejected string leaves the
    // margins as they were.
    page.topMm = v[0], page.bottomMm = v[1], page.leftMm = v[2], page.rightMm = v[3];
    return true;
}

int load(const QString &path, QTextDocument &doc, PageSetup &page)
{
    const DocumentKind kind = kindForExtension(path);
    // Other extensions, including an unknown one, are refused before any file is opened.
    if (kind != DocumentKind::Rtf && kind != DocumentKind::Native) {
        err(QStringLiteral("Читаются только файлы .rtf и .rvf: ") + path);
        return 1;
    }
    QString error;
    // Besides the text, the load fills the page setup stored in the file, so a converted document
    // keeps its orientation and margins unless options change them.
    if (!DocumentFile::load(path, doc, &error, &page)) {
        err(error);
        return 1;
    }
    return 0;
}

int convert(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    const QString in = args[0], out = args[1];
    PageSetup page;
    QTextDocument doc;
    // The input is loaded before the options are read, so --landscape and --margins override the
    // page setup that came from the file.
    if (const int rc = load(in, doc, page))
        return rc;
    bool unicode = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unicode"))
            unicode = true;
        else if (args[i] == QLatin1String("--landscape"))
            page.landscape = true;
        else if (args[i] == QLatin1String("--margins") && i + 1 < args.size()) {
            if (!parseMargins(args[++i], page)) {
                err(QStringLiteral("Поля задаются четырьмя числами через запятую: ") + args[i]);
                return 2;
            }
        } else {
            return usage();
        }
    }
    DocumentKind kind = kindForExtension(out);
    if (kind == DocumentKind::Unknown) {
        err(QStringLiteral("Неизвестный формат выходного файла: ") + out);
        return 2;
    }
    // --unicode only changes .txt output; for every other output kind it has no effect.
    if (kind == DocumentKind::Text1251 && unicode)
        kind = DocumentKind::TextUnicode;
    QString error;
    if (!DocumentFile::save(out, kind, doc, &error, page)) {
        err(error);
        return 1;
    }
    return 0;
}

int text(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    PageSetup page;
    QTextDocument doc;
    if (const int rc = load(args[0], doc, page))
        return rc;
    // Any CRLF line ends from the plain-text export become LF before the UTF-8 bytes go to stdout.
    const QByteArray bytes = PlainTextExport::text(doc).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts, pictures and PDF need a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name, so the first remaining argument is the command.
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("convert"))
        return convert(args);
    if (command == QLatin1String("text"))
        return text(args);
    return usage();
}
