#include "TFormSprBankEdit.h"

#include "DbfError.h"
#include "DocsHost.h"
#include "MessageDialogs.h"
#include "ReferenceKeys.h"
#include "TDMform.h"
#include "ui_TFormSprBankEdit.h"

namespace kv::docs {

using kv::common::ShowError;
using kv::common::ShowWarning;

namespace {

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

const QString kChange = QStringLiteral("k");
const QString kCopy = QStringLiteral("c");

} // namespace

TFormSprBankEdit::TFormSprBankEdit(DocsHost &host, QWidget *parent)
    : CardWindow(host, parent)
    , ui_(std::make_unique<Ui::FormSprBankEdit>())
{
    ui_->setupUi(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSprBankEdit::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSprBankEdit::BitBtn2Click);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormSprBankEdit::BitBtnPrintClick);
}

TFormSprBankEdit::~TFormSprBankEdit() = default;

bool TFormSprBankEdit::Execute(uint32_t recNo, const QString &mode)
{
    mode_ = mode;
    setWindowTitle(mode_ == kChange ? QStringLiteral("Корректировка") : QStringLiteral("Новый банк"));
    dm().OpenApDBF(QStringLiteral("DBF"), QStringLiteral("SPR_BANK"), QStringLiteral("bn1"), table_);
    clearFields(kFields);
    if (mode_ == kChange || mode_ == kCopy) {
        table_.go(recNo);
        if (recNo == 0 || table_.eof() || table_.isDeleted()) {
            ShowError(nullptr, QStringLiteral("Банк не найден в справочнике (запись %1)").arg(recNo));
            return false;
        }
        loadFields(table_, kFields);
        code_ = int(table_.integer(QStringLiteral("COD")));
    }
    if (mode_ == kChange) {
        recNo_ = recNo;
        setWindowTitle(QStringLiteral("Банк \"%1\"").arg(ui_->EditName->text()));
    } else {
        code_ = dm().RetCod(QStringLiteral("Spr_Bank"));
    }
    ui_->EditCod->setText(QString::number(code_));
    limitFields(table_, kFields);
    registerChild(QStringLiteral("FORMSPRBANKEDIT"), CodeKey(code_));
    ui_->EditName->setFocus();
    return true;
}

void TFormSprBankEdit::BitBtn1Click()
{
    // Two new cards open at once were given the same code: the later one
    // to be stored takes the next free code.
    if (mode_ != kChange && table_.seek(CodeKey(code_))) {
        code_ = dm().RetCod(QStringLiteral("Spr_Bank"));
        ui_->EditCod->setText(QString::number(code_));
    }
    try {
        if (mode_ == kChange) {
            table_.go(recNo_);
            if (table_.eof() || table_.isDeleted()) {
                ShowError(ui_->BitBtn1, QStringLiteral("Банк удален из справочника, карточка не записана"));
                return;
            }
            table_.edit();
        } else {
            table_.append();
        }
        table_.setNumber(QStringLiteral("COD"), code_);
        storeFields(table_, kFields);
        table_.post();
    } catch (const kv::dbf::DbfError &e) {
        table_.cancel();
        ShowError(ui_->BitBtn1, QStringLiteral("Карточка не записана: ") + e.message());
        return;
    }
    recNo_ = table_.recNo();
    closeCard();
}

void TFormSprBankEdit::BitBtn2Click()
{
    closeCard();
}

void TFormSprBankEdit::BitBtnPrintClick()
{
    printCard(ui_->BitBtnPrint, recNo_, QStringLiteral("BANK"), QStringLiteral("Карточка банка"),
        QStringLiteral("Банк еще не записан: печатать нечего"));
}

} // namespace kv::docs
