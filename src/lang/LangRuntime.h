#pragma once
// The state of one run of programs (a report run, a print, a calculation):
// what programs reach beyond their variables. The data module with the
// table registry, the host for messages and keys, the own organisation,
// and the lists the programs of the run share (files opened by FCREATE,
// output tables, result matrices, the marked organisations and the row
// flags the report engine stores with each row). A workstation session
// makes one for each run; runs never share one.
#include "LangHost.h"
#include "OpenFileList.h"
#include "ReportPeriod.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace kv::dbf {
class Table;
}
namespace kv::storage {
class TDMform;
}

namespace kv::lang {

class OutputTables;
class ResultMatrices;
class WorkAreas;

// Values the report engine stores with the current row and clears after it.
struct ReportRowFlags {
    bool newSheet = false;
    QString groupTotal;
    QString reportTotal;
};

class LangRuntime {
public:
    explicit LangRuntime(kv::storage::TDMform *dm = nullptr, int ownOrganisation = 0, LangHost *host = nullptr);
    ~LangRuntime();
    LangRuntime(const LangRuntime &) = delete;
    LangRuntime &operator=(const LangRuntime &) = delete;

    kv::storage::TDMform *dataModule() const { return dataModule_; }
    // Another data module: the work areas of the old one are closed.
    void setDataModule(kv::storage::TDMform *dm);
    LangHost &host() { return host_ ? *host_ : defaultHost_; }
    void setHost(LangHost *host) { host_ = host; }
    // The program directory: the data module's root, else the one set here,
    // else the current directory.
    QString root() const;
    void setRoot(const QString &root) { root_ = root; }
    // The own organisation the user works for (SELFNAME and the sums of
    // the own organisation's documents); 0 when none is chosen.
    int ownOrganisation() const { return ownOrg_; }
    void setOwnOrganisation(int code) { ownOrg_ = code; }
    // The run's period: set by the report engine and by SETDATE.
    const ReportPeriod &period() const { return period_; }
    void setPeriod(const ReportPeriod &period) { period_ = period; }

    // The registered table of a name ("PP" or "ПП" and so on, letter case
    // ignored): one the caller added, else the run's work area; or null.
    kv::dbf::Table *registeredTable(const QString &name) const;
    // Tables a caller adds to the registry for a while (a printed order's
    // payer and payee cards); null removes the name.
    void registerExtraTable(const QString &name, kv::dbf::Table *table);

    // The run's own cursors on the orders, settings, organisations and
    // banks.
    WorkAreas &workAreas() { return *workAreas_; }
    OpenFileList &files() { return files_; }
    OutputTables &tables() { return *tables_; }
    ResultMatrices &matrices() { return *matrices_; }
    ReportRowFlags &row() { return row_; }
    QString &reportTitle() { return reportTitle_; }
    // Codes of the organisations ticked in the report window, each
    // followed by ",".
    QString &markedOrganisations() { return markedOrgs_; }

    // Creating an analyzer empties the open-file list and the output tables.
    void analyzerCreated();
    // A report run starts: the matrices and the marked organisations go.
    void reportRunStarted();

private:
    kv::storage::TDMform *dataModule_ = nullptr;
    LangHost *host_ = nullptr;
    LangHost defaultHost_;
    QString root_;
    int ownOrg_ = 0;
    ReportPeriod period_;
    OpenFileList files_;
    std::unique_ptr<WorkAreas> workAreas_;
    std::unique_ptr<OutputTables> tables_;
    std::unique_ptr<ResultMatrices> matrices_;
    ReportRowFlags row_;
    QString reportTitle_;
    QString markedOrgs_;
    std::vector<std::pair<QString, kv::dbf::Table *>> extraTables_;
};

} // namespace kv::lang
