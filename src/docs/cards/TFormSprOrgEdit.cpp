/*
 * Card for one organisation record of SPR_ORG, spread over tab pages with up to five account/bank
 * pairs. The constructor wraps every page in a scroll area, builds button groups from the two
 * radio boxes, and adds choose and clear actions to each bank field. Execute clears the card,
 * opens the record, loads it for Change and Copy, and gives New and Copy cards a fresh code.
 * storeAndClose validates the date, shows requisite warnings, re-checks the code, and writes
 * through writeRecord inside storeRecord. Bank codes live in bankCodes_, while the fields show
 * only bank names.
 */
#include "TFormSprOrgEdit.h"

#include "BankService.h"
#include "CardWarnings.h"
#include "CashDesks.h"
#include "DateParse.h"
#include "DocsHost.h"
#include "MessageDialogs.h"
#include "ReferenceKeys.h"
#include "RequisiteCheck.h"
#include "TDMform.h"
#include "ui_TFormSprOrgEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace kv::docs {

using kv::common::CheckDateEdit;

namespace {

// Control-to-field bindings shared by clearing, loading, limiting and storing the card.
const FieldBinding kFields[] = {
    {"EditName", "NAME"},
    {"EditNameShort", "NAME_SHORT"},
    {"EditFIOIP", "FIO_IP"},
    {"EditINN", "INN", 12},
    {"EditKpp", "KPP", 9},
    {"EditOGRN", "OGRN"},
    {"EditFR", "FIO_RUKOV"},
    {"EditDR", "DOLJ_RUKOV"},
    {"EditFGB", "FIO_GLBUH"},
    {"EditFKAS", "FIO_KAS"},
    {"EditVD", "VID_WORK"},
    {"EditFS", "FORM_SOBS"},
    {"EditAddres", "ADDRES"},
    {"EditAddresF", "ADDRES_F"},
    {"EditOKPO", "OKPO"},
    {"EditOKONH", "OKONH"},
    {"EditOKATO", "OKATO"},
    {"EditOKVED", "OKVED"},
    {"EditOKFS", "OKFS"},
    {"EditOKOPF", "OKOPF"},
    {"EditTel", "TELEFON"},
    {"EditFax", "FAX"},
    {"EditEmail", "EMAIL"},
    {"NumUSNO", "NUM_USNO"},
    {"EditCodIFNS", "COD_IFNS", 4},
    {"EditNameIFNS", "NAME_IFNS"},
    {"Edit1", "RS1", 20},
    {"Edit2", "RS2", 20},
    {"Edit3", "RS3", 20},
    {"Edit4", "RS4", 20},
    {"Edit5", "RS5", 20},
};

// Stored compacted (CompactCashDesks), read as they stand.
const FieldBinding kCashDesks[] = {
    {"EditK1", "KASSA1"},
    {"EditK2", "KASSA2"},
    {"EditK3", "KASSA3"},
    {"EditK4", "KASSA4"},
    {"EditK5", "KASSA5"},
};

// A masked date box without a digit is an empty date.
bool NoDateDigits(const QString &text)
{
    // A box showing only mask blanks and dots has no digit and counts as an empty date.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Collects the box's children named box name + "Item" + index, starting at 0 and stopping at the
// first gap; each button's id is its index. If Item0 and Item1 exist but Item2 is missing, any
// Item3 is left out.
QButtonGroup *RadioGroup(QWidget *owner, QWidget *box)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0;; ++i) {
        auto *b = box->findChild<QAbstractButton *>(box->objectName() + QStringLiteral("Item") + QString::number(i));
        if (!b)
            break;
        group->addButton(b, i);
    }
    return group;
}

// Selects item `index`; an index outside the items leaves none selected.
void SelectRadio(QButtonGroup *group, int index)
{
    // An exclusive group never lets every button go unchecked. Exclusivity is therefore dropped
    // while setting the states, so an index such as -1 can leave none checked.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

} // namespace

TFormSprOrgEdit::TFormSprOrgEdit(DocsHost &host, QWidget *parent)
    : RecordCard(host, parent)
    , ui_(std::make_unique<Ui::FormSprOrgEdit>())
{
    ui_->setupUi(this);
    // The pages scroll inside the card, so that its buttons stay in sight
    // on a small screen.
    for (int i = 0; i < ui_->PageControl1->count(); ++i) {
        QWidget *page = ui_->PageControl1->widget(i);
        const QString title = ui_->PageControl1->tabText(i);
        auto *scroll = new QScrollArea;
        // The page's name goes to what the tab shows.
        scroll->setObjectName(page->objectName());
        page->setObjectName(page->objectName() + QStringLiteral("Body"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // Removing and re-inserting at the same index keeps the tab order and count unchanged as
        // the loop walks on.
        ui_->PageControl1->removeTab(i);
        scroll->setWidget(page);
        ui_->PageControl1->insertTab(i, scroll, title);
    }
    form_ = RadioGroup(this, ui_->RzRadioGroup1);
    taxForm_ = RadioGroup(this, ui_->RzRadioGroup2);
    // Records that the user picked a tax form, which writeRecord needs in order to tell a choice
    // apart from the loaded selection.
    connect(taxForm_, &QButtonGroup::buttonClicked, this, [this] { taxFormChosen_ = true; });
    ui_->EditNds->setLocale(QLocale::c());
    ui_->EditNds->setGroupSeparatorShown(true);
    // With this mask an untouched date box contains no digits, which NoDateDigits reads as an
    // empty date.
    ui_->DateUSNO->setInputMask(QStringLiteral("99.99.9999;_"));
    caretToStartWhenEmpty(ui_->EditOGRN);
    for (int n = 1; n <= 5; ++n)
        setupBankPair(n);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormSprOrgEdit::storeAndClose);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormSprOrgEdit::closeWithoutStoring);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormSprOrgEdit::printStoredCard);
}

TFormSprOrgEdit::~TFormSprOrgEdit() = default;

QLineEdit *TFormSprOrgEdit::bankEdit(int n) const
{
    // Bank field n is looked up by its name, ComboEdit1 to ComboEdit5.
    return lineEdit(QStringLiteral("ComboEdit%1").arg(n).toLatin1().constData());
}

void TFormSprOrgEdit::setupBankPair(int n)
{
    QLineEdit *edit = bankEdit(n);
    QAction *find
        = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    find->setObjectName(edit->objectName() + QStringLiteral("Find"));
    find->setToolTip(QStringLiteral("Выбрать банк"));
    // The pair number is captured so that each action works on its own bank field.
    connect(find, &QAction::triggered, this, [this, n] { chooseBank(n); });
    QAction *clear
        = edit->addAction(style()->standardIcon(QStyle::SP_DialogDiscardButton), QLineEdit::TrailingPosition);
    clear->setObjectName(edit->objectName() + QStringLiteral("Clear"));
    clear->setToolTip(QStringLiteral("Удалить"));
    connect(clear, &QAction::triggered, this, [this, n] { setBank(n, 0); });
    // The filter lets Delete clear the bank (see eventFilter).
    edit->installEventFilter(this);
}

bool TFormSprOrgEdit::Execute(uint32_t recNo, CardMode mode)
{
    // Clearing first resets the stored form, tax and bank values, so a New card carries nothing
    // over from earlier use.
    clearCard();
    if (!openRecord(QStringLiteral("SPR_ORG"), QStringLiteral("org1"), recNo, mode,
            QStringLiteral("Организация не найдена в справочнике")))
        return false;
    if (changing() || copying())
        loadRecord();
    if (changing()) {
        setWindowTitle(QStringLiteral("Организация \"%1\"").arg(ui_->EditName->text()));
    } else {
        setWindowTitle(QStringLiteral("Новая организация"));
        // New and Copy both take a fresh code, and for a copy this replaces the code just loaded.
        code_ = dm().RetCod(QStringLiteral("Spr_Org"));
        if (!copying()) {
            // Only a truly New card gets a default first cash desk name and is marked as not its
            // own.
            ui_->EditK1->setText(QStringLiteral("Основная касса"));
            ui_->cbSelf->setChecked(false);
        }
    }
    ui_->EditCod->setText(QString::number(code_));
    limitFields(table_, kFields);
    limitFields(table_, kCashDesks);
    // The window is registered under the organisation code, which for a new card is the code just
    // taken.
    registerChild(QStringLiteral("FORMSPRORGEDIT"), kv::storage::DocKind::Organisations, CodeKey(code_));
    ui_->PageControl1->setCurrentIndex(0);
    ui_->EditName->setFocus();
    return true;
}

void TFormSprOrgEdit::clearCard()
{
    clearFields(kFields);
    clearFields(kCashDesks);
    ui_->EditCod->clear();
    ui_->EditNds->setValue(0);
    ui_->cbSelf->setChecked(false);
    ui_->DateUSNO->clear();
    SelectRadio(form_, 0);
    SelectRadio(taxForm_, 0);
    // These hold the record's own values, which writeRecord falls back on when the radio groups
    // give nothing usable.
    storedForm_ = storedTypeNo_ = 0;
    storedNalog_.clear();
    taxFormChosen_ = false;
    for (int n = 1; n <= 5; ++n)
        setBank(n, 0);
}

void TFormSprOrgEdit::loadRecord()
{
    loadFields(table_, kFields);
    loadFields(table_, kCashDesks);
    code_ = int(table_.integer(QStringLiteral("COD")));
    ui_->EditNds->setValue(table_.number(QStringLiteral("NDS")));
    ui_->cbSelf->setChecked(table_.logical(QStringLiteral("MYLABEL")));
    const QDate usno = table_.date(QStringLiteral("DAT_USNO"));
    // A missing or invalid date leaves the box empty.
    ui_->DateUSNO->setText(usno.isValid() ? usno.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    storedForm_ = int(table_.integer(QStringLiteral("FORM")));
    storedTypeNo_ = int(table_.integer(QStringLiteral("TYPENO")));
    storedNalog_ = table_.text(QStringLiteral("NALOG"));
    // A stored number with no matching button leaves that group with nothing selected.
    SelectRadio(form_, storedForm_);
    SelectRadio(taxForm_, storedTypeNo_);
    for (int n = 1; n <= 5; ++n)
        setBank(n, int(table_.integer(QStringLiteral("BANK%1").arg(n))));
}

void TFormSprOrgEdit::writeRecord()
{
    table_.setNumber(QStringLiteral("COD"), code_);
    storeFields(table_, kFields);
    QStringList desks;
    for (const FieldBinding &b : kCashDesks)
        desks << lineEdit(b.control)->text();
    // The five cash desk names are compacted before being written back to KASSA1 onwards by
    // position.
    desks = CompactCashDesks(desks);
    for (int i = 0; i < kCashDeskCount; ++i)
        table_.setText(QLatin1String(kCashDesks[i].field), desks[i]);
    table_.setNumber(QStringLiteral("NDS"), ui_->EditNds->value());
    table_.setLogical(QStringLiteral("MYLABEL"), ui_->cbSelf->isChecked());
    const QString usno = ui_->DateUSNO->text();
    // A box without digits stores a null date; any other text is parsed.
    table_.setDate(QStringLiteral("DAT_USNO"), NoDateDigits(usno) ? QDate() : kv::common::ReadDateText(usno));
    // checkedId is -1 when nothing is checked, and the record's loaded FORM is then kept.
    table_.setNumber(QStringLiteral("FORM"), form_->checkedId() >= 0 ? form_->checkedId() : storedForm_);
    QAbstractButton *tax = taxForm_->checkedButton();
    // The tax form is taken from the buttons only when the user clicked one or the card is New.
    // For example, a stored TYPENO of 7 with no seventh button shows no selection and is written
    // back as 7 unless the user picks a form.
    if (tax && (taxFormChosen_ || (!changing() && !copying()))) {
        table_.setNumber(QStringLiteral("TYPENO"), taxForm_->id(tax));
        // NALOG gets the caption of the chosen button.
        table_.setText(QStringLiteral("NALOG"), tax->text());
    } else {
        table_.setNumber(QStringLiteral("TYPENO"), storedTypeNo_);
        table_.setText(QStringLiteral("NALOG"), storedNalog_);
    }
    for (int n = 1; n <= 5; ++n)
        table_.setNumber(QStringLiteral("BANK%1").arg(n), bankCode(n));
}

void TFormSprOrgEdit::storeAndClose()
{
    const QString usno = ui_->DateUSNO->text();
    // A date box with digits that do not parse moves to the page holding TabInfo, shows the date
    // error and stops the store. An empty date passes.
    if (!NoDateDigits(usno) && !kv::common::ReadDateText(usno).isValid()) {
        for (int i = 0; i < ui_->PageControl1->count(); ++i)
            if (ui_->PageControl1->widget(i)->isAncestorOf(ui_->TabInfo))
                ui_->PageControl1->setCurrentIndex(i);
        CheckDateEdit(ui_->DateUSNO);
        ui_->DateUSNO->setFocus();
        return;
    }
    // The warnings are only shown; storing continues after them.
    warnRequisites();
    // A new card took its code when it opened; another card stored since
    // may have used it, and two organisations must never share a code.
    code_ = freeCode(code_, QStringLiteral("Spr_Org"));
    ui_->EditCod->setText(QString::number(code_));
    if (!storeRecord(ui_->BitBtn1, QStringLiteral("Организация удалена из справочника, карточка не записана"),
            [this] { writeRecord(); }))
        return;
    // Only a changed record notifies the host, through ownOrganisationChanged.
    if (changing())
        host().ownOrganisationChanged();
    closeCard();
}

void TFormSprOrgEdit::warnRequisites()
{
    using kv::common::RequisiteCheck;
    // Spaces are removed before the INN and KPP are checked.
    CardWarnings::Findings findings {
        {ui_->EditINN, RequisiteCheck::inn(ui_->EditINN->text().remove(QLatin1Char(' ')))},
        {ui_->EditKpp, RequisiteCheck::kpp(ui_->EditKpp->text().remove(QLatin1Char(' ')))},
    };
    // Each account against the BIK of the bank beside it.
    for (int n = 1; n <= 5; ++n) {
        auto *account = findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
        const int bank = bankCode(n);
        // An account is checked only when its bank is set and found in the bank book, since the
        // check needs that bank's BIK.
        if (!account || bank <= 0)
            continue;
        const kv::storage::BankCard card = dm().banks().card(bank);
        if (!card.found)
            continue;
        const QString bik = card.bik;
        findings.emplace_back(account, RequisiteCheck::account(account->text().remove(QLatin1Char(' ')), bik));
    }
    CardWarnings::show(findings, ui_->BitBtn1);
}

void TFormSprOrgEdit::closeWithoutStoring()
{
    closeCard();
}

void TFormSprOrgEdit::printStoredCard()
{
    printCard(ui_->BitBtnPrint, recNo(), kv::storage::DocKind::Organisations,
        QStringLiteral("Организация еще не записана: печатать нечего"));
}

void TFormSprOrgEdit::setBank(int n, int code)
{
    QLineEdit *edit = bankEdit(n);
    QString name;
    // Code 0 clears the pair. An unknown code shows a placeholder naming it, so the stored code is
    // not silently lost.
    if (code > 0) {
        name = dm().NameBank(code, false);
        if (name.isEmpty())
            name = QStringLiteral("(банка с кодом %1 нет в справочнике)").arg(code);
    }
    edit->setText(name);
    edit->setCursorPosition(0);
    // The code is kept by pair index (n 1 to 5 maps to 0 to 4), and the hint is rebuilt to match.
    bankCodes_[size_t(n - 1)] = code;
    showBankDetails(n);
}

void TFormSprOrgEdit::chooseBank(int n)
{
    const int code = bankCode(n);
    // The pick arrives later through a callback. The QPointer turns it into a no-op if the card
    // was closed meanwhile.
    QPointer<TFormSprOrgEdit> self(this);
    // The chooser opens on the current bank when one is set.
    host().openChooser(kv::storage::DocKind::Banks, code > 0 ? QString::number(code) : QString(), this,
        [self, n](const ChooserPick &picked) {
            if (!self)
                return;
            self->setBank(n, picked.code);
            self->bankEdit(n)->setFocus();
        });
}

// The bank's BIK and correspondent account in the pair's hint, so that the
// user sees which bank the name stands for.
void TFormSprOrgEdit::showBankDetails(int n)
{
    const int code = bankCode(n);
    QString hint;
    if (code > 0) {
        const kv::storage::BankCard bank = dm().banks().card(code);
        hint = bank.found ? QStringLiteral("БИК %1, к/с %2").arg(bank.bik, bank.ks)
                          : QStringLiteral("Банка с кодом %1 нет в справочнике").arg(code);
    }
    bankEdit(n)->setToolTip(hint);
}

bool TFormSprOrgEdit::eventFilter(QObject *watched, QEvent *event)
{
    for (int n = 1; n <= 5; ++n) {
        if (watched != bankEdit(n))
            continue;
        // Delete in a bank field clears the whole bank instead of editing the name text; every
        // other event goes to the base filter.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            setBank(n, 0);
            return true;
        }
    }
    return CardWindow::eventFilter(watched, event);
}

} // namespace kv::docs
