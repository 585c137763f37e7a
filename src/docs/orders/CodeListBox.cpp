#include "CodeListBox.h"

#include "ReferenceService.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace kv::docs {

void CodeListBox::setUp(QComboBox *box, int rows, int width)
{
    auto *model = new QStandardItemModel(0, 2, box);
    box->setModel(model);
    auto *view = new QTableView(box);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setMinimumWidth(width);
    view->horizontalHeader()->setStretchLastSection(true);
    box->setView(view);
    box->setModelColumn(0);
    box->setMaxVisibleItems(rows);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (box->lineEdit())
        box->lineEdit()->setMaxLength(20);
}

void CodeListBox::fill(QComboBox *box, kv::storage::ReferenceService &reference)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    if (!model)
        return;
    const QString kept = box->currentText();
    model->removeRows(0, model->rowCount());
    for (const auto &entry : reference.entriesByCode(box->objectName().toUpper())) {
        auto *code = new QStandardItem(entry.code);
        auto *name = new QStandardItem(entry.name);
        name->setToolTip(name->text());
        model->appendRow({code, name});
    }
    if (auto *view = qobject_cast<QTableView *>(box->view()))
        view->resizeColumnToContents(0);
    box->setCurrentIndex(-1);
    box->setEditText(kept);
}

} // namespace kv::docs
