// kvreport: runs a report definition without windows, as the report window
// would with the same choices, and writes the result by the extension of
// OUT (.rvf, .rtf, .pdf, .txt, .xlsx).
//   kvreport --root DIR --list
//   kvreport --root DIR (--number N | --title TEXT) [--from DATE --to DATE]
//            [--org CODE] [--param NAME=VALUE]... [--itog-only] [--sort N] [--descending] OUT
//   kvreport --root DIR --print KIND:KEY[,KEY...] [--form N] [--org CODE] OUT
#include "CodeLookup.h"
#include "DateParse.h"
#include "DbfError.h"
#include "DocumentFile.h"
#include "DocumentPrint.h"
#include "LangHost.h"
#include "OrganisationService.h"
#include "PdfExport.h"
#include "PlainTextExport.h"
#include "PrintKinds.h"
#include "ReportDefinitions.h"
#include "ReportLook.h"
#include "ReportRun.h"
#include "SettingsService.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "WorkstationSession.h"
#include "XlsxExport.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>
#include <iostream>
#include <map>

using namespace kv::reports;

namespace {

// Sends the language host's messages to stderr, keeping stdout for the --list output.
class StderrHost : public kv::lang::LangHost {
public:
    void showMessage(const QString &text) override { std::cerr << text.toStdString() << std::endl; }
};

int usage()
{
    std::cerr << "usage: kvreport --root DIR --list\n"
                 "       kvreport --root DIR (--number N | --title TEXT) [--from DATE --to DATE] [--org CODE]\n"
                 "                [--param NAME=VALUE]... [--sort N] [--descending] [--itog-only] OUT\n"
                 "       kvreport --root DIR --print (PP|ORG|BANK|KBK):KEY[,KEY...] [--form N] [--org CODE] OUT\n";
    return 2;
}

// Prints the message to stderr and gives exit code 1, keeping 2 for usage errors.
int fail(const QString &message)
{
    std::cerr << message.toStdString() << std::endl;
    return 1;
}

// What a definition that is not run as a report is; empty for a report.
// A line of the menu and a group hold nothing to run; a document's form
// prints documents, which --print names.
QString notARun(const ReportDefinition &d)
{
    const QString named = QStringLiteral("Отчет %1 \"%2\"").arg(d.number).arg(d.title);
    if (d.isSeparator())
        return QStringLiteral("Отчет %1 - разделитель в меню \"Отчеты\", выполнять нечего").arg(d.number);
    if (d.kind == QLatin1String("GRU"))
        return named + QStringLiteral(" - группа меню \"Отчеты\": выполните один из ее отчетов (--list)");
    // Finds the document kind whose print key matches the definition's system key, so the hint
    // names the right --print kind; if none matches, the placeholder ВИД is shown, and when
    // several match, the last one found wins.
    if (d.kind == QLatin1String("DOC") && !d.systemKey.isEmpty()) {
        QString kind = QStringLiteral("ВИД");
        for (const kv::storage::DocKind k : kv::storage::kAllDocKinds)
            if (const PrintKind &p = kv::storage::docKindInfo(k); p.printKey == d.systemKey)
                kind = p.key;
        return named
            + QStringLiteral(" - печатная форма документа: печатайте ее с --print %1:КЛЮЧ --form %2")
                  .arg(kind)
                  .arg(d.number);
    }
    return QString();
}

// The own organisation: the settings record's, else the first one marked
// as own in the organisations table.
int ownOrganisation(kv::storage::TDMform &dm)
{
    // The stored number is used only when it is positive and the organisations table has a record
    // for it; otherwise the first organisation marked as own is used.
    const int stored = int(dm.settings().number(QStringLiteral("ORGSELF")));
    if (stored > 0 && dm.organisations().recordOf(stored) != 0)
        return stored;
    return dm.organisations().firstMarkedOwn();
}

// The record of one document to print: an order of the own organisation
// by its number (the latest of that number), a card by its code, a
// budget code by itself; 0 when there is none.
uint32_t recordOf(kv::storage::TDMform &dm, const QString &kind, const QString &key, int own)
{
    const QString k = key.trimmed();
    kv::dbf::Table t;
    // Budget codes are compared as trimmed text in a full table scan, and the first match is
    // returned.
    if (kind == QLatin1String("KBK")) {
        dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("KBK"), QStringLiteral("kbk1"), t);
        for (bool ok = t.first(); ok; ok = t.next())
            if (t.text(QStringLiteral("KBK")).trimmed() == k)
                return t.recNo();
        return 0;
    }
    bool numeric = false;
    const qint64 n = k.toLongLong(&numeric);
    // Order numbers and card codes must be positive integers; anything else counts as not found.
    if (!numeric || n <= 0)
        return 0;
    if (kind == QLatin1String("PP")) {
        dm.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("PP"), QStringLiteral("pp1"), t);
        // The range key is the organisation number right-justified to width 5 with spaces, e.g. 12
        // becomes "   12", so the scan only sees that organisation's orders; the loop keeps the
        // last record with the number that it meets.
        const QString org = QString::number(own).rightJustified(5, QLatin1Char(' '));
        t.setRange(org, org);
        uint32_t found = 0;
        for (bool ok = t.first(); ok; ok = t.next())
            if (t.integer(QStringLiteral("NUM")) == n)
                found = t.recNo();
        return found;
    }
    // PrintKinds::find has already checked the kind, so any kind other than KBK and PP that
    // reaches here opens the organisations table for ORG and the banks table otherwise, each with
    // its own index.
    dm.OpenApDBF(QStringLiteral("DBF"),
        kind == QLatin1String("ORG") ? QStringLiteral("SPR_ORG") : QStringLiteral("SPR_BANK"),
        kind == QLatin1String("ORG") ? QStringLiteral("org1") : QStringLiteral("bn1"), t);
    return kv::storage::SeekCode(t, n) ? t.recNo() : 0;
}

bool writeOutput(const QTextDocument &doc, const PageSetup &page, const QString &path, QString *error)
{
    // The suffix is lowercased, so "OUT.PDF" is handled like "out.pdf".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rvf") || suffix == QLatin1String("rtf"))
        return DocumentFile::save(
            path, suffix == QLatin1String("rvf") ? DocumentKind::Native : DocumentKind::Rtf, doc, error, page);
    if (suffix == QLatin1String("pdf"))
        return PdfExport::write(doc, page, path, error);
    if (suffix == QLatin1String("xlsx"))
        return XlsxExport::write(doc, path, error);
    if (suffix == QLatin1String("txt")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("Не могу создать файл ") + path;
            return false;
        }
        // Text output is always UTF-8 here; no other encoding can be chosen.
        f.write(PlainTextExport::text(doc).toUtf8());
        return true;
    }
    *error = QStringLiteral("Неизвестный вид файла: ") + path
        + QStringLiteral(" (нужен .rvf, .rtf, .pdf, .txt или .xlsx)");
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString root, title, out, print;
    // -1 means the option was not given; 0 is a valid report number or organisation code.
    int number = -1, org = -1, sort = -1, form = -1;
    bool list = false, descending = false, itogOnly = false;
    QDate from, to;
    std::map<QString, QString> params;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Options that take a value need a following argument; without one they fall through to
        // the usage branch.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--root") && hasValue)
            root = args[++i];
        else if (a == QLatin1String("--print") && hasValue)
            print = args[++i];
        else if (a == QLatin1String("--form") && hasValue)
            form = args[++i].toInt();
        else if (a == QLatin1String("--list"))
            list = true;
        else if (a == QLatin1String("--number") && hasValue)
            number = args[++i].toInt();
        else if (a == QLatin1String("--title") && hasValue)
            title = args[++i];
        else if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && hasValue) {
            const QString text = args[++i];
            // The text is checked before it is read, so a malformed date stops the run instead of
            // giving an invalid QDate.
            if (!kv::common::IsValidDateText(text))
                return fail(QStringLiteral("Дата задана неверно: ") + text);
            (a == QLatin1String("--from") ? from : to) = kv::common::ReadDateText(text);
        } else if (a == QLatin1String("--org") && hasValue)
            org = args[++i].toInt();
        else if (a == QLatin1String("--sort") && hasValue)
            sort = args[++i].toInt();
        else if (a == QLatin1String("--descending"))
            descending = true;
        else if (a == QLatin1String("--itog-only"))
            itogOnly = true;
        else if (a == QLatin1String("--param") && hasValue) {
            const QString pair = args[++i];
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return usage();
            // The name is trimmed and uppercased, while the value is kept exactly as given; for
            // example " year =5" stores YEAR → "5". An '=' at position 0 or a missing '=' is
            // rejected, and a repeated name overwrites the earlier value.
            params[pair.left(eq).trimmed().toUpper()] = pair.mid(eq + 1);
        } else if (!a.startsWith(QLatin1String("--")) && out.isEmpty())
            out = a;
        else
            return usage();
    }
    // --root is always required; apart from --list, a run needs OUT and one of --number, --title
    // or --print.
    if (root.isEmpty() || (!list && (out.isEmpty() || (number < 0 && title.isEmpty() && print.isEmpty()))))
        return usage();
    // The two dates must come as a pair; giving only one is an error.
    if (from.isValid() != to.isValid())
        return fail(QStringLiteral("Интервал задается двумя датами: --from и --to"));

    StderrHost host;
    try {
        // The data set is opened at the root, the session ties the host to it, and then all tables
        // are opened and the workstation is identified, before any report is looked up.
        kv::storage::TDMform dm(root);
        const kv::lang::WorkstationSession session(&dm, &host);
        dm.OpenAll();
        dm.IdComp();
        ReportDefinitions &defs = dm.reports();
        QTextStream stdOut(stdout);
        stdOut.setEncoding(QStringConverter::Utf8);
        if (list) {
            for (const ReportDefinition &d : defs.list())
                stdOut << d.number << '\t' << d.kind << '\t' << d.title << Qt::endl;
            return 0;
        }
        if (!print.isEmpty()) {
            const qsizetype colon = print.indexOf(QLatin1Char(':'));
            // If there is no colon, indexOf gives -1 and left() takes the whole string; the colon
            // <= 0 check then rejects both a missing colon and an empty kind.
            const QString kindKey = print.left(colon).trimmed().toUpper();
            if (colon <= 0 || !PrintKinds::find(kindKey))
                return usage();
            // --org overrides the own organisation; it decides which organisation's orders the PP
            // keys are searched in.
            const int own = org >= 0 ? org : ownOrganisation(dm);
            std::vector<uint32_t> records;
            // For example "PP:12,15" prints two orders; empty items are skipped, and a single key
            // that is not found fails the whole run.
            for (const QString &key : print.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const uint32_t r = recordOf(dm, kindKey, key, own);
                if (r == 0)
                    return fail(QStringLiteral("Не нахожу документ ") + kindKey + QLatin1Char(' ') + key.trimmed());
                records.push_back(r);
            }
            if (records.empty())
                return usage();
            uint32_t definition = 0;
            // Without --form, definition stays 0 and the printer gets no specific form; a --form
            // number with no definition is an error.
            if (form >= 0 && (definition = defs.findNumber(form)) == 0)
                return fail(QStringLiteral("Не нахожу отчет ") + QString::number(form));
            DocumentPrintOptions printOptions;
            printOptions.ownOrganisation = own;
            printOptions.host = session.host();
            DocumentPrint printer(dm);
            DocumentPrintResult printed = printer.print(kindKey, records, definition, printOptions);
            if (printed.status != DocumentPrintResult::Status::Done)
                return fail(printed.message.isEmpty() ? QStringLiteral("Печать отменена") : printed.message);
            QString error;
            if (!writeOutput(*printed.document, printed.page, out, &error))
                return fail(error);
            return 0;
        }
        // When both --number and --title are given, the number is used. The definition is read
        // before recNo is checked, and both are tested together.
        const uint32_t recNo = number >= 0 ? defs.findNumber(number) : defs.findTitle(title);
        const auto def = defs.read(recNo);
        if (!recNo || !def)
            return fail(QStringLiteral("Не нахожу отчет ")
                + (number >= 0 ? QString::number(number) : QLatin1Char('"') + title + QLatin1Char('"')));
        const QString notRun = notARun(*def);
        // Separators, menu groups and document forms are refused with a hint instead of being run.
        if (!notRun.isEmpty())
            return fail(notRun);
        const int own = org >= 0 ? org : ownOrganisation(dm);
        ReportRun run(dm, *def);
        ReportRunOptions options;
        options.ownOrganisation = own;
        options.host = session.host();
        options.from = from;
        options.to = to;
        options.sortIndex = sort;
        options.descending = descending;
        options.itogOnly = itogOnly;
        options.parameters = params;
        // Warnings from the run go to stderr and do not stop it.
        options.warning = [](const QString &w) { std::cerr << w.toStdString() << std::endl; };
        ReportRunResult result = run.run(options);
        if (result.status != ReportRunResult::Status::Done)
            return fail(result.message.isEmpty() ? QStringLiteral("Отчет не выполнен") : result.message);
        QString error;
        // The page setup for the output comes from the definition's look.
        if (!writeOutput(*result.document, DocumentPrint::pageOf(def->look), out, &error))
            return fail(error);
        return 0;
    } catch (const kv::storage::MissingTableError &e) {
        return fail(e.message());
    } catch (const kv::dbf::DbfError &e) {
        return fail(e.message());
    }
}
