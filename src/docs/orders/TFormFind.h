#pragma once
// "Поиск": looks for payment orders of the current own organisation in a
// date interval by a text or a number range in the fields the data
// dictionary offers, lists them in the workstation's result table and
// moves the order journal to the one chosen ("Перейти").
#include "DocKind.h"
#include "FindResultTable.h"
#include "InfoFind.h"
#include "OrderSettings.h"
#include "Table.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class FormFind;
}

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class DocsHost;
class FindResultModel;
using kv::storage::DocKind;

class TFormFind : public QWidget {
    Q_OBJECT
public:
    // Opens the search for a kind whose "Перейти" shows the document
    // in `journal` through the host. An open search window of the host is
    // brought to the front and serves this journal from then on.
    static void Open(DocsHost &host, DocKind kind, QWidget *journal);

    ~TFormFind() override;

    void applyPeriod(const QString &item); // an item of the period menu
    void search(); // "Поиск"
    void goToFound(); // "Перейти"
    int resultCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TFormFind(DocsHost &host, DocKind kind, QWidget *journal);
    bool Execute();
    void setUpControls();
    bool readInterval(QDate &start, QDate &end);
    void rememberText();
    void setSearching(bool on);
    void closeWindow();

    DocsHost &host_;
    kv::storage::TDMform &dm_;
    std::unique_ptr<Ui::FormFind> ui_;
    DocKind kind_;
    QPointer<QWidget> journal_;
    OrderSettings settings_;
    std::vector<InfoFind> fields_;
    FindResultTable results_;
    FindResultModel *model_ = nullptr;
    bool searching_ = false;
    bool cancelled_ = false;
    bool closeAfterSearch_ = false;
};

} // namespace kv::docs
