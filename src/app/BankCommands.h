#pragma once
// The commands of the exchange with the bank in the windows: export of
// orders to the bank's file with a save dialog, import of a statement with
// its report window, and import of the BIK directory with the summary of
// changes asked before anything is written. The paths are asked by the
// callers' dialogs (the *Ask variants) or given (tests).
#include <QDate>
#include <QList>
#include <QString>

class QWidget;

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class TFormStatement;

class BankCommands {
public:
    // The period of the orders to send, asked in a small dialog (from the
    // first day of the month to today); false when cancelled.
    static bool askInterval(QWidget *parent, QDate &from, QDate &to);
    // The orders at the records, or when none are given those of the own
    // organisation dated from..to. True when the file was written.
    static bool exportOrders(QWidget *anchor, kv::storage::TDMform &dm, int org, const QList<uint32_t> &recNos,
        const QDate &from, const QDate &to, const QString &path);
    static bool exportOrdersAsk(QWidget *anchor, kv::storage::TDMform &dm, int org, const QList<uint32_t> &recNos,
        const QDate &from, const QDate &to);

    // Reads, marks and shows the report window (returned, or nullptr when
    // the file is refused).
    static TFormStatement *importStatement(QWidget *anchor, kv::storage::TDMform &dm, int org, const QString &path);
    static TFormStatement *importStatementAsk(QWidget *anchor, kv::storage::TDMform &dm, int org);

    // True when the changes were written.
    static bool importBik(QWidget *anchor, kv::storage::TDMform &dm, const QString &path);
    static bool importBikAsk(QWidget *anchor, kv::storage::TDMform &dm);
};

} // namespace kv::app
