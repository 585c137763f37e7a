#pragma once
// The report of an imported bank statement: how many orders were found and
// marked executed, the incoming payments of the statement and the entries
// of ours that match no order here.
#include "StatementImport.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace kv::app {

class TFormStatement : public QDialog {
    Q_OBJECT
public:
    TFormStatement(const kv::bank::StatementImport::Plan &plan, int marked, QWidget *parent = nullptr);

    QTableWidget *incomingTable() const { return incoming_; }
    QTableWidget *unmatchedTable() const { return unmatched_; }
    QString summary() const;

private:
    QLabel *summary_ = nullptr;
    QTableWidget *incoming_ = nullptr;
    QTableWidget *unmatched_ = nullptr;
};

} // namespace kv::app
