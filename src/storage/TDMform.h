#pragma once
// The data module of the process: the open service, the services that own
// the tables of one domain each (settings, organisations, banks, the
// unified reference, numbering, payment orders, budget codes, the look of
// the journals), the table objects of the start-up check, and the named
// services of the language as thin calls onto the domain services. The
// language's tables are the work areas of each run (WorkAreas).
// No widgets: what would be shown goes through DataModuleListener.
#include "StationPresence.h"
#include "TableCatalog.h"

#include "Table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace kv::reports {
class ReportDefinitions;
}

namespace kv::storage {

class BankService;
class DbfRecordStore;
class RecordStore;
class DataModuleListener;
class KbkService;
class ListSettingsService;
class NumberingService;
class OrderService;
class OrganisationService;
class ReferenceService;
class SettingsService;

class TDMform {
public:
    using Table = kv::dbf::Table;

    // root: the program directory holding DBF, WORK and the rest.
    explicit TDMform(const QString &root, DataModuleListener *listener = nullptr);
    ~TDMform();
    TDMform(const TDMform &) = delete;
    TDMform &operator=(const TDMform &) = delete;

    const QString &root() const { return root_; }
    // Full path of a table file: root + directory + name + extension,
    // found without regard to letter case.
    QString tablePath(const QString &dir, const QString &name, const QString &ext = QStringLiteral(".dbf")) const;
    DataModuleListener &listener() const;
    void setListener(DataModuleListener *listener);

    // The records of this workstation's session.
    RecordStore &records();

    // ------------------------------------------------ domain services
    SettingsService &settings() { return *settings_; }
    OrganisationService &organisations() { return *organisations_; }
    BankService &banks() { return *banks_; }
    ReferenceService &reference() { return *reference_; }
    NumberingService &numbering() { return *numbering_; }
    OrderService &orders() { return *orders_; }
    KbkService &kbk() { return *kbk_; }
    ListSettingsService &listSettings() { return *listSettings_; }

    // ------------------------------------------------ table objects
    Table TableSet, TableSRC, TableIdComp, TableUSE, TableOne, TableOt, TableSelect, TableSys, TableParm;
    Table TableBank, TableOrg, TablePp, TableWork;
    Table TablePS, TableInfo, TableKbk;

    // ------------------------------------------------ opening, closing, creating
    // Opens a table (shared, OEM translation on) or, when the object is
    // already open, only makes the tag current. A missing .dbf throws
    // MissingTableError; an index that cannot be opened is rebuilt.
    void OpenApDBF(const QString &dir, const QString &name, const QString &tag, Table &table);
    // Creates a table from descriptors; a failure is shown as
    // "Не могу создать файл <file>!!!" and gives false.
    bool CreateDBF(const QString &fileName, Table &table, const std::vector<StrucDbf> &structure);
    void OpenAll();
    void CloseAll();
    // Closes every table object, those opened on demand too: before files
    // are replaced under them.
    void CloseEveryTable();
    void SetOrder(Table &table, const QString &tag);
    void ReplaceFi(Table &table, const QString &field, const QVariant &value);
    // 0: the field is there with the type, at least the width and exactly
    // the decimals (width 0 or decimals -1: not asked); 1: no such field;
    // 2: another type; 3: narrower or other decimals. "B" counts as "M".
    static int FieldCheck(const Table &table, const QString &field, char type, int width = 0, int decimals = -1);

    // ------------------------------------------------ lookups
    QString NameOrg(int code, bool shortName);
    QString NameBank(int code, bool shortName);
    // Accounts RS1..RS5 of the organisation whose bank is the given one, in order.
    QStringList GetRS(int orgCode, int bankCode);
    // Record number of the form definition with this system key, or 0.
    int FindOt(const QString &id);

    // ------------------------------------------------ report definitions
    // The definitions service (MASSOT, PS, INFO); the calls below are its.
    kv::reports::ReportDefinitions &reports();
    void SavePS(const QString &key, const QString &text);
    QString InitPS(const QString &key, const QString &name);
    static void GetName(const QString &kind, QString &name);

    // ------------------------------------------------ numbering
    int RetCod(const QString &tableName);

    // ------------------------------------------------ computers
    // Registers this computer in IDCOMP and marks it as working on the root.
    int IdComp();
    int computerId() const { return computerId_; }
    const QString &computerName() const { return computerName_; }

    // ------------------------------------------------ display handlers of list columns
    QString GetOrg(const QVariant &code);
    QString GetBank(const QVariant &code);
    QString TableGetSprav(const QString &fieldName, const QVariant &value);
    QString TableGetSpravC(const QString &fieldName, const QVariant &value);

    // ------------------------------------------------ other services
    static QStringList InsertList(const QString &text);

private:
    void closeServiceTables();

    QString root_;
    DataModuleListener *listener_ = nullptr;
    std::unique_ptr<SettingsService> settings_;
    std::unique_ptr<OrganisationService> organisations_;
    std::unique_ptr<BankService> banks_;
    std::unique_ptr<ReferenceService> reference_;
    std::unique_ptr<DbfRecordStore> records_;
    std::unique_ptr<NumberingService> numbering_;
    std::unique_ptr<OrderService> orders_;
    std::unique_ptr<KbkService> kbk_;
    std::unique_ptr<ListSettingsService> listSettings_;
    int computerId_ = 0;
    StationPresence presence_;
    QString computerName_;
    std::unique_ptr<kv::reports::ReportDefinitions> reports_;
};

} // namespace kv::storage
