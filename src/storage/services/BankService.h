#pragma once
// The banks (SPR_BANK): names and cards by code. With the settings'
// BANKNP on, a bank's name carries its settlement ("…, г. Москва"; the
// kind cut to its first letter with SHORTNP).
#include "BankCard.h"
#include "OwnedTable.h"

#include <QVariant>

namespace kv::storage {

class SettingsService;

class BankService {
public:
    static inline const QString kTable = QStringLiteral("SPR_BANK");
    static inline const QString kCodeTag = QStringLiteral("bn1"); // str(COD,5)

    BankService(TDMform &dm, SettingsService &settings)
        : table_(dm, kTable, kCodeTag)
        , settings_(settings)
    {
    }

    // The display name; "" for an unknown code.
    QString name(int code, bool shortName);
    // The card with this code; an empty card (found false) when none.
    BankCard card(int code);
    // The plain NAME shown in a list column holding a code ("" for 0 or blank).
    QString columnText(const QVariant &code);

    // The open table in code order, for the import of the bank directory,
    // which walks and writes every card.
    kv::dbf::Table &table();

    // Opens a handle of the caller's on the table in code order: the
    // language reads the fields of printed and walked records through it.
    void openCursor(kv::dbf::Table &handle) { table_.openInto(handle); }

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables() { table_.close(); }

private:
    kv::dbf::Table *seek(qint64 code);

    OwnedTable table_;
    SettingsService &settings_;
};

} // namespace kv::storage
