/*
 * Runs the start-up checks of a data root in a fixed order. First the working directories are
 * made, and interrupted structure upgrades and archive restores are finished. Then the settings
 * table is upgraded and given its first record. After that, each table is opened once through the
 * data module (which rebuilds a failing index), optionally upgraded, and closed again. The
 * progress text and done callbacks are optional hooks the caller sets before run.
 */
#include "StartupCheck.h"

#include "ArchiveRestore.h"
#include "DataModuleListener.h"
#include "DbfError.h"
#include "PathCase.h"
#include "StructureUpgrade.h"
#include "TDMform.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace kv::storage {

using kv::dbf::DbfError;
using kv::dbf::Table;

namespace {
const QString kDbf = QStringLiteral("DBF");
}

QString StartupCheck::defaultOrganisationName()
{
    return QStringLiteral("ООО \"Рога и копыта\"");
}

void StartupCheck::say(const QString &text)
{
    // Either hook may be unset; an unset one is simply skipped.
    if (progress_)
        progress_(text);
}

void StartupCheck::checkSettings()
{
    Table &set = dm_.TableSet;
    dm_.OpenApDBF(kDbf, QStringLiteral("ZSETUP"), QString(), set);
    // Checked before the upgrade, so the code can tell whether the upgrade has just added BANKNP
    // and its flags need turning on.
    const bool hadBankNp = set.fieldIndex(QStringLiteral("BANKNP")) >= 0;
    StructureUpgrade(dm_).upgrade(QStringLiteral("ZSETUP"), set, QString());
    if (set.recordCount() > 0)
        set.first();
    // BANKNP and SHORTNP are set to true on the first record only when the upgrade created BANKNP;
    // a table that already had the field keeps its stored values.
    if (!hadBankNp && set.recordCount() > 0 && set.fieldIndex(QStringLiteral("BANKNP")) >= 0) {
        dm_.ReplaceFi(set, QStringLiteral("BANKNP"), true);
        dm_.ReplaceFi(set, QStringLiteral("SHORTNP"), true);
    }
    if (set.recordCount() == 0) {
        set.append();
        set.setText(QStringLiteral("NAME_OR"), defaultOrganisationName());
        // A new data set works in the current month from the start.
        set.setText(QStringLiteral("DT_C"), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        set.post();
        // A brand-new record in a table that lacked BANKNP before the upgrade gets the same two
        // flags.
        if (!hadBankNp) {
            dm_.ReplaceFi(set, QStringLiteral("BANKNP"), true);
            dm_.ReplaceFi(set, QStringLiteral("SHORTNP"), true);
        }
    }
    set.first();
    // FS_IN switches on the start-up sound whose name SOUNDIN holds, with its padding trimmed.
    if (set.logical(QStringLiteral("FS_IN")))
        dm_.listener().playSound(set.text(QStringLiteral("SOUNDIN")).trimmed());
}

bool StartupCheck::run()
{
    bool ok = true;
    // Working directories.
    for (const QString &dir : TableCatalog::createdDirectories()) {
        // Resolving the letter case first finds a directory that exists under another case, so no
        // second one differing only in case is made.
        const QString existing = kv::dbf::resolvePathCase(QDir(dm_.root()).filePath(dir));
        if (!QFileInfo(existing).isDir() && !QDir(dm_.root()).mkpath(dir))
            throw DbfError(
                DbfError::Kind::Io, QStringLiteral("Не могу создать каталог %1").arg(QDir(dm_.root()).filePath(dir)));
    }
    // Both recoveries run before the first table is opened, as StructureUpgrade::recover requires.
    StructureUpgrade(dm_).recover();
    ArchiveRestore::recover(dm_.root());

    checkSettings();

    // Opening goes through OpenApDBF, so a table whose index fails to open gets it rebuilt here;
    // after a normal pass the table is closed again.
    const auto openUpgradeClose
        = [&](const QString &text, const QString &name, const QString &tag, Table &table, bool upgrade) {
              if (!text.isEmpty())
                  say(text);
              dm_.OpenApDBF(kDbf, name, tag, table);
              if (upgrade)
                  StructureUpgrade(dm_).upgrade(name, table, tag);
              table.close();
          };
    // Only the calls passing true upgrade a table to its catalogue structure: organisations,
    // banks, payment orders and reports here, and ZSETUP in checkSettings.
    openUpgradeClose(
        QStringLiteral("Открываем справочник КБК"), QStringLiteral("KBK"), QStringLiteral("kbk1"), dm_.TableKbk, false);
    openUpgradeClose(QStringLiteral("Открываем справочник организаций"), QStringLiteral("SPR_ORG"),
        QStringLiteral("Org1"), dm_.TableOrg, true);
    openUpgradeClose(QStringLiteral("Открываем справочник банков"), QStringLiteral("SPR_BANK"), QStringLiteral("bn1"),
        dm_.TableBank, true);
    openUpgradeClose(QStringLiteral("Открываем журнал платежных поручений"), QStringLiteral("PP"),
        QStringLiteral("pp1"), dm_.TablePp, true);
    openUpgradeClose(QStringLiteral("Открываем единый справочник"), QStringLiteral("SPRONE"), QStringLiteral("ONE_1"),
        dm_.TableOne, false);

    dm_.OpenApDBF(kDbf, QStringLiteral("IDCOMP"), QStringLiteral("COMP2"), dm_.TableIdComp);
    // A missing or wrong NUMBER field only shows a warning; the start goes on.
    if (TDMform::FieldCheck(dm_.TableIdComp, QStringLiteral("NUMBER"), 'C', 10) != 0)
        dm_.listener().showCaptionedMessage(
            QStringLiteral("Внимание!"), QStringLiteral("Файл IdComp, нет поля \"NUMBER\" C(10)"));
    dm_.TableIdComp.close();

    say(QStringLiteral("Открываем файл пользователей"));
    dm_.OpenApDBF(kDbf, QStringLiteral("USERS"), QString(), dm_.TableUSE);
    // Unlike IDCOMP, a wrong ID field fails the start, but the remaining tables are still checked
    // before run returns false.
    if (TDMform::FieldCheck(dm_.TableUSE, QStringLiteral("ID"), 'N', 5, 0) != 0) {
        dm_.listener().showWarning(QStringLiteral("Файл пользователей, несоответствие структуры"));
        ok = false;
    }
    dm_.TableUSE.close();

    openUpgradeClose(QStringLiteral("Открываем файл структур"), QStringLiteral("STRUC"), QStringLiteral("SRC_1"),
        dm_.TableSRC, false);
    openUpgradeClose(QString(), QStringLiteral("SYSFILE"), QString(), dm_.TableSys, false);
    openUpgradeClose(
        QStringLiteral("Открываем файл отчетов"), QStringLiteral("MASSOT"), QStringLiteral("Ot1"), dm_.TableOt, true);
    openUpgradeClose(QStringLiteral("Открываем файл фильтров"), QStringLiteral("SELECT"), QStringLiteral("Sel1"),
        dm_.TableSelect, false);
    // The done hook fires after the filter table and before PS and INFO, which are still opened
    // after it.
    if (done_)
        done_();
    openUpgradeClose(QString(), QStringLiteral("PS"), QStringLiteral("PS1"), dm_.TablePS, false);
    openUpgradeClose(QString(), QStringLiteral("INFO"), QStringLiteral("Inf1"), dm_.TableInfo, false);
    say(QStringLiteral("Проверка успешно завершена..."));
    return ok;
}

} // namespace kv::storage
