/*
 * Lets the user mark tables from the repair list and rebuild their indexes. The constructor adds
 * one checked row per entry of IndexRepair::repairList. marksChanged keeps the status text and the
 * "Восстановить" button in step with the marks. rebuildMarked closes the other windows and all
 * tables, repairs each marked table, and then reopens the tables.
 */
#include "TFormReindex.h"

#include "DataModuleListener.h"
#include "DbfError.h"
#include "IndexRepair.h"
#include "ShellPictures.h"
#include "StorageErrors.h"
#include "TDMform.h"
#include "ui_TFormReindex.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

namespace kv::app {

using kv::storage::IndexRepair;

TFormReindex::TFormReindex(kv::storage::TDMform &dm, std::function<void()> closeOthers, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormReindex>())
    , dm_(dm)
    , closeOthers_(std::move(closeOthers))
{
    ui_->setupUi(this);
    setWindowIcon(ShellPictures::icon(Glyph::Reindex));
    setAttribute(Qt::WA_DeleteOnClose);
    CheckListBox1 = ui_->CheckListBox1;
    CheckBox1 = ui_->CheckBox1;
    RichView1 = ui_->RichView1;
    StatusBar1 = ui_->StatusBar1;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    BitBtn1->setIcon(ShellPictures::icon(Glyph::Reindex));
    // Keeps the status text off the frame; Designer has no property for a widget's margins.
    StatusBar1->setContentsMargins(4, 2, 4, 2);

    // rebuildMarked fetches the list again and pairs its entries with these rows by position, so
    // both must come in the same order.
    for (const auto &f : IndexRepair::repairList(dm_)) {
        auto *item = new QListWidgetItem(f.caption, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }

    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { marksChanged(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        // updating_ stops each row's itemChanged signal from recounting; a single marksChanged
        // runs after the loop.
        updating_ = true;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updating_ = false;
        marksChanged();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { rebuildMarked(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    marksChanged();
}

TFormReindex::~TFormReindex() = default;

int TFormReindex::markedCount() const
{
    int n = 0;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        n += CheckListBox1->item(i)->checkState() == Qt::Checked;
    return n;
}

QString TFormReindex::statusText() const
{
    return StatusBar1->text();
}

void TFormReindex::setMarked(int row, bool on)
{
    // A row out of range gives a null item and changes nothing.
    if (auto *item = CheckListBox1->item(row))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFormReindex::marksChanged()
{
    if (updating_)
        return;
    const int n = markedCount();
    StatusBar1->setText(
        n > 0 ? QStringLiteral("Отмечено %1 файлов...").arg(n) : QStringLiteral("Ни одного файла не отмечено..."));
    BitBtn1->setEnabled(n > 0);
}

bool TFormReindex::rebuildMarked()
{
    if (closeOthers_)
        closeOthers_();
    BitBtn1->setEnabled(false);
    const auto files = IndexRepair::repairList(dm_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    try {
        // All tables are closed before any index is rebuilt, and each marked table is closed again
        // just before its own repair.
        dm_.CloseAll();
        for (int i = 0; i < CheckListBox1->count() && i < int(files.size()); ++i) {
            if (CheckListBox1->item(i)->checkState() != Qt::Checked)
                continue;
            const auto &f = files[size_t(i)];
            f.table->close();
            IndexRepair(dm_).repair(QStringLiteral("DBF"), f.name, *f.table, f.tag);
            // A rebuilt row is unmarked at once, so after an error only the rows not yet done stay
            // marked.
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
        }
    } catch (const kv::dbf::DbfError &e) {
        ok = false;
        // Both kinds of error are shown through the data module's listener, and the loop stops at
        // the failing table.
        dm_.listener().showMessage(e.message());
    } catch (const kv::storage::MissingTableError &e) {
        ok = false;
        dm_.listener().showMessage(e.message());
    }
    // The tables are reopened whether or not the rebuild succeeded; a failure here only makes the
    // result false, with no message.
    try {
        dm_.OpenAll();
    } catch (...) {
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    if (ok) {
        CheckBox1->setChecked(false);
        StatusBar1->setText(QStringLiteral("Успешное завершение операции..."));
        showSuccess();
    } else {
        // On failure the status count and the button follow the marks that are left.
        marksChanged();
    }
    return ok;
}

void TFormReindex::showSuccess()
{
    RichView1->setHtml(QStringLiteral(
        "<div style=\"background-color:#ffffe1;\"><br><br><p align=\"center\" style=\"font-size:13pt;\">К счастью,<br>"
        "восстановление индексных файлов<br><b>успешно завершено !!!</b></p><br><br></div>"));
    RichView1->setStyleSheet(QStringLiteral("QTextBrowser { background: #ffffe1; }"));
}

void TFormReindex::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window, which deletes itself on close.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::app
