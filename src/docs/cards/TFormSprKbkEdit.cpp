/*
 * Edits one entry of the budget classification code book as a record card. Execute clears the
 * fields, opens the record through the RecordCard base, fills the fields for Change and Copy, and
 * registers the window under the code text. Storing goes through newCodeAcceptable for New and
 * Copy cards, then storeRecord writes the kFields values, and the card closes. Every field step
 * (clear, load, limit, store) is driven by the one kFields table.
 */
#include "TFormSprKbkEdit.h"

#include "DocsHost.h"
#include "KbkService.h"
#include "MessageDialogs.h"
#include "TDMform.h"
#include "ui_TFormSprKbkEdit.h"

namespace kv::docs {

using kv::common::ShowError;

namespace {

// Control-to-field bindings that clearFields, loadFields, limitFields and storeFields all walk, so
// a field added here takes part in every one of those steps.
const FieldBinding kFields[] = {
    {"EditKBK", "KBK", 20},
    {"EditName", "NAME", 0, true},
    {"EditGroup", "GROUP", 0, true},
};

} // namespace

TFormSprKbkEdit::TFormSprKbkEdit(DocsHost &host, QWidget *parent)
    : RecordCard(host, parent)
    , ui_(std::make_unique<Ui::FormSprKbkEdit>())
{
    ui_->setupUi(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSprKbkEdit::storeAndClose);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSprKbkEdit::closeWithoutStoring);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormSprKbkEdit::printStoredCard);
}

TFormSprKbkEdit::~TFormSprKbkEdit() = default;

bool TFormSprKbkEdit::Execute(uint32_t recNo, CardMode mode)
{
    setWindowTitle(mode == CardMode::Change ? QStringLiteral(" Корректировка") : QStringLiteral(" Новый"));
    // Clearing first makes a New card start blank; Change and Copy then overwrite the fields from
    // the record.
    clearFields(kFields);
    if (!openRecord(kv::storage::docKindInfo(kv::storage::DocKind::BudgetCodes).table, QStringLiteral("kbk1"), recNo,
            mode, QStringLiteral("КБК не найден в справочнике")))
        return false;
    // A copy starts with the record's values but is not changing(), so it is stored as a new
    // record. Its code stays editable and must be altered, or newCodeAcceptable rejects it as
    // already in the book.
    if (changing() || copying())
        loadFields(table_, kFields);
    // isNew is true for both New and Copy, so only a Change card locks the code and group.
    const bool isNew = !changing();
    ui_->EditKBK->setReadOnly(!isNew);
    ui_->EditGroup->setReadOnly(!isNew);
    limitFields(table_, kFields);
    // For a New card the code field is still empty here, so the window is registered with an empty
    // key.
    registerChild(QStringLiteral("FORMSPRKBKEDIT"), kv::storage::DocKind::BudgetCodes, ui_->EditKBK->text());
    (isNew ? ui_->EditKBK : ui_->EditName)->setFocus();
    return true;
}

// A new code must be given and must not be in the book yet: lookups by
// code would otherwise find nothing or the wrong entry.
bool TFormSprKbkEdit::newCodeAcceptable()
{
    const QString code = ui_->EditKBK->text().trimmed();
    if (code.isEmpty()) {
        ShowError(ui_->EditKBK, QStringLiteral("Не указан код КБК"));
        ui_->EditKBK->setFocus();
        return false;
    }
    // A non-zero record number from recordOf means the code is already taken.
    if (dm().kbk().recordOf(code) != 0) {
        ShowError(ui_->EditKBK, QStringLiteral("КБК %1 уже есть в справочнике").arg(code));
        ui_->EditKBK->setFocus();
        return false;
    }
    return true;
}

void TFormSprKbkEdit::storeAndClose()
{
    // Only New and Copy cards check the code; on a Change card it is read-only and already in the
    // book.
    if (!changing() && !newCodeAcceptable())
        return;
    // The card closes only when storeRecord succeeds; the message given is for a record that is
    // gone from the table.
    if (storeRecord(ui_->BitBtn1, QStringLiteral("КБК удален из справочника, карточка не записана"),
            [this] { storeFields(table_, kFields); }))
        closeCard();
}

void TFormSprKbkEdit::closeWithoutStoring()
{
    closeCard();
}

void TFormSprKbkEdit::printStoredCard()
{
    printCard(ui_->BitBtnPrint, recNo(), kv::storage::DocKind::BudgetCodes,
        QStringLiteral("КБК еще не записан: печатать нечего"));
}

} // namespace kv::docs
