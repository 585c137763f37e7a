#pragma once
// One list of the unified reference: its entries in a grid with the count,
// sorting by a click on a column title, search, and new, copy, change and
// delete through the entry editor (TFormSprOneKor).
#include "CardMode.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace kv::docs {

class DocsHost;
class SprOneEntries;
class SprOneModel;

class TFormSprOne : public QWidget {
    Q_OBJECT
public:
    // Opens a new list window for the SYSFILE record (every call opens one,
    // also when the list is shown already); caption: the menu item's.
    static void Open(DocsHost &host, uint32_t sysfileRecNo, const QString &caption);

    explicit TFormSprOne(DocsHost &host, QWidget *parent = nullptr);
    ~TFormSprOne() override;

    // Fills the window; false when the list cannot be shown (reported).
    bool Execute(uint32_t sysfileRecNo, const QString &caption);

    void NewExecute();
    void CopyExecute();
    void OpenExecute();
    void DeleteExecute();
    // Seeks the search field's text (nothing for a blank text).
    void FindExecute();

    // The entry editor stored an entry: show it.
    void entryStored(uint32_t recNo);
    uint32_t currentRecNo() const;
    int count() const;
    SprOneEntries &entries() const { return *entries_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void openEditor(CardMode mode);
    void sortByColumn(int column);
    void showRecord(uint32_t recNo);
    void updateCount();
    // Reads the list anew (entries changed elsewhere) and goes to the
    // entry stored last, or stays on the current one.
    void refreshList();

    DocsHost &host_;
    std::unique_ptr<SprOneEntries> entries_;
    SprOneModel *model_ = nullptr;
    QToolButton *SbNew = nullptr, *SbCopy = nullptr, *SbEdit = nullptr, *SbDelete = nullptr, *SbFind = nullptr;
    QLineEdit *EditFind = nullptr;
    QTableView *RxDBGrid1 = nullptr;
    QLabel *LabelKol = nullptr;
    uint32_t lastStored_ = 0;
    bool activationWatched_ = false;
};

} // namespace kv::docs
