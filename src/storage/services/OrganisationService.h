#pragma once
// The organisations (SPR_ORG): names, cards and accounts by code.
#include "OrganisationCard.h"
#include "OwnedTable.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace kv::storage {

class OrganisationService {
public:
    static inline const QString kTable = QStringLiteral("SPR_ORG");
    static inline const QString kCodeTag = QStringLiteral("Org1"); // str(COD,5)
    static inline const QString kNameTag = QStringLiteral("Org2"); // by name

    explicit OrganisationService(TDMform &dm)
        : table_(dm, kTable, kCodeTag)
    {
    }

    // NAME, or with shortName NAME_SHORT when it is not blank; "" for an
    // unknown code.
    QString name(int code, bool shortName);
    // The card with this code; an empty card (found false) when none.
    OrganisationCard card(int code);
    // Accounts RS1..RS5 whose bank BANK1..BANK5 is the given one, in order,
    // blank ones included.
    QStringList accountsAt(int orgCode, int bankCode);
    // The name shown in a list column holding a code ("" for 0 or blank).
    QString columnText(const QVariant &code);
    // The record number of the organisation, 0 when there is none.
    uint32_t recordOf(int code);
    // The code of the first organisation (in code order) marked as own
    // (MYLABEL), deleted cards aside; 0 when none is.
    int firstMarkedOwn();
    struct Entry {
        int code = 0;
        QString name;
    };
    // Every organisation, deleted cards as the process shows them, in code
    // order or by name.
    std::vector<Entry> list(bool byName);
    // The codes of the organisations with this INN, in code order.
    std::vector<int> codesWithInn(const QString &inn);

    // Opens a handle of the caller's on the table in code order: the
    // language reads the fields of printed and walked records through it.
    void openCursor(kv::dbf::Table &handle) { table_.openInto(handle); }

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables() { table_.close(); }

private:
    // The table on the organisation's record; nullptr when there is none.
    kv::dbf::Table *seek(qint64 code);

    OwnedTable table_;
};

} // namespace kv::storage
