#pragma once
// The report definitions service: owns its handles on MASSOT, PS and INFO,
// returns definitions as typed records, finds them by system key, number,
// title or the default calculation sheet, writes back what a run changes
// and stores and fetches saved parameter values.
#include "ReportDefinition.h"

#include "Table.h"

#include <functional>
#include <optional>
#include <vector>

namespace kv::reports {

class ReportDefinitions {
public:
    // Opens a table of the data directory into a handle with a tag current
    // (the data module's open service, with its index repair).
    using TableOpener = std::function<void(const QString &table, const QString &tag, kv::dbf::Table &handle)>;

    explicit ReportDefinitions(TableOpener opener);
    ReportDefinitions(const ReportDefinitions &) = delete;
    ReportDefinitions &operator=(const ReportDefinitions &) = delete;

    // Opens a handle of the caller's on MASSOT in menu order, for the
    // editing windows that move over and change the records themselves.
    void openCursor(kv::dbf::Table &handle);

    // The definition at a record number; none when there is no such record.
    std::optional<ReportDefinition> read(uint32_t recNo);
    // Every definition in menu order.
    std::vector<ReportDefinition> list();

    // The active form with this system key, else the first with it; 0 when none.
    uint32_t FindOt(const QString &systemKey);
    uint32_t findNumber(int number);
    // Title compared trimmed and without regard to letter case.
    uint32_t findTitle(const QString &title);
    // The default calculation sheet (TYPEOT = 1); 0 when none.
    uint32_t findDefaultSheet();

    // What a run writes back into its definition.
    struct RunChoices {
        bool itogOnly = false;
        std::optional<int> sort;
        bool descent = false;
        std::optional<bool> lookTxt, dosCodir;
        QDate dat1, dat2;
    };
    void writeBack(uint32_t recNo, const RunChoices &choices);
    void saveNote(uint32_t recNo, const QByteArray &note);
    void saveText(uint32_t recNo, const QString &field, const QString &value);

    // Saved parameter values. The key is the origin letter ("r" report
    // window, "o" document print path) and NO_OT in five places.
    static QString psKey(QChar origin, int number);
    void SavePS(const QString &key, const QString &text);
    // The saved value of one parameter; a 12-character key falls back to
    // its first six characters; empty when nothing is saved.
    QString InitPS(const QString &key, const QString &name);

    // The rich-text insert of table INFO under a key of tag Inf1; empty
    // when none.
    QByteArray insert(const QString &key);

private:
    kv::dbf::Table &massot();
    kv::dbf::Table &psTable();
    ReportDefinition current();
    uint32_t locate(const std::function<bool()> &match);
    bool seekPs(const QString &key);

    TableOpener open_;
    kv::dbf::Table massot_, ps_, info_;
};

} // namespace kv::reports
