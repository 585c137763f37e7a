/*
 * Builds the list-and-details tab that subclasses fill in. The list, the buttons and the Ins/Del
 * keys call addEntry(), deleteEntry() and moveEntry(). These change the data through the
 * subclass's appendEntry(), removeAt() and moveAt(), refill every name and then emit edited().
 * Selecting a row calls showEntry() for it.
 */
#include "EntryListPage.h"

#include "InsDelKeys.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kv::reports {

EntryListPage::EntryListPage(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    list_ = new QListWidget(this);
    list_->setObjectName(objectName + QStringLiteral("List"));
    // Ins on the list adds an entry and Del deletes the selected one, just as the buttons do.
    new InsDelKeys(
        list_, [this] { addEntry(); }, [this] { deleteEntry(); });
    // Object names are the page's name plus a suffix: a page named "Parms" gets "ParmsUp" and
    // "ParmsList".
    const auto button = [this, &objectName](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(objectName + name);
        b->setToolTip(hint);
        return b;
    };
    QPushButton *up = button(QStringLiteral("Вверх"), QStringLiteral("Up"), QStringLiteral("Переместить вверх"));
    QPushButton *down = button(QStringLiteral("Вниз"), QStringLiteral("Down"), QStringLiteral("Переместить вниз"));
    QPushButton *add = button(QStringLiteral("Добавить"), QStringLiteral("Add"), QStringLiteral("Добавить (Ins)"));
    QPushButton *del = button(QStringLiteral("Удалить"), QStringLiteral("Delete"), QStringLiteral("Удалить (Del)"));
    connect(up, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveEntry(1); });
    connect(add, &QPushButton::clicked, this, &EntryListPage::addEntry);
    connect(del, &QPushButton::clicked, this, &EntryListPage::deleteEntry);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showEntry(row); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {up, down, add, del})
        buttons->addWidget(b);
    auto *left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addLayout(buttons);
    detail_ = new QVBoxLayout;
    auto *layout = new QHBoxLayout(this);
    // The list side takes two parts of the width and the detail side five.
    layout->addLayout(left, 2);
    layout->addLayout(detail_, 5);
}

int EntryListPage::current() const
{
    return list_->currentRow();
}

void EntryListPage::select(int index)
{
    list_->setCurrentRow(index);
    // setCurrentRow(-1) sends no signal when no row was selected, so a direct call clears the
    // detail side.
    if (index < 0)
        showEntry(-1);
}

void EntryListPage::reload()
{
    refillNames(entryCount() > 0 ? 0 : -1);
}

void EntryListPage::refillNames(int selected)
{
    {
        // Signals are blocked while the list is cleared and refilled, so showEntry() is not called
        // for rows passed on the way. It runs once below with the row to select, even when that
        // row number did not change.
        const QSignalBlocker block(list_);
        list_->clear();
        for (int i = 0; i < entryCount(); ++i)
            list_->addItem(entryName(i));
        list_->setCurrentRow(selected);
    }
    showEntry(selected);
}

void EntryListPage::addEntry()
{
    refillNames(appendEntry());
    emit edited();
}

void EntryListPage::deleteEntry()
{
    // Without a selection, delete and move do nothing and emit no edited().
    if (current() < 0)
        return;
    refillNames(removeAt(current()));
    emit edited();
}

void EntryListPage::moveEntry(int delta)
{
    if (current() < 0)
        return;
    refillNames(moveAt(current(), delta));
    emit edited();
}

void EntryListPage::renameCurrent(const QString &name)
{
    // Only the shown text changes. The selection and the detail side stay as they are, so typing a
    // name does not reload the controls.
    if (QListWidgetItem *item = list_->currentItem())
        item->setText(name);
}

} // namespace kv::reports
