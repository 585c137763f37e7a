/*
 * Builds a new data root from a data set directory. mkroot reads the arguments, refuses a root
 * that already holds a DBF directory and checks that each file in tables belongs to a catalogue
 * table. It then creates the catalogue's directories, builds each table's .dbf from a built-in
 * structure or a .fields file, fills it from an optional CSV, adds its tags, and copies Sablon,
 * Help and Ico. Each directory and file it creates is recorded in a Created object, whose
 * destructor removes them unless keep() ran after success. Faults travel as DbfError, most of them
 * of kind Usage from fail(), and are reported once in mkroot.
 */
#include "MkRoot.h"

#include "CodePage.h"
#include "CsvReader.h"
#include "DbfError.h"
#include "RootConfig.h"
#include "Table.h"
#include "TableCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <fstream>

#ifndef KV_DATA_DIR
// Used only when the build defines no other path; being relative, it resolves against the current
// directory.
#define KV_DATA_DIR "data"
#endif

using kv::dbf::CodePage;
using kv::dbf::DbfError;
using kv::dbf::FieldDef;
using kv::dbf::Table;
using kv::storage::TableCatalog;

namespace kvdbf {

namespace {

// The delivered data set: beside an installed program in
// share/kamvel/data, else the one of the source tree it was built from.
QString defaultDataDir()
{
    // /proc/self/exe names the running executable on Linux; where it is absent the path comes back
    // empty and the installed lookup is skipped. Example: /opt/k/bin/kvdbf gives
    // /opt/k/share/kamvel/data, which is used only if it holds a tables directory.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty()) {
        const QString installed
            = QDir(QFileInfo(exe).absolutePath()).absoluteFilePath(QStringLiteral("../share/kamvel/data"));
        if (QFileInfo(installed + QStringLiteral("/tables")).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(KV_DATA_DIR);
}

void say(const QString &text)
{
    // The text is written to stderr as UTF-8 bytes with a newline added, whatever the locale.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

[[noreturn]] void fail(const QString &message)
{
    // [[noreturn]] lets callers use fail() like a throw statement.
    throw DbfError(DbfError::Kind::Usage, message);
}

// Everything the command created, removed again when the build fails, so
// that a second run starts from a clean place. Only paths that did not
// exist before are ever recorded.
class Created {
public:
    // Directories and files alike are recorded, in the order they were made.
    void add(const QString &path) { paths_ << path; }
    // Called once the whole build has succeeded: with the list empty, the destructor removes
    // nothing.
    void keep() { paths_.clear(); }
    ~Created()
    {
        // Reverse order removes files before the directories that hold them. A recorded directory
        // goes with all it holds, including files never recorded.
        for (auto it = paths_.crbegin(); it != paths_.crend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir(*it).removeRecursively();
            else
                QFile::remove(*it);
        }
    }

private:
    QStringList paths_;
};

void makeDir(const QString &path, Created &created)
{
    // An existing directory is neither touched nor recorded, so cleanup never removes what was
    // there before.
    if (QFileInfo(path).isDir())
        return;
    // A plain file standing at the path is a fault rather than something to replace.
    if (QFileInfo::exists(path))
        fail(QStringLiteral("%1 существует, но не является каталогом").arg(path));
    if (!QDir().mkpath(path))
        fail(QStringLiteral("Не могу создать каталог %1").arg(path));
    created.add(path);
}

// The DBF directory of a root, found without regard to letter case.
QString existingDbfDir(const QString &root)
{
    // Case-insensitive, so "dbf" or "Dbf" counts as well; the result is empty when there is none.
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0)
            return QDir(root).filePath(entry);
    return QString();
}

// A text the stored code page cannot hold: the first character it lacks.
QChar firstMissingChar(const CodePage &cp, const QString &text)
{
    // encodeChar yields '?' for a character the code page lacks. A literal '?' in the text is
    // passed over, since it also encodes to '?'. A null QChar means every character fits.
    for (QChar c : text)
        if (c != QLatin1Char('?') && cp.encodeChar(c) == '?')
            return c;
    return QChar();
}

QString describeChar(QChar c)
{
    // Example: 'Ж' gives "Ж" (U+0416), the code unit in upper-case hex padded to four digits.
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(c)
        .arg(QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper());
}

bool isLogicalText(const QString &value)
{
    // After trimming and upper-casing, " t " passes, and so does an empty value; "1" or "true"
    // fails.
    static const QStringList accepted
        = {QString(), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("Y"), QStringLiteral("N")};
    return accepted.contains(value.trimmed().toUpper());
}

// Appends the rows of a UTF-8 CSV whose header names fields of the table.
// Texts must fit their field and the stored code page; memo line breaks
// are stored as CR LF. Returns the number of records appended.
int appendCsv(Table &table, const QString &csvPath)
{
    // Binary mode hands CR bytes to CsvReader, which strips them at line ends itself.
    std::ifstream in(QFile::encodeName(csvPath).toStdString(), std::ios::binary);
    if (!in)
        fail(QStringLiteral("Не могу открыть файл %1").arg(csvPath));
    CsvReader csv(in);
    QStringList header;
    // An empty file appends nothing and is no error.
    if (!csv.next(header))
        return 0;
    // A UTF-8 byte order mark arrives as U+FEFF before the first name. Without removing it, that
    // name would match no field.
    if (!header.isEmpty() && header[0].startsWith(QChar(0xFEFF)))
        header[0].remove(0, 1);

    std::vector<int> columns;
    QSet<int> seen;
    for (const QString &name : header) {
        // columns maps each CSV position to a field index. A name given twice is rejected, since
        // the second value would overwrite the first.
        const int index = table.fieldIndex(name.trimmed());
        if (index < 0)
            fail(QStringLiteral("Файл %1: в таблице нет поля %2").arg(csvPath, name.trimmed()));
        if (seen.contains(index))
            fail(QStringLiteral("Файл %1: поле %2 названо в заголовке дважды").arg(csvPath, name.trimmed()));
        seen.insert(index);
        columns.push_back(index);
    }

    // Each text is checked against the stored code page before it is set, so a character the page
    // lacks is reported with its row and field.
    const CodePage &cp = table.storedCodePage();
    QStringList row;
    int count = 0;
    while (csv.next(row)) {
        // A blank line reads as one empty field and is skipped. csv.line() is read after the row,
        // so it names the line on which the row ended.
        if (row.size() == 1 && row[0].isEmpty())
            continue;
        const QString where = QStringLiteral("Файл %1, строка %2").arg(csvPath).arg(csv.line());
        if (row.size() != int(columns.size()))
            fail(QStringLiteral("%1: %2 значений вместо %3").arg(where).arg(row.size()).arg(columns.size()));
        // Fields missing from the header keep whatever append() gives them.
        table.append();
        for (size_t i = 0; i < columns.size(); ++i) {
            const FieldDef &field = table.layout().field(columns[i]);
            const QString fieldName = QString::fromLatin1(field.name);
            QString value = row[int(i)];
            if (field.type == 'C' || field.type == 'M') {
                const QChar missing = firstMissingChar(cp, value);
                if (!missing.isNull())
                    fail(QStringLiteral("%1, поле %2: символа %3 нет в кодовой странице 866")
                             .arg(where, fieldName, describeChar(missing)));
            }
            // value.size() counts UTF-16 code units: a ten-letter text fits C10 and fails C9.
            if (field.type == 'C' && value.size() > field.width)
                fail(QStringLiteral("%1, поле %2: текст длиной %3 не помещается в поле C%4")
                         .arg(where, fieldName)
                         .arg(value.size())
                         .arg(field.width));
            if (field.type == 'M') {
                // CR LF is first folded to LF so existing pairs are not doubled. Example:
                // "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
                value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            }
            if (field.type == 'L' && !isLogicalText(value))
                fail(QStringLiteral("%1, поле %2: логическое значение \"%3\" (ожидается T или F)")
                         .arg(where, fieldName, value));
            // A fault from the table layer is thrown again with the file, line and field put in
            // front.
            try {
                table.setValue(columns[i], value);
            } catch (const DbfError &e) {
                fail(QStringLiteral("%1, поле %2: %3").arg(where, fieldName, e.message()));
            }
        }
        table.post();
        ++count;
    }
    return count;
}

void copyTree(const QString &from, const QString &to, Created &created)
{
    // A missing source directory is skipped without a word, so each of the three trees is
    // optional.
    if (!QFileInfo(from).isDir())
        return;
    // Hidden entries are copied too; only .gitkeep placeholders are left out.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.fileName() == QLatin1String(".gitkeep"))
            continue;
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (info.isDir()) {
            makeDir(target, created);
            continue;
        }
        // The parent is made as well, in case a file comes up before its directory entry.
        makeDir(QFileInfo(target).path(), created);
        // An existing file is never overwritten; only files copied here are recorded for removal.
        if (QFileInfo::exists(target))
            fail(QStringLiteral("Файл %1 уже существует: не перезаписываю").arg(target));
        if (!QFile::copy(source, target))
            fail(QStringLiteral("Не могу скопировать %1 в %2").arg(source, target));
        created.add(target);
    }
}

// Every file of data/tables must belong to a table of the catalogue: a
// misspelt name would otherwise be skipped without a word.
void checkTableFiles(const QString &tablesDir)
{
    // Only a lower-case .fields or .csv suffix on the exact name of a catalogue table passes.
    // Example: USERS.csv passes, while USRES.csv and USERS.txt fail. A .fields file for a table
    // with a built-in structure passes here but is rejected in buildTable.
    const QStringList files = QDir(tablesDir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        const QFileInfo info(file);
        const QString suffix = info.suffix();
        const bool known = (suffix == QLatin1String("fields") || suffix == QLatin1String("csv"))
            && TableCatalog::tables().contains(info.completeBaseName());
        if (!known)
            fail(
                QStringLiteral("Файл %1 не относится ни к одной таблице каталога").arg(QDir(tablesDir).filePath(file)));
    }
}

void buildTable(const QString &name, const QString &tablesDir, const QString &dbfDir, const QString &root)
{
    const QString fieldsPath = QDir(tablesDir).filePath(name + QStringLiteral(".fields"));
    const QString csvPath = QDir(tablesDir).filePath(name + QStringLiteral(".csv"));
    std::vector<FieldDef> fields;
    // With a built-in structure, a .fields file is refused, so that two descriptions cannot
    // disagree; otherwise the .fields file is required.
    if (TableCatalog::hasBuiltInStructure(name)) {
        if (QFileInfo::exists(fieldsPath))
            fail(QStringLiteral("Структура таблицы %1 встроена в программу: файл %2 лишний").arg(name, fieldsPath));
        fields = TableCatalog::toFieldDefs(TableCatalog::structure(name));
    } else {
        if (!QFileInfo::exists(fieldsPath))
            fail(QStringLiteral("Нет описания полей таблицы %1: %2").arg(name, fieldsPath));
        fields = readFieldsFile(fieldsPath);
    }

    const QString dbfPath = QDir(dbfDir).filePath(name + QStringLiteral(".dbf"));
    Table::create(dbfPath, fields);
    Table table;
    table.open(dbfPath, Table::Mode::Exclusive);
    table.setOemTranslation(true);
    // The USERS table is protected with the root's configured password before any record goes in.
    if (name == QLatin1String("USERS"))
        table.protect(kv::storage::RootConfig(root).usersTablePassword());
    int records = 0;
    if (QFileInfo::exists(csvPath)) {
        // All rows go in one batch. On any failure the pending record is cancelled and the batch
        // closed before rethrowing, so the fault reaches mkroot and Created can clean up.
        table.beginBatch();
        try {
            records = appendCsv(table, csvPath);
        } catch (...) {
            table.cancel();
            table.endBatch();
            throw;
        }
        table.endBatch();
    }
    // Tags are created after the records, so they are built over the full data.
    for (const kv::storage::TagDef &tag : TableCatalog::tags(name))
        table.createTag(tag.name, tag.expression);
    // Read before close(), which ends access to the table.
    const int tags = table.tagCount();
    table.close();
    say(QStringLiteral("%1: записей %2, тегов %3").arg(name).arg(records).arg(tags));
}

} // namespace

std::vector<FieldDef> readFieldsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("Не могу открыть файл %1").arg(path));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    std::vector<FieldDef> fields;
    QSet<QString> names;
    int lineNo = 0;
    while (!in.atEnd()) {
        // Fields are split on spaces only, so a tab does not separate them.
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("Файл %1, строка %2").arg(path).arg(lineNo);
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 3 || parts.size() > 4)
            fail(QStringLiteral("%1: ожидается \"ИМЯ ТИП ДЛИНА [ДЕС]\"").arg(where));
        const QString name = parts[0].toUpper();
        // The name is upper-cased first, so "Sum" and "SUM" clash as duplicates. It needs an ASCII
        // letter first and at most ten ASCII letters, digits or underscores: "1ST" and "NAME-2"
        // fail.
        bool validName = !name.isEmpty() && name.size() <= 10 && name.at(0).isLetter();
        for (QChar c : name)
            validName = validName && c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
        if (!validName)
            fail(QStringLiteral("%1: недопустимое имя поля \"%2\"").arg(where, parts[0]));
        if (names.contains(name))
            fail(QStringLiteral("%1: поле %2 описано дважды").arg(where, name));
        names.insert(name);

        const QString type = parts[1].toUpper();
        if (type.size() != 1 || !QStringLiteral("CNDLM").contains(type))
            fail(QStringLiteral("%1: тип поля \"%2\" (ожидается C, N, D, L или M)").arg(where, parts[1]));
        bool ok = true;
        const int width = parts[2].toInt(&ok);
        // Decimals are parsed only when the width parsed and a fourth part exists; otherwise they
        // are 0. A bad width leaves ok false, which fails just below.
        const int decimals = ok && parts.size() == 4 ? parts[3].toInt(&ok) : 0;
        if (!ok)
            fail(QStringLiteral("%1: длина и число десятичных знаков - целые числа").arg(where));

        const char t = type.at(0).toLatin1();
        // C takes a width of 1–254, D 8, L 1 and M 10, each without decimals. N takes 1–20, and
        // nonzero decimals may not exceed width−2: "N 5 2" fits, "N 3 2" does not.
        const bool fits = (t == 'C' && width >= 1 && width <= 254 && decimals == 0)
            || (t == 'N' && width >= 1 && width <= 20 && decimals >= 0 && (decimals == 0 || decimals <= width - 2))
            || (t == 'D' && width == 8 && decimals == 0) || (t == 'L' && width == 1 && decimals == 0)
            || (t == 'M' && width == 10 && decimals == 0);
        if (!fits)
            fail(QStringLiteral("%1: недопустимые длина %2 и десятичные %3 для типа %4")
                     .arg(where)
                     .arg(width)
                     .arg(decimals)
                     .arg(type));
        fields.push_back(FieldDef {name.toStdString(), t, width, decimals, 0});
    }
    // A file of only comments or blank lines is a fault.
    if (fields.empty())
        fail(QStringLiteral("Файл %1 не описывает ни одного поля").arg(path));
    return fields;
}

int mkroot(const QStringList &args)
{
    QString data = defaultDataDir();
    QStringList positional;
    bool badOption = false;
    // A value-less "--data" at the end starts with "--" and so counts as a bad option.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            data = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            badOption = true;
        else
            positional << args[i];
    }
    // Exactly one positional argument is required: "mkroot a b" prints usage and returns 2.
    QString root = positional.size() == 1 ? positional[0] : QString();
    if (root.isEmpty() || badOption) {
        say(QStringLiteral("Использование: kvdbf mkroot КАТАЛОГ [--data КАТАЛОГ_ДАННЫХ]"));
        return 2;
    }
    // An absolute path makes the messages name the full location.
    root = QDir(root).absolutePath();
    const QString tablesDir = QDir(data).filePath(QStringLiteral("tables"));

    // Checked before anything is created, so a refused run leaves the directory untouched.
    const QString dbfExisting = existingDbfDir(root);
    if (!dbfExisting.isEmpty()) {
        say(QStringLiteral("В каталоге %1 уже есть данные (%2). Корень данных не создается: существующие "
                           "таблицы не перезаписываются.")
                .arg(root, dbfExisting));
        return 1;
    }
    if (!QFileInfo(tablesDir).isDir()) {
        say(QStringLiteral("Нет каталога таблиц набора данных: %1").arg(tablesDir));
        return 1;
    }

    Created created;
    try {
        // File names are checked before the first directory is made. Tables are built next, and
        // the trees are copied last.
        checkTableFiles(tablesDir);
        makeDir(root, created);
        for (const QString &dir : TableCatalog::directories())
            makeDir(QDir(root).filePath(dir), created);
        const QString dbfDir = QDir(root).filePath(QStringLiteral("DBF"));
        for (const QString &name : TableCatalog::tables())
            buildTable(name, tablesDir, dbfDir, root);
        for (const QString &dir : {QStringLiteral("Sablon"), QStringLiteral("Help"), QStringLiteral("Ico")})
            copyTree(QDir(data).filePath(dir), QDir(root).filePath(dir), created);
    } catch (const DbfError &e) {
        say(e.message());
        say(QStringLiteral("Корень данных %1 не создан.").arg(root));
        return 1;
    }
    // Reached only when every step succeeded; any return before this point lets Created remove
    // what was made.
    created.keep();
    say(QStringLiteral("Корень данных создан: %1").arg(root));
    return 0;
}

} // namespace kvdbf
