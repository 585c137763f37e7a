/*
 * Holds the data root, the table handles shared by the windows and the services built on them.
 * Every table is opened through OpenApDBF, which checks that the file exists, applies the
 * users-table password and rebuilds the index when opening fails. The services receive the module,
 * and some receive each other, at construction. The report definitions are created lazily and
 * dropped whenever the tables are closed for a restore or repair. Beside opening and closing, the
 * module offers field checks, name lookups, the workstation's computer code with its presence
 * mark, and a list splitter.
 */
#include "TDMform.h"

#include "BankService.h"
#include "DataModuleListener.h"
#include "DbfError.h"
#include "DbfRecordStore.h"
#include "DocKind.h"
#include "IndexRepair.h"
#include "KbkService.h"
#include "ListSettingsService.h"
#include "NumberingService.h"
#include "OrderService.h"
#include "OrganisationService.h"
#include "PathCase.h"
#include "ReferenceService.h"
#include "ReportDefinitions.h"
#include "RootConfig.h"
#include "SeekSettings.h"
#include "SettingsService.h"
#include "StorageErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace kv::storage {

using kv::dbf::DbfError;

namespace {

DataModuleListener &silentListener()
{
    // A shared default listener stands in when none is set, so callers never have to test for
    // null.
    static DataModuleListener silent;
    return silent;
}

} // namespace

TDMform::TDMform(const QString &root, DataModuleListener *listener)
    : root_(QDir(root).absolutePath())
    , listener_(listener)
    , settings_(std::make_unique<SettingsService>(*this))
    , organisations_(std::make_unique<OrganisationService>(*this))
    , banks_(std::make_unique<BankService>(*this, *settings_))
    , reference_(std::make_unique<ReferenceService>(*this))
    , records_(std::make_unique<DbfRecordStore>([this](const QString &table, const QString &tag, Table &handle) {
        // The record store opens its tables through OpenApDBF, so they get the same missing-file
        // check and index repair as the module's own tables.
        OpenApDBF(QStringLiteral("DBF"), table, tag, handle);
    }))
    , numbering_(std::make_unique<NumberingService>(*records_))
    , orders_(std::make_unique<OrderService>(*this, *numbering_))
    , kbk_(std::make_unique<KbkService>(*this))
    , listSettings_(std::make_unique<ListSettingsService>(*this))
{
    // The users table's password comes from the root's kamvel.ini, or from its default when the
    // file or key is absent.
    TableUSE.setPassword(RootConfig(root_).usersTablePassword());
}

RecordStore &TDMform::records()
{
    return *records_;
}

TDMform::~TDMform() = default;

DataModuleListener &TDMform::listener() const
{
    return listener_ ? *listener_ : silentListener();
}

void TDMform::setListener(DataModuleListener *listener)
{
    listener_ = listener;
}

QString TDMform::tablePath(const QString &dir, const QString &name, const QString &ext) const
{
    QString d = dir;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (d.endsWith(QLatin1Char('/')))
        d.chop(1);
    // Backslashes become slashes and trailing slashes are dropped, so dir 'DBF\\' with name 'PP'
    // gives root/DBF/PP plus ext; an empty dir places the file at the root. The result is
    // case-resolved, so an existing file with other letter case is found.
    const QString relative = d.isEmpty() ? name + ext : d + QLatin1Char('/') + name + ext;
    return kv::dbf::resolvePathCase(QDir(root_).filePath(relative));
}

// ---------------------------------------------------------------- opening

void TDMform::OpenApDBF(const QString &dir, const QString &name, const QString &tag, Table &table)
{
    // An open table is never reopened: only its order changes, and an empty tag leaves the current
    // order as it is.
    if (table.isOpen()) {
        if (!tag.isEmpty())
            SetOrder(table, tag);
        return;
    }
    const QString dbf = tablePath(dir, name);
    if (!QFileInfo::exists(dbf))
        throw MissingTableError(name);
    // Any other handle that opens USERS also gets the password, since only TableUSE receives it in
    // the constructor.
    if (&table != &TableUSE && QString::compare(name, QLatin1String("USERS"), Qt::CaseInsensitive) == 0)
        table.setPassword(RootConfig(root_).usersTablePassword());
    try {
        table.open(dbf, Table::Mode::Shared);
        table.setOemTranslation(true);
        // The structural index opens with its table even when no order is
        // asked for: records appended or changed through this object must
        // reach the index that other objects and workstations read.
        if (!tag.isEmpty() || QFileInfo::exists(tablePath(dir, name, QStringLiteral(".cdx")))) {
            table.openIndex();
            table.setOrder(tag);
        }
    } catch (const DbfError &e) {
        // A password error on a table that is not open is rethrown, since rebuilding the index
        // cannot help with it. Every other DbfError closes the table and rebuilds the index, after
        // which the table is open shared with the tag.
        if (e.kind() == DbfError::Kind::Usage && table.isOpen() == false
            && e.message().contains(QStringLiteral("пароль")))
            throw;
        table.close();
        IndexRepair(*this).repair(dir, name, table, tag);
    }
}

bool TDMform::CreateDBF(const QString &fileName, Table &table, const std::vector<StrucDbf> &structure)
{
    table.close();
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        path = QDir(root_).filePath(path);
    const QFileInfo info(path);
    // Only the directory is case-resolved, because the file itself does not exist yet. The handle
    // passed in is left closed; the caller opens the new file.
    path = kv::dbf::resolvePathCase(info.path()) + QLatin1Char('/') + info.fileName();
    try {
        Table::create(path, TableCatalog::toFieldDefs(structure));
        return true;
    } catch (const DbfError &) {
        listener().showMessage(QStringLiteral("Не могу создать файл ") + fileName + QStringLiteral("!!!"));
        return false;
    }
}

void TDMform::OpenAll()
{
    const QString dbf = QStringLiteral("DBF");
    OpenApDBF(dbf, QStringLiteral("STRUC"), QStringLiteral("SRC_1"), TableSRC);
    OpenApDBF(dbf, QStringLiteral("ZSETUP"), QString(), TableSet);
    OpenApDBF(dbf, QStringLiteral("SPRONE"), QStringLiteral("ONE_1"), TableOne);
    OpenApDBF(dbf, QStringLiteral("SELECT"), QStringLiteral("Sel1"), TableSelect);
    OpenApDBF(dbf, QStringLiteral("MASSOT"), QStringLiteral("Ot1"), TableOt);
    OpenApDBF(dbf, QStringLiteral("PP"), QStringLiteral("pp1"), TablePp);
    OpenApDBF(dbf, QStringLiteral("SPR_BANK"), QStringLiteral("bn1"), TableBank);
    OpenApDBF(dbf, QStringLiteral("SPR_ORG"), QStringLiteral("Org1"), TableOrg);
    OpenApDBF(dbf, QStringLiteral("IDCOMP"), QStringLiteral("COMP2"), TableIdComp);
}

void TDMform::CloseAll()
{
    // Closes eleven of the module's tables; PARM, WORK, PS, INFO and KBK are left as they are.
    for (Table *t : {&TableSRC, &TableOt, &TableOne, &TableIdComp, &TableSet, &TableSelect, &TableUSE, &TableSys,
             &TablePp, &TableBank, &TableOrg})
        t->close();
    closeServiceTables();
}

void TDMform::closeServiceTables()
{
    // The services' handles go too: a restore or repair replaces their files.
    settings_->closeTables();
    organisations_->closeTables();
    banks_->closeTables();
    reference_->closeTables();
    orders_->closeTables();
    kbk_->closeTables();
    listSettings_->closeTables();
    // reports() builds new report definitions at its next call.
    reports_.reset();
}

void TDMform::CloseEveryTable()
{
    // Closes sixteen handles: CloseAll's eleven plus PARM, WORK, PS, INFO and KBK.
    for (Table *t : {&TableSet, &TableSRC, &TableIdComp, &TableUSE, &TableOne, &TableOt, &TableSelect, &TableSys,
             &TableParm, &TableBank, &TableOrg, &TablePp, &TableWork, &TablePS, &TableInfo, &TableKbk})
        t->close();
    closeServiceTables();
}

void TDMform::SetOrder(Table &table, const QString &tag)
{
    table.setOrder(tag);
}

void TDMform::ReplaceFi(Table &table, const QString &field, const QVariant &value)
{
    // Changes one field of the current record and posts it at once.
    table.edit();
    table.setValue(field, value);
    table.post();
}

int TDMform::FieldCheck(const Table &table, const QString &field, char type, int width, int decimals)
{
    // Returns 0 when the field fits, 1 when it is missing, 2 when the type differs, and 3 when it
    // is narrower or has other decimals. A wider field passes: asked for N(5,0), an N(6,0) field
    // gives 0 and an N(4,0) field gives 3.
    const char actual = table.fieldType(field);
    if (actual == 0)
        return 1;
    // Type 'B' is checked as a memo field 'M'.
    const char wanted = type == 'B' ? 'M' : type;
    if (actual != wanted)
        return 2;
    // A width of 0 checks the type only; a negative decimals value skips the decimals check.
    if (width == 0)
        return 0;
    if (table.fieldWidth(field) < width)
        return 3;
    if (decimals >= 0 && table.fieldDecimals(field) != decimals)
        return 3;
    return 0;
}

// ---------------------------------------------------------------- lookups

QString TDMform::NameOrg(int code, bool shortName)
{
    return organisations_->name(code, shortName);
}

QString TDMform::NameBank(int code, bool shortName)
{
    return banks_->name(code, shortName);
}

QStringList TDMform::GetRS(int orgCode, int bankCode)
{
    return organisations_->accountsAt(orgCode, bankCode);
}

int TDMform::FindOt(const QString &id)
{
    return int(reports().FindOt(id));
}

kv::reports::ReportDefinitions &TDMform::reports()
{
    // Created on first use, and again after closeServiceTables resets it; it opens its tables
    // through OpenApDBF.
    if (!reports_)
        reports_ = std::make_unique<kv::reports::ReportDefinitions>(
            [this](const QString &table, const QString &tag, Table &handle) {
                OpenApDBF(QStringLiteral("DBF"), table, tag, handle);
            });
    return *reports_;
}

void TDMform::SavePS(const QString &key, const QString &text)
{
    reports().SavePS(key, text);
}

QString TDMform::InitPS(const QString &key, const QString &name)
{
    return reports().InitPS(key, name);
}

void TDMform::GetName(const QString &kind, QString &name)
{
    // docKindFromKey ignores blanks and letter case, so the key is compared again. Only the exact
    // key docKindKey returns gives the kind's journal title; a key differing in case or blanks
    // falls through to the list below.
    if (const std::optional<DocKind> k = docKindFromKey(kind); k && docKindKey(*k) == kind) {
        name = docKindInfo(*k).title;
        return;
    }
    // Kinds of documents this program does not keep.
    static const std::vector<std::pair<const char *, const char *>> names = {
        {"SPR_DR", "Справочник доходов и расходов"},
        {"TOV", "Товары и услуги"},
        {"FL", "Физические лица"},
        {"SR", "Список сотрудников"},
        {"SO", "Счета"},
        {"SF", "Счета-фактуры"},
        {"AKT", "Акты выполненных работ"},
        {"KASSA", "Кассовые документы"},
        {"DR", "Книга доходов и расходов"},
        {"VB", "Выписки из банка"},
        {"AO", "Авансовый отчет"},
    };
    // An unknown kind leaves name unchanged.
    for (const auto &[key, text] : names) {
        if (kind == QLatin1String(key)) {
            name = QString::fromUtf8(text);
            return;
        }
    }
}

// ---------------------------------------------------------------- numbering

int TDMform::RetCod(const QString &tableName)
{
    return numbering_->nextCode(tableName);
}

// ---------------------------------------------------------------- computers

int TDMform::IdComp()
{
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("localhost");
    OpenApDBF(QStringLiteral("DBF"), QStringLiteral("IDCOMP"), QStringLiteral("COMP2"), TableIdComp);
    SetOrder(TableIdComp, QStringLiteral("COMP2"));
    const int width = std::max(1, TableIdComp.fieldWidth(QStringLiteral("COMPUTER")));
    // The host name is cut or blank-padded to the COMPUTER field's width so that it matches the
    // fixed-width COMP2 key. With a width of 20, 'ws1' is sought as 'ws1' followed by 17 blanks.
    const QString key = name.left(width).leftJustified(width, QLatin1Char(' '));
    const SeekSettings settings(false, false);
    if (!TableIdComp.seek(key)) {
        SetOrder(TableIdComp, QStringLiteral("COMP1"));
        const uint32_t count = TableIdComp.recordCount();
        TableIdComp.append();
        // A new computer gets the record count plus one as its ID: with three records it becomes
        // 4.
        TableIdComp.setInteger(QStringLiteral("ID"), qint64(count) + 1);
        TableIdComp.setText(QStringLiteral("COMPUTER"), name);
        TableIdComp.post();
    }
    // Whether found or new, the record's DATE is set to today on every call.
    TableIdComp.edit();
    TableIdComp.setDate(QStringLiteral("DATE"), QDate::currentDate());
    TableIdComp.post();
    computerId_ = int(TableIdComp.integer(QStringLiteral("ID")));
    computerName_ = TableIdComp.text(QStringLiteral("COMPUTER")).trimmed();
    // The presence mark is renewed only when the code changes, so repeated calls keep the lock
    // already held.
    if (presence_.id() != computerId_)
        presence_.announce(root_, computerId_);
    // The handle leaves in COMP2 order, the order it was given on entry.
    SetOrder(TableIdComp, QStringLiteral("COMP2"));
    return computerId_;
}

// ---------------------------------------------------------------- display handlers

QString TDMform::GetOrg(const QVariant &code)
{
    return organisations_->columnText(code);
}

QString TDMform::GetBank(const QVariant &code)
{
    return banks_->columnText(code);
}

QString TDMform::TableGetSprav(const QString &fieldName, const QVariant &value)
{
    // The value is taken as a number here and as text in TableGetSpravC, for the reference
    // service's two lookups.
    return reference_->nameByNumber(fieldName, value.toLongLong());
}

QString TDMform::TableGetSpravC(const QString &fieldName, const QVariant &value)
{
    return reference_->nameByCode(fieldName, value.toString());
}

// ---------------------------------------------------------------- other services

QStringList TDMform::InsertList(const QString &text)
{
    QStringList items;
    const QString trimmed = text.trimmed();
    int start = 0;
    // Splits on ';' after trimming, and trims each item. Only text closed by a ';' becomes an
    // item: 'a; b ;c' gives 'a' and 'b'.
    for (int i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == QLatin1Char(';')) {
            items << trimmed.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return items;
}

} // namespace kv::storage
