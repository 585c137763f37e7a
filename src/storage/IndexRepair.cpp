/*
 * Rebuilds a table's structural index. repair takes the table exclusively, deletes its old .mdx
 * and .cdx files and creates every tag the catalogue lists for it, reporting progress to the data
 * module's listener. It then reopens the table shared with the requested tag. repairList gives the
 * tables the repair window offers, and repairTables runs repair over a chosen list with the data
 * module's tables closed around it. description supplies the words of the progress caption.
 */
#include "IndexRepair.h"

#include "DataModuleListener.h"
#include "DbfError.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "TableCatalog.h"

#include <QFile>
#include <QFileInfo>

namespace kv::storage {

using kv::dbf::Table;

QString IndexRepair::description(const QString &table)
{
    // Keys are upper-case table names; a table that is not listed gets an empty description.
    static const std::vector<std::pair<const char *, const char *>> descriptions = {
        {"PP", "платежные поручения"},
        {"MASSOT", "отчеты"},
        {"SPRONE", "единый справочник"},
        {"STRUC", "структуры"},
        {"FORMS", "формы"},
        {"IDCOMP", "файла компьютеров в сети"},
        {"SELECT", "фильтры"},
        {"VB", "выписки банка"},
        {"SO", "счет на оплату"},
        {"SF", "счет-фактура"},
        {"AKT", "акты выполненных работ"},
        {"DR", "журнал доходов-расходов"},
        {"KASSA", "кассовые документы"},
        {"AO", "авансовые отчеты"},
    };
    // The match ignores letter case, so 'pp' and 'PP' both give the payment-order words.
    const QString upper = table.toUpper();
    for (const auto &[name, text] : descriptions)
        if (upper == QLatin1String(name))
            return QString::fromUtf8(text);
    return QString();
}

void IndexRepair::repair(const QString &dir, const QString &name, Table &table, const QString &tag)
{
    const QString dbf = dm_.tablePath(dir, name);
    if (!QFileInfo::exists(dbf))
        throw MissingTableError(name);
    table.close();

    // Exclusive use first: the old index is deleted only once nobody else
    // can be reading it.
    table.open(dbf, Table::Mode::Exclusive);
    // The error is held rather than left to propagate, so the table is closed before it is
    // rethrown; on failure the table stays closed and is not reopened shared.
    std::exception_ptr failure;
    try {
        table.setOemTranslation(true);
        for (const char *ext : {".mdx", ".cdx"}) {
            const QString old = dm_.tablePath(dir, name, QString::fromLatin1(ext));
            if (QFileInfo::exists(old))
                QFile::remove(old);
        }
        table.closeIndex();
        table.setCodePageMark(0x26);

        const std::vector<TagDef> &tags = TableCatalog::tags(name);
        DataModuleListener &ui = dm_.listener();
        // The range is 100 steps per tag. With three tags the total is 300, and 40% through the
        // second tag reports 140. An unlisted table such as SPR_ORG gets the caption
        // 'Восстановление' alone, because trimming removes the blank left by the empty
        // description.
        ui.repairStarted(
            name, (QStringLiteral("Восстановление ") + description(name)).trimmed(), int(tags.size()) * 100);
        int base = 0;
        for (const TagDef &t : tags) {
            table.createTag(
                t.name, t.expression, QString(), false, [&](int percent) { ui.repairProgress(base + percent); });
            base += 100;
            ui.repairProgress(base);
        }
        ui.repairFinished();
    } catch (...) {
        failure = std::current_exception();
    }
    table.close();
    if (failure) {
        // repairFinished is sent here as well, so the listener is told the repair ended even when
        // building a tag fails.
        dm_.listener().repairFinished();
        std::rethrow_exception(failure);
    }

    // Reopening in shared mode lets other handles and workstations use the table again; the index
    // is opened only when a tag is asked for.
    table.open(dbf, Table::Mode::Shared);
    table.setOemTranslation(true);
    if (!tag.isEmpty()) {
        table.openIndex();
        table.setOrder(tag);
    }
}

std::vector<InfoFiles> IndexRepair::repairList(TDMform &dm)
{
    return {
        {QStringLiteral("PP"), QStringLiteral("pp1"), QStringLiteral("Журнал платежных поручений"), &dm.TablePp},
        {QStringLiteral("SPR_ORG"), QStringLiteral("org1"), QStringLiteral("Справочник организаций"), &dm.TableOrg},
        {QStringLiteral("SPR_BANK"), QStringLiteral("bn1"), QStringLiteral("Справочник банков"), &dm.TableBank},
        {QStringLiteral("KBK"), QStringLiteral("kbk1"), QStringLiteral("Справочник КБК"), &dm.TableKbk},
        {QStringLiteral("SPRONE"), QStringLiteral("ONE_1"), QStringLiteral("Файл единый справочник"), &dm.TableOne},
        {QStringLiteral("SELECT"), QStringLiteral("Sel1"), QStringLiteral("Файл фильтры"), &dm.TableSelect},
        {QStringLiteral("STRUC"), QStringLiteral("SRC_1"), QStringLiteral("Файл структуры"), &dm.TableSRC},
        {QStringLiteral("MASSOT"), QStringLiteral("ot1"), QStringLiteral("Файл отчетов"), &dm.TableOt},
        {QStringLiteral("PS"), QStringLiteral("PS1"), QStringLiteral("Параметры отчетов"), &dm.TablePS},
        {QStringLiteral("INFO"), QStringLiteral("Inf1"), QStringLiteral("Произвольная информация"), &dm.TableInfo},
    };
}

void IndexRepair::repairTables(const std::vector<InfoFiles> &files)
{
    dm_.CloseAll();
    for (const InfoFiles &f : files) {
        // CloseAll leaves some listed tables open (KBK, PS and INFO among them), so each one is
        // closed again before repair opens it exclusively.
        f.table->close();
        repair(QStringLiteral("DBF"), f.name, *f.table, f.tag);
    }
    // OpenAll reopens its nine tables; listed tables outside it, such as KBK, PS and INFO, stay as
    // repair left them: open, shared, with their tag.
    dm_.OpenAll();
}

} // namespace kv::storage
