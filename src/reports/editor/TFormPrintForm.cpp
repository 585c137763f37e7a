/*
 * Lists the print-form definitions stored for one document kind, and lets the user print with one,
 * mark it as the main form or open it for editing. open stores the document, filters the report
 * table by the kind's print key and fills the grid, and Execute adds the modal run on top. Each
 * grid row keeps its definition's record number, which currentDefinition reads back as 0 when no
 * row is current, and every action checks that first. After a change, fill rebuilds the grid and
 * keeps the changed record selected.
 */
#include "TFormPrintForm.h"

#include "MassotFields.h"
#include "ReportDefinitions.h"
#include "TDMform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::reports {

using namespace massot;

TFormPrintForm::TFormPrintForm(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent)
    : QDialog(parent)
    , dm_(dm)
    , cb_(callbacks.withDefaults())
{
    setObjectName(QStringLiteral("FormPrintForm"));
    grid_ = new QTableWidget(0, 1, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Название")});
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->verticalHeader()->setVisible(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column is as wide as forty copies of one wide letter, so that typical report names fit
    // without being cut off.
    grid_->setColumnWidth(0, grid_->fontMetrics().horizontalAdvance(QString(40, QChar(0x0416))));
    grid_->horizontalHeader()->setStretchLastSection(true);
    main_ = new QCheckBox(QStringLiteral("Основная форма"), this);
    main_->setObjectName(QStringLiteral("CheckACTIVE"));
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, pressing Enter does not press whichever button has focus; printing
        // is bound to Ctrl+Enter instead.
        b->setAutoDefault(false);
        return b;
    };
    print_ = button(QStringLiteral("Печать"), "BitBtnPrint");
    print_->setToolTip(QStringLiteral("Печать (Ctrl+Enter)"));
    props_ = button(QStringLiteral("Свойства отчета"), "BitBtnProps");
    QPushButton *help = button(QStringLiteral("Справка"), "BitBtnHelp");
    QPushButton *close = button(QStringLiteral("Закрыть"), "BitBtnClose");
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {print_, props_, help, close})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(grid_, 1);
    left->addWidget(main_);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(print_, &QPushButton::clicked, this, &TFormPrintForm::print);
    connect(props_, &QPushButton::clicked, this, &TFormPrintForm::editDefinition);
    connect(help, &QPushButton::clicked, this, [this] { cb_.help(QStringLiteral("FormPrintForm")); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(main_, &QCheckBox::clicked, this, &TFormPrintForm::setMainForm);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { print(); });
    // Both the main Return key and the keypad Enter work with Ctrl, and the print_ check makes the
    // shortcut follow the same rule as the button.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (print_->isEnabled())
                print();
        });
    // The window is as wide as the name column plus room for the button column.
    resize(grid_->columnWidth(0) + 200, 320);
}

bool TFormPrintForm::open(kv::storage::DocKind kind, uint32_t docRecNo)
{
    kind_ = kind;
    docRecNo_ = docRecNo;
    const kv::storage::DocKindInfo &info = kv::storage::docKindInfo(kind);
    setWindowTitle(info.title);
    dm_.reports().openCursor(table_);
    // Quotes are stripped from the print key because the filter wraps it in double quotes, and a
    // quote inside the key would end that string early.
    table_.setFilter(QStringLiteral("ID_SYSTEM=\"%1\"").arg(QString(info.printKey).remove(QLatin1Char('"'))));
    fill(0);
    if (grid_->rowCount() == 0) {
        // The filter is cleared before the error is shown, so the cursor is not left filtered when
        // the kind has no forms.
        table_.setFilter(QString());
        cb_.showError(this, QStringLiteral("Не нахожу печатные формы для документа"));
        return false;
    }
    return true;
}

bool TFormPrintForm::Execute(kv::storage::DocKind kind, uint32_t docRecNo)
{
    // Without a form the message has been shown: an empty chooser would only stand in the way.
    if (!open(kind, docRecNo))
        return false;
    return exec() == QDialog::Accepted;
}

void TFormPrintForm::fill(uint32_t select)
{
    grid_->setRowCount(0);
    int selectRow = 0;
    for (bool ok = table_.first(); ok; ok = table_.next()) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        auto *item = new QTableWidgetItem(table_.text(kNameOt).trimmed());
        // updateButtons and the actions read this record number back through currentDefinition.
        item->setData(Qt::UserRole, table_.recNo());
        QFont f = item->font();
        // The bold font is the grid's only copy of the active flag: updateButtons reads it back to
        // tick the "Основная форма" box.
        f.setBold(table_.logical(kActive));
        item->setFont(f);
        grid_->setItem(row, 0, item);
        if (table_.recNo() == select)
            selectRow = row;
    }
    // With no rows, no cell becomes current, so currentDefinition returns 0 and updateButtons
    // disables every action.
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(selectRow, 0);
    updateButtons();
}

uint32_t TFormPrintForm::currentDefinition() const
{
    const QTableWidgetItem *item = grid_->item(grid_->currentRow(), 0);
    // item is null when currentRow is -1, for example after setRowCount(0).
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

void TFormPrintForm::updateButtons()
{
    const uint32_t def = currentDefinition();
    print_->setEnabled(def != 0);
    // "Свойства отчета" also stays disabled while the callbacks lock definition editing, even when
    // a row is selected.
    props_->setEnabled(def != 0 && !cb_.definitionEditLocked);
    main_->setEnabled(def != 0);
    const QTableWidgetItem *item = grid_->item(grid_->currentRow(), 0);
    main_->setChecked(item && item->font().bold());
}

void TFormPrintForm::setMainForm(bool on)
{
    const uint32_t def = currentDefinition();
    if (def == 0)
        return;
    // Only the selected record's flag is written; the flags of other forms are left as they are.
    table_.go(def);
    table_.edit();
    table_.setLogical(kActive, on);
    table_.post();
    // The rebuild passes def so the same row stays current and its new bold state shows.
    fill(def);
}

bool TFormPrintForm::print()
{
    const uint32_t def = currentDefinition();
    // Without a print callback, nothing is printed and the call returns false.
    if (def == 0 || !cb_.print)
        return false;
    return cb_.print(kind_, docRecNo_, def);
}

void TFormPrintForm::editDefinition()
{
    const uint32_t def = currentDefinition();
    if (def == 0 || cb_.definitionEditLocked || !cb_.editDefinition)
        return;
    // The grid is refilled only when the editor reports a save, so a renamed form shows its new
    // name while staying selected.
    if (cb_.editDefinition(def))
        fill(def);
}

} // namespace kv::reports
