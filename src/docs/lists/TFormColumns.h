#pragma once
// "Колонки списка": which fields a journal shows, in which order, with which
// titles, widths and references. Stores the column list into FORMS and has
// the journal build its list anew.
#include "ColumnChoice.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class TFormColumns;
}

namespace kv::docs {

class ColumnsOwner;
class DocsHost;

class TFormColumns : public QWidget {
    Q_OBJECT
public:
    // Opens the window for a journal (a window implementing ColumnsOwner);
    // nothing for another window. An open columns window of the journal's
    // kind is brought to the front instead.
    static void Execute(DocsHost &host, QWidget *journal);
    // Object name of the window of a kind.
    static QString windowName(const QString &kind);

    TFormColumns(DocsHost &host, QWidget *journal, ColumnsOwner &owner, QWidget *parent = nullptr);
    ~TFormColumns() override;

    const ColumnChoice &choice() const { return choice_; }

    // "Записать": stores the checked entries and re-opens the journal's list.
    void store();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillList();
    void showEntry(int index);
    void updateMoveButtons();
    void storeCaption();
    void entryChanged();
    void moveSelected(bool up);
    int currentIndex() const;

    std::unique_ptr<Ui::TFormColumns> ui_;
    DocsHost &host_;
    QPointer<QWidget> journal_;
    ColumnsOwner &owner_;
    QString kind_;
    ColumnChoice choice_;
    bool filling_ = false;
};

} // namespace kv::docs
