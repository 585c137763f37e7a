#pragma once
// The look of the journals: column lists and colour rules (FORMS, one
// record a kind and user), the stored filters (SELECT) and the data
// dictionary that names and describes the fields (STRUC). A window that
// stores columns or colours says so here, and every open journal of that
// kind hears it and builds its list again.
#include "OwnedTable.h"

#include <QObject>

namespace kv::storage {

class ListSettingsService : public QObject {
    Q_OBJECT
public:
    static inline const QString kFormsTable = QStringLiteral("FORMS");
    static inline const QString kFiltersTable = QStringLiteral("SELECT");
    static inline const QString kFiltersTag = QStringLiteral("Sel1");
    static inline const QString kDictionaryTable = QStringLiteral("STRUC");
    static inline const QString kDictionaryTag = QStringLiteral("SRC_1");

    explicit ListSettingsService(TDMform &dm)
        : forms_(dm, kFormsTable, QString())
        , filters_(dm, kFiltersTable, kFiltersTag)
        , dictionary_(dm, kDictionaryTable, kDictionaryTag)
    {
    }

    // The tables, opened on first use; throw as the data module's open does.
    kv::dbf::Table &forms() { return forms_.get(); }
    kv::dbf::Table &filters() { return filters_.get(); }
    kv::dbf::Table &dictionary() { return dictionary_.get(); }

    // Called by the windows that store them, after storing.
    void columnsStored(const QString &kind) { emit columnsChanged(kind); }
    void coloursStored(const QString &kind) { emit coloursChanged(kind); }

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables()
    {
        forms_.close();
        filters_.close();
        dictionary_.close();
    }

signals:
    void columnsChanged(const QString &kind);
    void coloursChanged(const QString &kind);

private:
    OwnedTable forms_, filters_, dictionary_;
};

} // namespace kv::storage
