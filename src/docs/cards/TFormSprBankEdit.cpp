/*
 * Runs the bank card. Execute clears the controls, opens SPR_BANK on tag bn1, loads the record for
 * a change or a copy, assigns the code and registers the card under that code. storeAndClose shows
 * the BIK and correspondent account warnings, takes a free code and writes the fields through
 * storeRecord. It closes the card only when that write succeeded. The kFields table drives
 * clearing, loading, limiting and storing of the controls alike.
 */
#include "TFormSprBankEdit.h"

#include "CardWarnings.h"
#include "DocsHost.h"
#include "ReferenceKeys.h"
#include "RequisiteCheck.h"
#include "TDMform.h"
#include "ui_TFormSprBankEdit.h"

namespace kv::docs {

namespace {

// Each row names a control, its SPR_BANK field, the digit positions of its mask and whether it is
// trimmed on store; KS has 20 digits, BIK 9.
const FieldBinding kFields[] = {
    {"EditName", "NAME", 0, true},
    {"EditNameShort", "NAME_SHORT", 0, true},
    {"EditStat", "INFO"},
    {"EditKS", "KS", 20, true},
    {"EditBIK", "BIK", 9, true},
    {"EditRKC", "RKC"},
    {"EditIndex", "INDEX"},
    {"EditTnp", "TNP"},
    {"EditNp", "NNP"},
    {"EditAddres", "ADDRES", 0, true},
    {"EditFL", "FIO", 0, true},
    {"EditTel", "TELEFON", 0, true},
    {"EditFax", "FAX", 0, true},
};

} // namespace

TFormSprBankEdit::TFormSprBankEdit(DocsHost &host, QWidget *parent)
    : RecordCard(host, parent)
    , ui_(std::make_unique<Ui::FormSprBankEdit>())
{
    ui_->setupUi(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSprBankEdit::storeAndClose);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSprBankEdit::closeWithoutStoring);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormSprBankEdit::printStoredCard);
}

TFormSprBankEdit::~TFormSprBankEdit() = default;

bool TFormSprBankEdit::Execute(uint32_t recNo, CardMode mode)
{
    clearFields(kFields);
    if (!openRecord(QStringLiteral("SPR_BANK"), QStringLiteral("bn1"), recNo, mode,
            QStringLiteral("Банк не найден в справочнике")))
        return false;
    if (changing() || copying()) {
        loadFields(table_, kFields);
        // A copy reads the source's code here, but it is replaced by a new code below; only a
        // change keeps it.
        code_ = int(table_.integer(QStringLiteral("COD")));
    }
    if (changing()) {
        setWindowTitle(QStringLiteral("Банк \"%1\"").arg(ui_->EditName->text()));
    } else {
        setWindowTitle(QStringLiteral("Новый банк"));
        // New and copied cards take the next code of the Spr_Bank counter.
        code_ = dm().RetCod(QStringLiteral("Spr_Bank"));
    }
    ui_->EditCod->setText(QString::number(code_));
    // clearFields or loadFields has already set the digit masks, so only unmasked controls get
    // their field width.
    limitFields(table_, kFields);
    registerChild(QStringLiteral("FORMSPRBANKEDIT"), kv::storage::DocKind::Banks, CodeKey(code_));
    ui_->EditName->setFocus();
    return true;
}

void TFormSprBankEdit::storeAndClose()
{
    using kv::common::RequisiteCheck;
    // The blanks of the mask are removed before the checks.
    const QString bik = ui_->EditBIK->text().remove(QLatin1Char(' '));
    const QString ks = ui_->EditKS->text().remove(QLatin1Char(' '));
    // Its result is not checked, so storing goes on after the warnings.
    CardWarnings::show(
        {{ui_->EditBIK, RequisiteCheck::bik(bik)}, {ui_->EditKS, RequisiteCheck::correspondentAccount(ks, bik)}},
        ui_->BitBtn1);
    // Another card opened at the same time may already have stored this code; a new code is then
    // taken and shown.
    code_ = freeCode(code_, QStringLiteral("Spr_Bank"));
    ui_->EditCod->setText(QString::number(code_));
    const bool stored
        = storeRecord(ui_->BitBtn1, QStringLiteral("Банк удален из справочника, карточка не записана"), [this] {
              // The code is set inside the write step, after storeRecord has put the record in
              // edit or appended it.
              table_.setNumber(QStringLiteral("COD"), code_);
              storeFields(table_, kFields);
          });
    if (stored)
        closeCard();
}

void TFormSprBankEdit::closeWithoutStoring()
{
    closeCard();
}

void TFormSprBankEdit::printStoredCard()
{
    // recNo() is 0 until the card has been stored, so printCard then warns instead of printing.
    printCard(
        ui_->BitBtnPrint, recNo(), kv::storage::DocKind::Banks, QStringLiteral("Банк еще не записан: печатать нечего"));
}

} // namespace kv::docs
