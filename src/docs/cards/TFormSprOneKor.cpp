/*
 * Editor window for one entry (code and name) of a unified-reference list. Execute builds a
 * SprOneSection from the values the list passes, opens its own SprOneEntries, limits the inputs by
 * the table's field widths, and for Change or Copy reads the name from the record. The code is
 * checked for repeats when focus leaves the code field and again on store. A successful store
 * reports the new record number to the list window through entryStored before the card closes.
 * list_ is a QPointer, so a list closed meanwhile becomes null and is skipped.
 */
#include "TFormSprOneKor.h"

#include "DbfError.h"
#include "DocsHost.h"
#include "MessageDialogs.h"
#include "SprOneEntries.h"
#include "StringTools.h"
#include "TDMform.h"
#include "TFormSprOne.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::docs {

using kv::common::ShowError;

TFormSprOneKor::TFormSprOneKor(DocsHost &host, QWidget *parent)
    : CardWindow(host, parent)
{
    setWindowTitle(QStringLiteral("Корректировка"));
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    BitBtn1 = new QPushButton(QStringLiteral("Записать"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Код"), EditCode);
    form->addRow(QStringLiteral("Наименование"), EditName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(600, 120);

    EditCode->installEventFilter(this);
    connect(EditName, &QLineEdit::textChanged, this,
        [this](const QString &text) { EditName->setToolTip(kv::common::WrapAtBreaks(text, 80)); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormSprOneKor::storeAndClose);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSprOneKor::closeWithoutStoring);
}

TFormSprOneKor::~TFormSprOneKor()
{
    EditCode->removeEventFilter(this);
}

// The code kind is trimmed and upper-cased, so " n" becomes "N". An empty codeTag for the
// resulting section ends Execute before any table is opened.
bool TFormSprOneKor::Execute(
    uint32_t recNo, TFormSprOne *list, CardMode mode, int codeLength, const QString &codeKind, const QString &listKey)
{
    SprOneSection section;
    section.listKey = listKey.trimmed();
    section.typeKey = codeKind.trimmed().toUpper();
    section.lenKey = codeLength;
    if (section.codeTag().isEmpty()) {
        ShowError(nullptr, QStringLiteral("Не указан тип ключевого слова"));
        return false;
    }
    list_ = list;
    mode_ = mode;
    entries_ = std::make_unique<SprOneEntries>(dm(), section);
    kv::dbf::Table &t = entries_->table();
    // The input mask comes from the section and the CODC width. Without a mask, numbered sections
    // allow 3 characters and the others the CODC width, never less than 1 (a width of 0 gives 1).
    EditCode->setInputMask(section.codeInputMask(t.fieldWidth(QStringLiteral("CODC"))));
    if (EditCode->inputMask().isEmpty())
        EditCode->setMaxLength(section.numbered() ? 3 : std::max(1, t.fieldWidth(QStringLiteral("CODC"))));
    // The name is limited only when the NAME field reports a positive width.
    if (t.fieldWidth(QStringLiteral("NAME")) > 0)
        EditName->setMaxLength(t.fieldWidth(QStringLiteral("NAME")));

    const bool change = mode_ == CardMode::Change;
    if (change || mode_ == CardMode::Copy) {
        // After moving to recNo, the check rejects 0, a position past the end, and a deleted
        // record.
        t.go(recNo);
        if (recNo == 0 || t.eof() || t.isDeleted()) {
            ShowError(nullptr, QStringLiteral("Запись справочника не найдена (запись %1)").arg(recNo));
            return false;
        }
        EditName->setText(t.text(QStringLiteral("NAME")));
        EditName->setCursorPosition(0);
    }
    if (change) {
        // Only Change keeps recNo_, so store updates that record and the repeat check knows which
        // entry is being edited. Copy leaves it at 0 and is stored as a new entry.
        recNo_ = recNo;
        EditCode->setText(entries_->codeText());
        EditName->setFocus();
    } else {
        // A copy becomes New after its name is loaded, so mode() reports New for it. Numbered
        // sections propose the next number as the code.
        mode_ = CardMode::New;
        EditCode->setText(section.numbered() ? QString::number(entries_->nextNumber()) : QString());
        EditCode->setFocus();
    }
    setObjectName(UniqueChildName(host(), QStringLiteral("FORMSPRONEKOR")));
    host().windows().add(this, {WindowRole::ReferenceEntry, std::nullopt, 0, section.listKey});
    return true;
}

bool TFormSprOneKor::codeRepeated()
{
    // A blank code is not reported here; storeAndClose reports it separately.
    if (EditCode->text().trimmed().isEmpty())
        return false;
    // findCode gets recNo_ along with the code. A result of 0 means no other entry has this code.
    if (entries_->findCode(EditCode->text(), recNo_) == 0)
        return false;
    ShowError(EditCode, QStringLiteral("Повторение кода!"));
    EditCode->setFocus();
    return true;
}

// Leaving the code field checks it, except towards "Закрыть" (and out of
// the window, as Esc does), and towards "Записать", which checks itself.
void TFormSprOneKor::checkCodeAfterLeaving()
{
    // Called from a zero-delay timer, after the focus change has finished, so the widget that took
    // focus can be seen. A hidden window, focus outside the card, either button, or the code field
    // itself skips the check.
    QWidget *now = QApplication::focusWidget();
    if (!isVisible() || !now || !isAncestorOf(now) || now == BitBtn1 || now == BitBtn2 || now == EditCode)
        return;
    codeRepeated();
}

bool TFormSprOneKor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditCode && event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, &TFormSprOneKor::checkCodeAfterLeaving);
    return CardWindow::eventFilter(watched, event);
}

void TFormSprOneKor::storeAndClose()
{
    if (EditCode->text().trimmed().isEmpty()) {
        ShowError(EditCode, QStringLiteral("Не указан код!"));
        EditCode->setFocus();
        return;
    }
    // A repeated code would make lookups by code find the wrong entry.
    if (codeRepeated())
        return;
    uint32_t stored = 0;
    // A DbfError is shown on the store button and the card stays open with its input intact.
    try {
        stored = entries_->store(recNo_, EditCode->text(), EditName->text());
    } catch (const kv::dbf::DbfError &e) {
        ShowError(BitBtn1, QStringLiteral("Запись не сохранена: ") + e.message());
        return;
    }
    // recNo_ is updated before the list is told, so the card's recNo() names the stored entry.
    recNo_ = stored;
    if (list_)
        list_->entryStored(stored);
    closeCard();
}

void TFormSprOneKor::closeWithoutStoring()
{
    closeCard();
}

} // namespace kv::docs
