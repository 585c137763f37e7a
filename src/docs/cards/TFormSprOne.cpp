/*
 * Shows one list of the unified reference in a grid with a count line and a toolbar. Open creates
 * the window and Execute reads the SYSFILE section, builds a SprOneEntries over it, builds the
 * widgets and model, and registers the window. New, copy and change open TFormSprOneKor, which
 * reports back through entryStored; refreshList then rereads the model, both after a store and
 * whenever the MDI frame is activated. Keys are handled by event filters on the grid and on the
 * search field, plus keyPressEvent for Esc and the search shortcuts.
 */
#include "TFormSprOne.h"

#include "CardWindow.h"
#include "DocsHost.h"
#include "KeyboardService.h"
#include "MessageDialogs.h"
#include "ReferenceService.h"
#include "SprOneEntries.h"
#include "SprOneModel.h"
#include "TDMform.h"
#include "TFormSprOneKor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::docs {

using kv::common::AskYesNo;
using kv::common::ShowError;

// A window whose Execute fails is deleted here, so only a filled window ever reaches the host.
void TFormSprOne::Open(DocsHost &host, uint32_t sysfileRecNo, const QString &caption)
{
    auto *window = new TFormSprOne(host);
    if (!window->Execute(sysfileRecNo, caption)) {
        delete window;
        return;
    }
    host.showChild(window);
}

TFormSprOne::TFormSprOne(DocsHost &host, QWidget *parent)
    : QWidget(parent)
    , host_(host)
{
}

TFormSprOne::~TFormSprOne()
{
    // The grid and its model read the entries: let them go first.
    delete RxDBGrid1;
    delete model_;
    // entries_ is destroyed after this body but before QWidget deletes its children. Removing the
    // filter keeps a FocusOut on EditFind from running FindExecute against entries that are
    // already gone.
    if (EditFind)
        EditFind->removeEventFilter(this);
}

bool TFormSprOne::Execute(uint32_t sysfileRecNo, const QString &caption)
{
    kv::storage::TDMform &dm = host_.dataModule();
    const auto section = SprOneSection::Read(dm.reference().sections(), sysfileRecNo);
    if (!section) {
        // Errors have no parent widget because the window is not shown yet.
        ShowError(nullptr, QStringLiteral("Раздел справочника не найден (запись %1)").arg(sysfileRecNo));
        return false;
    }
    if (section->codeTag().isEmpty()) {
        ShowError(nullptr, QStringLiteral("Не указан тип ключевого слова"));
        return false;
    }
    // The entries must exist before buildWindow, which creates the model over *entries_.
    entries_ = std::make_unique<SprOneEntries>(dm, *section);
    buildWindow();
    setWindowTitle(caption.trimmed().isEmpty() ? section->title : caption);
    // Each list window gets its own object name, since Open makes a new window on every call.
    setObjectName(CardWindow::UniqueChildName(host_, QStringLiteral("FORMSPRONE")));
    host_.windows().add(this, {WindowRole::ReferenceList, std::nullopt, 0, section->listKey});
    // Selecting the first row gives Copy, Edit and Delete a current entry from the start.
    if (model_->rowCount() > 0)
        RxDBGrid1->selectRow(0);
    updateCount();
    RxDBGrid1->setFocus();
    return true;
}

void TFormSprOne::buildWindow()
{
    // Creates one text-only toolbar button with its object name, caption and hint.
    auto tool = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SbNew = tool("SbNew", QStringLiteral("Новый"), QStringLiteral("Новый (Ins)"));
    SbCopy = tool("SbCopy", QStringLiteral("Копировать"), QStringLiteral("Копировать"));
    SbEdit = tool("SbEdit", QStringLiteral("Править"), QStringLiteral("Корректировать (F4 или Enter)"));
    SbDelete = tool("SbDelete", QStringLiteral("Удалить"), QStringLiteral("Удалить (Del или F8)"));
    SbFind = tool("SbFind", QStringLiteral("Поиск "), QStringLiteral("Поиск (F6 или Ctrl-F)"));
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->installEventFilter(this);
    // Upper-case input: the name order is upper(NAME).
    connect(EditFind, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end, so the position is saved and restored around the
        // upper-casing.
        const int pos = EditFind->cursorPosition();
        EditFind->setText(text.toUpper());
        EditFind->setCursorPosition(pos);
    });

    auto *toolbar = new QHBoxLayout;
    // The casts give the initializer list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(SbNew), static_cast<QWidget *>(SbCopy), static_cast<QWidget *>(SbEdit),
             static_cast<QWidget *>(SbDelete), static_cast<QWidget *>(SbFind)})
        toolbar->addWidget(w);
    toolbar->addWidget(EditFind, 1);

    model_ = new SprOneModel(*entries_, this);
    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setModel(model_);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->verticalHeader()->hide();
    // The code column gets 90 pixels and the name column a wide 1000, so that long names fit.
    RxDBGrid1->setColumnWidth(0, 90);
    RxDBGrid1->setColumnWidth(1, 1000);
    RxDBGrid1->horizontalHeader()->setSectionsClickable(true);
    RxDBGrid1->installEventFilter(this);
    // A click on a column title re-sorts by that column.
    connect(RxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormSprOne::sortByColumn);
    connect(RxDBGrid1, &QTableView::doubleClicked, this, [this] { OpenExecute(); });

    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Количество документов ="), this));
    LabelKol = new QLabel(this);
    LabelKol->setObjectName(QStringLiteral("LabelKol"));
    status->addWidget(LabelKol);
    status->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(RxDBGrid1, 1);
    layout->addLayout(status);
    resize(700, 450);

    connect(SbNew, &QToolButton::clicked, this, &TFormSprOne::NewExecute);
    connect(SbCopy, &QToolButton::clicked, this, &TFormSprOne::CopyExecute);
    connect(SbEdit, &QToolButton::clicked, this, &TFormSprOne::OpenExecute);
    connect(SbDelete, &QToolButton::clicked, this, &TFormSprOne::DeleteExecute);
    // SbFind works in two steps. While the field lacks focus, the button gives it focus; once it
    // has focus, the button runs the search.
    connect(SbFind, &QToolButton::clicked, this, [this] {
        if (EditFind->hasFocus())
            FindExecute();
        else
            EditFind->setFocus();
    });
}

uint32_t TFormSprOne::currentRecNo() const
{
    // Returns 0 when there is no model. Every caller treats 0 as "no current entry".
    return model_ ? model_->recNoAt(RxDBGrid1->currentIndex().row()) : 0;
}

int TFormSprOne::count() const
{
    return model_ ? model_->rowCount() : 0;
}

void TFormSprOne::updateCount()
{
    // Copy, Edit and Delete need a current entry, so they are disabled on an empty list. New stays
    // enabled.
    const int n = count();
    LabelKol->setText(QString::number(n));
    SbCopy->setEnabled(n > 0);
    SbEdit->setEnabled(n > 0);
    SbDelete->setEnabled(n > 0);
}

void TFormSprOne::showRecord(uint32_t recNo)
{
    // A negative row means the entry is not in the model, and the selection is then left as it
    // was.
    const int row = model_->rowOf(recNo);
    if (row >= 0)
        RxDBGrid1->selectRow(row);
}

void TFormSprOne::NewExecute()
{
    openEditor(CardMode::New);
}

void TFormSprOne::CopyExecute()
{
    // Copy and change are skipped when no entry is current.
    if (currentRecNo())
        openEditor(CardMode::Copy);
}

void TFormSprOne::OpenExecute()
{
    if (currentRecNo())
        openEditor(CardMode::Change);
}

void TFormSprOne::openEditor(CardMode mode)
{
    const SprOneSection &s = entries_->section();
    auto *editor = new TFormSprOneKor(host_);
    // The current record number is passed even for New; the editor reads it only for Change and
    // Copy. Passing `this` lets the editor call entryStored. An editor whose Execute fails is
    // deleted here.
    if (!editor->Execute(currentRecNo(), this, mode, s.lenKey, s.typeKey, s.listKey)) {
        delete editor;
        return;
    }
    host_.showChild(editor);
}

void TFormSprOne::DeleteExecute()
{
    const uint32_t recNo = currentRecNo();
    if (recNo == 0)
        return;
    const int row = RxDBGrid1->currentIndex().row();
    // Column 1 holds the name shown in the question.
    const QString name = model_->data(model_->index(row, 1)).toString();
    // The balloon points at the current row.
    const int rowMiddle
        = RxDBGrid1->horizontalHeader()->height() + RxDBGrid1->rowViewportPosition(row) + RxDBGrid1->rowHeight(row) / 2;
    const QString question
        = QStringLiteral("Документ \"%1\" будет удален !!!\nПодтвердите удаление документа !").arg(name);
    if (AskYesNo(RxDBGrid1, question, 30, -rowMiddle)) {
        entries_->remove(recNo);
        model_->refresh();
        if (model_->rowCount() > 0)
            RxDBGrid1->selectRow(std::min(row, model_->rowCount() - 1));
    }
    // Runs whether or not the user confirmed; the count only changes after a delete.
    updateCount();
}

void TFormSprOne::FindExecute()
{
    // search returns the found record number, or 0 when nothing matches.
    const uint32_t found = entries_->search(EditFind->text());
    if (found)
        showRecord(found);
}

void TFormSprOne::sortByColumn(int column)
{
    const uint32_t current = currentRecNo();
    // Column 0 orders by the section's code tag, and any other column by the ONE_3 order.
    entries_->setOrder(column == 0 ? entries_->section().codeTag() : QStringLiteral("ONE_3"));
    model_->setSortColumn(column);
    model_->refresh();
    // The entry that was current before the sort stays selected afterwards.
    if (current)
        showRecord(current);
}

void TFormSprOne::entryStored(uint32_t recNo)
{
    // Set before the refresh so that refreshList moves to the stored entry rather than the current
    // one.
    lastStored_ = recNo;
    refreshList();
}

void TFormSprOne::refreshList()
{
    const uint32_t current = lastStored_ ? lastStored_ : currentRecNo();
    // lastStored_ is used once. A later refresh, on activation, then keeps the user's current row.
    lastStored_ = 0;
    model_->refresh();
    // The entry may have been removed by another window; the list then falls back to the first
    // row.
    if (current && model_->rowOf(current) >= 0)
        showRecord(current);
    else if (model_->rowCount() > 0)
        RxDBGrid1->selectRow(0);
    updateCount();
}

void TFormSprOne::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Becoming the active child again shows what other windows stored.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The MDI frame exists only once the host has shown the window, so the connection is made
    // here. The flag keeps repeated shows from connecting refreshList more than once.
    if (frame && !activationWatched_) {
        activationWatched_ = true;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &TFormSprOne::refreshList);
    }
}

void TFormSprOne::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Esc closes the window through the host. F6 and Ctrl+F move focus to the search field. Only
    // the keys handled here are accepted; all others go to QWidget.
    if (event->key() == Qt::Key_Escape)
        host_.closeChild(this);
    else if (event->key() == Qt::Key_F6 || (ctrl && event->key() == Qt::Key_F))
        EditFind->setFocus();
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TFormSprOne::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditFind) {
        // Entering the search field switches the keyboard to the Russian layout, and leaving it
        // runs the search.
        if (event->type() == QEvent::FocusIn)
            kv::common::KeyboardService::switchTo(kv::common::KeyboardService::Layout::Russian);
        else if (event->type() == QEvent::FocusOut)
            FindExecute();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter searches and returns focus to the grid. The key is consumed, so nothing else
            // sees it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FindExecute();
                RxDBGrid1->setFocus();
                return true;
            }
        }
    } else if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Grid keys: Enter and F4 edit, Del and F8 delete, Ins and F2 create. Each handled key is
        // consumed so the view does not act on it too.
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            OpenExecute();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_F8:
            DeleteExecute();
            return true;
        case Qt::Key_Insert:
        case Qt::Key_F2:
            NewExecute();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::docs
