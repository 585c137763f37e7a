#pragma once
// The printable-forms chooser: every form defined for one kind of document
// (the definitions whose system key is the kind's), the main ones in bold,
// "Основная форма" to mark one, "Печать" to print the current document with
// the chosen form, "Свойства отчета" to edit the form's definition.
#include "DocKind.h"
#include "EditorCallbacks.h"
#include "Table.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace kv::storage {
class TDMform;
}

namespace kv::reports {

class TFormPrintForm : public QDialog {
    Q_OBJECT
public:
    TFormPrintForm(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent = nullptr);

    // Fills the list for the kind and shows the window modally; docRecNo is
    // the document to print.
    bool Execute(kv::storage::DocKind kind, uint32_t docRecNo);
    // The same without showing the window; false when no form exists (the
    // error has been shown).
    bool open(kv::storage::DocKind kind, uint32_t docRecNo);

    QTableWidget *grid() const { return grid_; }
    // The definition record of the current row; 0 when none.
    uint32_t currentDefinition() const;
    void setMainForm(bool on);
    bool print();
    void editDefinition();

private:
    void fill(uint32_t select);
    void updateButtons();

    kv::storage::TDMform &dm_;
    EditorCallbacks cb_;
    kv::dbf::Table table_;
    kv::storage::DocKind kind_ = kv::storage::DocKind::Orders;
    uint32_t docRecNo_ = 0;
    QTableWidget *grid_;
    QCheckBox *main_;
    QPushButton *print_, *props_;
};

} // namespace kv::reports
