#include "TFormReindex.h"

#include "DataModuleListener.h"
#include "DbfError.h"
#include "IndexRepair.h"
#include "ShellPictures.h"
#include "StorageErrors.h"
#include "TDMform.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kv::app {

using kv::storage::IndexRepair;

TFormReindex::TFormReindex(kv::storage::TDMform &dm, std::function<void()> closeOthers, QWidget *parent)
    : QWidget(parent), dm_(dm), closeOthers_(std::move(closeOthers))
{
    setObjectName(QStringLiteral("FORMREINDEX"));
    setWindowTitle(QStringLiteral("Восстановление индексных файлов "));
    setWindowIcon(ShellPictures::icon(Glyph::Reindex));
    setAttribute(Qt::WA_DeleteOnClose);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    for (const auto &f : IndexRepair::repairList(dm_)) {
        auto *item = new QListWidgetItem(f.caption, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Все файлы"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);

    RichView1 = new QTextBrowser(this);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    RichView1->setHtml(QStringLiteral(
        "<p>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Данная функция восстанавливает <b>индексные файлы </b>программы,&nbsp; что "
        "может быть необходимо в случае отключения электроэнергии или при возникновении любых аварийных ситуаций, "
        "при которых происходит некорректное&nbsp; завершения работы. </p><p></p>"
        "<p>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Для <b>реиндексации </b>файлов необходим <b>монопольный </b>режим работы. "
        "Закройте все окна и убедитесь, что никто не работает с программой.</p>"));

    BitBtn1 = new QPushButton(ShellPictures::icon(Glyph::Reindex), QStringLiteral("Восстановить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    StatusBar1->setContentsMargins(4, 2, 4, 2);

    auto *left = new QVBoxLayout;
    left->addWidget(CheckListBox1, 1);
    left->addWidget(CheckBox1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(RichView1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { marksChanged(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        updating_ = true;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        updating_ = false;
        marksChanged();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    marksChanged();
    resize(640, 380);
}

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
    if (auto *item = CheckListBox1->item(row))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFormReindex::marksChanged()
{
    if (updating_)
        return;
    const int n = markedCount();
    StatusBar1->setText(n > 0 ? QStringLiteral("Отмеченно %1 файлов...").arg(n)
                              : QStringLiteral("Ни одного файла не отмеченно..."));
    BitBtn1->setEnabled(n > 0);
}

bool TFormReindex::BitBtn1Click()
{
    if (closeOthers_)
        closeOthers_();
    BitBtn1->setEnabled(false);
    const auto files = IndexRepair::repairList(dm_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    try {
        dm_.CloseAll();
        for (int i = 0; i < CheckListBox1->count() && i < int(files.size()); ++i) {
            if (CheckListBox1->item(i)->checkState() != Qt::Checked)
                continue;
            const auto &f = files[size_t(i)];
            f.table->close();
            IndexRepair(dm_).repair(QStringLiteral("DBF"), f.name, *f.table, f.tag);
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
        }
    } catch (const kv::dbf::DbfError &e) {
        ok = false;
        dm_.listener().showMessage(e.message());
    } catch (const kv::storage::MissingTableError &e) {
        ok = false;
        dm_.listener().showMessage(e.message());
    }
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
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::app
