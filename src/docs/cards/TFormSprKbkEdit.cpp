#include "TFormSprKbkEdit.h"

#include "DbfError.h"
#include "DocsHost.h"
#include "MessageDialogs.h"
#include "TDMform.h"
#include "ui_TFormSprKbkEdit.h"

namespace kv::docs {

using kv::common::ShowError;
using kv::common::ShowWarning;

namespace {

const FieldBinding kFields[] = {
    {"EditKBK", "KBK", 20},
    {"EditName", "NAME", 0, true},
    {"EditGroup", "GROUP", 0, true},
};

const QString kChange = QStringLiteral("k");
const QString kCopy = QStringLiteral("c");

} // namespace

TFormSprKbkEdit::TFormSprKbkEdit(DocsHost &host, QWidget *parent)
    : CardWindow(host, parent)
    , ui_(std::make_unique<Ui::FormSprKbkEdit>())
{
    ui_->setupUi(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSprKbkEdit::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSprKbkEdit::BitBtn2Click);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormSprKbkEdit::BitBtnPrintClick);
}

TFormSprKbkEdit::~TFormSprKbkEdit() = default;

bool TFormSprKbkEdit::Execute(uint32_t recNo, const QString &mode)
{
    mode_ = mode;
    setWindowTitle(mode_ == kChange ? QStringLiteral(" Корректировка") : QStringLiteral(" Новый"));
    dm().OpenApDBF(QStringLiteral("DBF"), QStringLiteral("KBK"), QStringLiteral("kbk1"), table_);
    clearFields(kFields);
    if (mode_ == kChange || mode_ == kCopy) {
        table_.go(recNo);
        if (recNo == 0 || table_.eof() || table_.isDeleted()) {
            ShowError(nullptr, QStringLiteral("КБК не найден в справочнике (запись %1)").arg(recNo));
            return false;
        }
        loadFields(table_, kFields);
    }
    if (mode_ == kChange)
        recNo_ = recNo;
    const bool isNew = mode_ != kChange;
    ui_->EditKBK->setReadOnly(!isNew);
    ui_->EditGroup->setReadOnly(!isNew);
    limitFields(table_, kFields);
    registerChild(QStringLiteral("FORMSPRKBKEDIT"), ui_->EditKBK->text());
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
    table_.setOrder(QStringLiteral("kbk1"));
    if (table_.seek(ui_->EditKBK->text().leftJustified(table_.fieldWidth(QStringLiteral("KBK")), QLatin1Char(' ')))) {
        ShowError(ui_->EditKBK, QStringLiteral("КБК %1 уже есть в справочнике").arg(code));
        ui_->EditKBK->setFocus();
        return false;
    }
    return true;
}

void TFormSprKbkEdit::BitBtn1Click()
{
    if (mode_ != kChange && !newCodeAcceptable())
        return;
    try {
        if (mode_ == kChange) {
            table_.go(recNo_);
            if (table_.eof() || table_.isDeleted()) {
                ShowError(ui_->BitBtn1, QStringLiteral("КБК удален из справочника, карточка не записана"));
                return;
            }
            table_.edit();
        } else {
            table_.append();
        }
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

void TFormSprKbkEdit::BitBtn2Click()
{
    closeCard();
}

void TFormSprKbkEdit::BitBtnPrintClick()
{
    printCard(ui_->BitBtnPrint, recNo_, QStringLiteral("KBK"), QStringLiteral("Карточка КБК"),
        QStringLiteral("КБК еще не записан: печатать нечего"));
}

} // namespace kv::docs
