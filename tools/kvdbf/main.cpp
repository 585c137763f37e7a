// kvdbf: creates, fills, indexes, dumps and checks FoxPro tables, for
// administrators and tests.
#include "CodePage.h"
#include "CsvReader.h"
#include "DbfError.h"
#include "EngineSettings.h"
#include "MkRoot.h"
#include "Table.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

using namespace kv::dbf;

namespace {

void out(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void err(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int usage()
{
    err(QStringLiteral(
        "Использование:\n"
        "  kvdbf create T.dbf ИМЯ:ТИП[:ДЛИНА[:ДЕС]] ...   создать таблицу FoxPro (C N D L M)\n"
        "  kvdbf append T.dbf ФАЙЛ.csv [--bulk]            добавить строки CSV (UTF-8, заголовок - имена полей);\n"
        "                                                  --bulk: монопольно, теги перестраиваются в конце\n"
        "  kvdbf index T.dbf [-]ТЕГ=ВЫРАЖЕНИЕ ...          построить теги структурного индекса (- по убыванию)\n"
        "  kvdbf reindex T.dbf                             перестроить все теги индекса\n"
        "  kvdbf tags T.dbf                                перечислить теги индекса\n"
        "  kvdbf dump T.dbf [--tag ТЕГ]                    вывести структуру и записи\n"
        "  kvdbf check T.dbf [--password П] [--repair]     проверить таблицу, мемо и индекс (--repair: исправить)\n"
        "  kvdbf mkroot КАТАЛОГ [--data КАТАЛОГ_ДАННЫХ]    создать корень данных из поставляемого набора"));
    return 2;
}

QString escapeText(const QString &text)
{
    QString outText;
    outText.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            outText += QStringLiteral("\\\\");
            break;
        case '\n':
            outText += QStringLiteral("\\n");
            break;
        case '\r':
            outText += QStringLiteral("\\r");
            break;
        case '\t':
            outText += QStringLiteral("\\t");
            break;
        default:
            outText += c;
        }
    }
    return outText;
}

std::vector<FieldDef> parseFields(const QStringList &texts)
{
    std::vector<FieldDef> fields;
    for (const QString &text : texts) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() < 2 || parts[1].size() != 1)
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Неверное описание поля \"%1\"").arg(text));
        FieldDef f;
        f.name = parts[0].toUpper().toLatin1().toStdString();
        f.type = parts[1].toUpper().at(0).toLatin1();
        bool ok = true;
        f.width = parts.size() > 2 ? parts[2].toInt(&ok) : 0;
        if (parts.size() > 3 && ok)
            f.decimals = parts[3].toInt(&ok);
        if (!ok)
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Неверная длина в описании поля \"%1\"").arg(text));
        fields.push_back(f);
    }
    return fields;
}

int cmdCreate(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    Table::create(args[0], parseFields(args.mid(1)));
    return 0;
}

// Rows are appended as a workstation appends them: the table opened shared,
// each row under the change lock with the index kept up to date, so several
// appends and the program's own users may work at once. With --bulk the
// table is held exclusively, the rows go in one batch and the tags are
// rebuilt once at the end: far faster for large loads.
int cmdAppend(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool bulk = args.removeAll(QStringLiteral("--bulk")) > 0;
    if (args.size() != 2)
        return usage();
    std::ifstream in(args[1].toLocal8Bit().toStdString(), std::ios::binary);
    if (!in)
        throw DbfError(DbfError::Kind::Io, QStringLiteral("Не могу открыть файл %1").arg(args[1]));
    CsvReader csv(in);
    QStringList header;
    if (!csv.next(header))
        return 0;
    if (!header.isEmpty() && header[0].startsWith(QChar(0xFEFF)))
        header[0].remove(0, 1);
    Table table;
    table.open(args[0], bulk ? Table::Mode::Exclusive : Table::Mode::Shared);
    try {
        table.openIndex();
    } catch (const DbfError &e) {
        // No index yet: nothing to maintain. A damaged one is not written over.
        if (e.kind() != DbfError::Kind::IndexCorrupt || !e.message().startsWith(QStringLiteral("Не найден")))
            throw;
    }
    std::vector<int> columns;
    for (const QString &name : header) {
        const int index = table.fieldIndex(name);
        if (index < 0)
            throw DbfError(
                DbfError::Kind::Usage, QStringLiteral("В таблице %1 нет поля %2").arg(args[0], name.trimmed()));
        columns.push_back(index);
    }
    QStringList row;
    int count = 0;
    // Shared: the change lock is taken for a group of rows at a time, so
    // others wait a moment at most and the index pages are written once a group.
    constexpr int kRowsPerLock = 500;
    if (bulk)
        table.beginBulkAppend();
    else
        table.beginBatch();
    try {
        while (csv.next(row)) {
            if (!bulk && count > 0 && count % kRowsPerLock == 0) {
                table.endBatch();
                table.beginBatch();
            }
            if (row.size() == 1 && row[0].isEmpty())
                continue;
            if (row.size() != int(columns.size()))
                throw DbfError(DbfError::Kind::Usage,
                    QStringLiteral("Строка %1 файла %2: %3 значений вместо %4")
                        .arg(csv.line())
                        .arg(args[1])
                        .arg(row.size())
                        .arg(columns.size()));
            table.append();
            for (size_t i = 0; i < columns.size(); ++i)
                table.setValue(columns[i], row[int(i)]);
            table.post();
            ++count;
        }
    } catch (...) {
        table.cancel();
        if (bulk)
            table.endBulkAppend();
        else
            table.endBatch();
        throw;
    }
    if (bulk)
        table.endBulkAppend();
    else
        table.endBatch();
    table.close();
    err(QStringLiteral("Добавлено записей: %1").arg(count));
    return 0;
}

int cmdIndex(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    Table table;
    table.open(args[0], Table::Mode::Exclusive);
    try {
        table.openIndex();
    } catch (const DbfError &) {
        // No index yet, or a damaged one: new tags start a fresh file.
    }
    for (const QString &definition : args.mid(1)) {
        const int eq = definition.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw DbfError(DbfError::Kind::Usage, QStringLiteral("Неверное описание тега \"%1\"").arg(definition));
        QString name = definition.left(eq).trimmed();
        const bool descending = name.startsWith(QLatin1Char('-'));
        if (descending)
            name.remove(0, 1);
        table.createTag(name, definition.mid(eq + 1), QString(), descending);
    }
    return 0;
}

int cmdReindex(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    Table table;
    table.open(args[0], Table::Mode::Exclusive);
    try {
        table.openIndex();
    } catch (const DbfError &e) {
        if (e.kind() != DbfError::Kind::IndexCorrupt || !table.hasIndexFile())
            throw;
        // The index no longer opens: its tags are built anew from the
        // definitions that survive in it.
        err(QStringLiteral("%1\n").arg(e.message()));
        for (const QString &done : table.rebuildDamagedIndex())
            out(done + QLatin1Char('\n'));
        return 0;
    }
    table.reindex();
    return 0;
}

int cmdTags(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    Table table;
    table.open(args[0], Table::Mode::Shared);
    table.openIndex();
    for (const QString &name : table.tagNames())
        out(QStringLiteral("%1\t%2%3\n")
                .arg(name, table.tagExpression(name),
                    table.tagDescending(name) ? QStringLiteral("\tDESCENDING") : QString()));
    return 0;
}

int cmdDump(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    QString tag;
    if (args.size() == 3 && args[1] == QLatin1String("--tag"))
        tag = args[2];
    else if (args.size() != 1)
        return usage();
    EngineSettings::instance().deletedHidden = false;
    Table table;
    table.open(args[0], Table::Mode::Shared);
    // Every field as the header declares it, by position: names may repeat
    // or lie outside ASCII.
    for (int i = 0; i < table.fieldCount(); ++i) {
        const FieldDef &f = table.layout().field(i);
        out(QStringLiteral("# %1 %2 %3 %4\n")
                .arg(table.fieldName(i), QChar::fromLatin1(f.type))
                .arg(f.width)
                .arg(f.decimals));
    }
    if (!tag.isEmpty() && table.openIndexForReading())
        table.setOrder(tag);
    for (const QString &warning : table.warnings())
        err(QStringLiteral("Предупреждение: %1").arg(warning));
    table.setFastRead(true);
    for (bool ok = table.first(); ok; ok = table.next()) {
        QString line = QString::number(table.recNo()) + QLatin1Char('\t')
            + (table.isDeleted() ? QStringLiteral("*") : QString());
        for (int i = 0; i < table.fieldCount(); ++i)
            line += QLatin1Char('\t') + escapeText(table.text(i));
        out(line + QLatin1Char('\n'));
    }
    return 0;
}

int cmdCheck(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool repair = args.removeAll(QStringLiteral("--repair")) > 0;
    if (args.size() != 1 && !(args.size() == 3 && args[1] == QLatin1String("--password")))
        return usage();
    EngineSettings::instance().deletedHidden = false;
    Table table;
    if (args.size() == 3)
        table.setPassword(args[2]);
    // A plain check changes nothing; a repair opens for writing, which by
    // itself undoes what a writer that died half-way left behind.
    table.setReadOnly(!repair);
    table.open(args[0], Table::Mode::Shared);
    QStringList faults;
    try {
        table.openIndex();
    } catch (const DbfError &e) {
        if (e.kind() != DbfError::Kind::IndexCorrupt || table.hasIndexFile()) {
            if (!repair || e.kind() != DbfError::Kind::IndexCorrupt)
                faults << e.message();
            else {
                // An index that no longer opens is built anew from the tag
                // definitions that survive in it; that needs the table alone.
                out(QStringLiteral("%1\n").arg(e.message()));
                table.close();
                table.open(args[0], Table::Mode::Exclusive);
                for (const QString &done : table.rebuildDamagedIndex())
                    out(QStringLiteral("Исправлено: %1\n").arg(done));
            }
        }
    }
    if (repair && faults.isEmpty()) {
        for (const QString &done : table.repair())
            out(QStringLiteral("Исправлено: %1\n").arg(done));
    }
    faults << table.check();
    for (const QString &fault : faults)
        out(fault + QLatin1Char('\n'));
    // Departures that other readers accept are no faults: the table reads.
    for (const QString &warning : table.warnings())
        out(QStringLiteral("Предупреждение: %1\n").arg(warning));
    if (faults.isEmpty())
        out(QStringLiteral("Ошибок не найдено: %1 записей, тегов %2\n").arg(table.recordCount()).arg(table.tagCount()));
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const std::map<std::string, std::function<int(const QStringList &)>> commands = {
        {"create", cmdCreate},
        {"append", cmdAppend},
        {"index", cmdIndex},
        {"reindex", cmdReindex},
        {"tags", cmdTags},
        {"dump", cmdDump},
        {"check", cmdCheck},
        {"mkroot", kvdbf::mkroot},
    };
    const auto command = commands.find(argv[1]);
    if (command == commands.end())
        return usage();
    try {
        return command->second(args);
    } catch (const DbfError &e) {
        err(e.message());
        return 1;
    }
}
