#pragma once
// The journal window of a kind: payment orders of the own organisation,
// organisations, banks or budget codes in a grid, with the commands that
// open the cards, delete, print, search, sort, filter and set up columns
// and colours. Opened for a caller it is a chooser that hands the picked
// record to the caller's handler.
#include "ColourRuleSet.h"
#include "ColumnsOwner.h"
#include "DocsHost.h"
#include "DocumentCommands.h"
#include "InfoList.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMouseEvent;
class QTableView;

namespace Ui {
class TFormDoc;
}

namespace kv::storage {
struct DocKindInfo;
}

namespace kv::docs {

class FilterMenu;
class JournalListModel;
class MarginMenu;

class TFormDoc : public QWidget, public ColumnsOwner, public DocumentCommands {
    Q_OBJECT
public:
    // Creates the journal of a kind (the order journal of an own
    // organisation), fills it and shows it as a child of the host. nullptr
    // for a kind that has no journal.
    static TFormDoc *Open(DocsHost &host, DocKind kind, int ownOrg);
    // The journal as a chooser for `caller`, positioned on currentValue:
    // "Выбрать" hands the record to onPick (see DocsHost::openChooser).
    static TFormDoc *OpenChooser(
        DocsHost &host, DocKind kind, const QString &currentValue, QWidget *caller, PickHandler onPick);
    // The organisations marked as own, to choose the own organisation from;
    // the choice goes to the host.
    static TFormDoc *OpenOwnChooser(DocsHost &host, int currentOwn);
    // Object name of the journal of a kind (the order journal carries the
    // own organisation's code).
    static QString windowName(DocKind kind, int ownOrg);

    TFormDoc(DocsHost &host, const kv::storage::DocKindInfo &kind, QWidget *parent = nullptr);
    ~TFormDoc() override;

    // Fills the window; a chooser has a caller's name.
    void Execute(int ownOrg, const QString &currentValue, const QString &callerName);

    // Brings the journal to the front on a record (what the search found).
    void goToRecord(quint32 recNo);
    // DocumentCommands.
    QAction *command(DocumentCommand which) const override;

    // Commands.
    void NewExecute();
    void CopyExecute();
    void OpenExecute();
    void DeleteExecute();
    void PrintExecute();
    void FindExecute();
    void showPrintForms();
    void chooseCurrent();
    // The window became the active child: refresh the list and counters.
    void FormActivate();
    // The organisation a new document of this journal belongs to: the
    // journal's own, or in the orders of all organisations the main
    // window's own organisation of the moment (0 when none is chosen).
    int newDocumentOwner() const;

    // Sort keys and quick search.
    void applyKey(int keyIndex);
    void startQuickSearch();
    void quickSearch();

    // ColumnsOwner.
    QString journalCaption() const override;
    QString kind() const override;
    const std::vector<InfoList> &columns() const override { return columns_; }
    void setColumns(std::vector<InfoList> columns) override;

    // State for the main window and the tests.
    int currentKey() const { return currentKey_; }
    int keyColumn(int keyIndex) const;
    uint32_t currentRecNo() const;
    // The marked records (order journal), or the current one when none is
    // marked; empty for an empty list.
    QList<uint32_t> markedOrCurrent() const;
    int currentRow() const;
    int shownCount() const;
    bool isChooser() const { return !callerName_.isEmpty(); }
    JournalListModel &model() { return *model_; }
    FilterMenu *filterMenu() const { return filterMenu_; }
    MarginMenu *keyMenu() const { return keyMenu_; }
    const ColourRuleSet &rules() const { return rules_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpActions();
    void buildMenus();
    // Stored columns or colours of this kind: the list is built anew.
    void listSettingsStored(const QString &kind);
    void setUpToolbar();
    void openList();
    bool loadColumnsAndRules();
    void buildGrid();
    void applyDefaultLook();
    // The width a date needs in the grid's cells.
    static int fullDateWidth(const QTableView *grid);
    void positionOn(uint32_t recNo);
    // The order journal marks records for the exchange with the bank:
    // Space marks or unmarks the current row and moves on, Ctrl+click
    // marks or unmarks a row, Shift+click marks the rows from the current
    // one to it.
    bool marking() const;
    void markAndMoveOn();
    bool markByMouse(const QMouseEvent *event);
    void selectRow(int row);
    void updateCounters();
    // Another process changed the table under the list: read it anew,
    // staying on the current record.
    void readChangedList();
    // The orders of all organisations say in their title and on "Новый"
    // whose a new order will be.
    void showNewDocumentOwner();
    void chooseRecord();
    void chooseOwnOrganisation();
    void handBackPick();
    bool runKey(int key, Qt::KeyboardModifiers modifiers);
    bool applyFilter(const QString &expression);
    void headerClicked(int section);
    void showError(const QString &message);
    void setFindPanelColour(bool focused);
    void connectActivation();
    // The offsets that make the question balloon at the Delete button
    // point at the current row.
    int balloonDy() const;

    std::unique_ptr<Ui::TFormDoc> ui_;
    DocsHost &host_;
    const kv::storage::DocKindInfo &kind_;
    JournalListModel *model_ = nullptr;

    int ownOrg_ = 0;
    QString scopePrefix_;
    QString currentValue_, callerName_;
    QPointer<QWidget> caller_;
    PickHandler onPick_;
    int currentKey_ = 0;
    std::vector<int> keyColumns_;
    std::vector<InfoList> columns_;
    ColourRuleSet rules_;
    bool listOpen_ = false;

    FilterMenu *filterMenu_ = nullptr;
    MarginMenu *keyMenu_ = nullptr;
    QMenu *viewMenu_ = nullptr;
    bool activationConnected_ = false;
};

} // namespace kv::docs
