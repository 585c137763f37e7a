/*
 * Runs the payment order editor: Open finds or creates an editor, Execute loads a stored order, a
 * copy or a new one through fill, and the user's edits stay in the widgets until collect reads
 * them back for store or storeAndPrint. The order_ member keeps the payee and bank codes that no
 * control holds, and the chooser and bank picks update it through showPayee and showBank. The
 * filling_ flag is set while Execute fills the controls, so followVatPhrase ignores those
 * programmatic changes. Every child widget passes its focus, mouse and key events through
 * eventFilter, which handles keyboard layouts, code list popups, the automatic payee chooser and
 * Enter/Escape handling.
 */
#include "TFormPP.h"

#include "ui_TFormPP.h"

#include "BankCard.h"
#include "BankService.h"
#include "CodeListBox.h"
#include "DbfError.h"
#include "DocsHost.h"
#include "EnterMovesFocus.h"
#include "KeyboardService.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "OrderInput.h"
#include "OrderService.h"
#include "OrderWarnings.h"
#include "OrganisationCard.h"
#include "OrganisationService.h"
#include "OwnOrganisation.h"
#include "PaymentOrderRules.h"
#include "SingleTaxPayment.h"
#include "StorageErrors.h"
#include "SumInWords.h"
#include "TDMform.h"
#include "TFormPrompt.h"
#include "VatPhrase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace kv::docs {

using kv::common::KeyboardService;
using kv::common::ShowError;
using kv::storage::BankCard;
using kv::storage::OrganisationCard;
using kv::storage::PaymentOrder;

namespace {

// Dynamic property of a label: its value is the prompt name that a click on the label opens, and
// its presence also gives the label the hover underline.
const char *const kPrompt = "prompt";
// Same shape as the date input mask set in setUpControls, so a stored date fills the masked edit
// exactly.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Every live editor registers here from its constructor and leaves in its destructor; Open
// searches the list to reuse an editor. The QPointer entries become null once an editor object is
// gone.
QList<QPointer<TFormPP>> &openEditors()
{
    static QList<QPointer<TFormPP>> editors;
    return editors;
}

QString amountText(double value)
{
    // Used both for filling the sum field and for rewriting it after editing, so a typed sum is
    // shown in the same form as a loaded one.
    return kv::common::FormatGrouped(0, 2, QLatin1Char('.'), false, value);
}

QString rateText(double value)
{
    // The rate is shown with a trailing percent sign; the VAT field is written through this both
    // in fill and after a payee pick.
    return kv::common::FormatFixed(0, 2, QLatin1Char('.'), false, value) + QLatin1Char('%');
}

// The first free object name: two editors must not share one, as the main
// window finds its children by name.
QString freeEditorName(DocsHost &host)
{
    QString name = QStringLiteral("FORMPP");
    // The names run FORMPP, FORMPP2, FORMPP3 and so on: with two editors open the third gets
    // FORMPP3.
    for (int n = 2; host.findChild(name); ++n)
        name = QStringLiteral("FORMPP%1").arg(n);
    return name;
}

bool isPopupOpen(QComboBox *box)
{
    // Null-safe: a missing box or view counts as a closed popup.
    return box && box->view() && box->view()->isVisible();
}

} // namespace

// ---------------------------------------------------------------- opening

void TFormPP::Open(DocsHost &host, int ownOrg, uint32_t recNo, CardMode mode)
{
    // Only an opened record is reused; New and Copy always make a fresh editor, because they have
    // no record yet.
    if (mode == CardMode::Change) {
        for (const QPointer<TFormPP> &e : openEditors()) {
            // An editor that has closed lives on until the event loop deletes
            // it: it must not stand in for the one asked for.
            if (e && !e->closing_ && &e->host_ == &host && e->mode_ == CardMode::Change && e->recNo_ == recNo) {
                host.activateChild(e);
                return;
            }
        }
    }
    // The form is created without a parent and is deleted here on every failed path; only after a
    // successful Execute is it handed to the host.
    auto *form = new TFormPP(host);
    form->setObjectName(freeEditorName(host));
    // F1 opens the editor's own topic, not the journal's.
    form->setProperty("helpTopic", QStringLiteral("FormPP"));
    try {
        if (!form->Execute(ownOrg, recNo, mode)) {
            delete form;
            return;
        }
    } catch (const kv::storage::MissingTableError &) {
        delete form;
        // The form is deleted before the rethrow, so the error does not leave a half-built editor
        // behind.
        throw; // the application ends on a missing table
    } catch (const kv::dbf::DbfError &e) {
        delete form;
        // Storage errors while reading are reported with no parent widget, because the form is
        // never shown.
        ShowError(nullptr, e.message());
        return;
    }
    host.showChild(form);
    // The number field gets the focus after the host shows the form, since focusing a hidden
    // widget would have no effect.
    form->ui_->EditNum->setFocus();
}

TFormPP::TFormPP(DocsHost &host)
    : QWidget(nullptr)
    , host_(host)
    , dm_(host.dataModule())
    , ui_(new Ui::FormPP)
{
    ui_->setupUi(this);
    // Registered before setUpControls, so Open can find the editor as soon as Execute succeeds.
    openEditors().append(this);
    setUpControls();
}

TFormPP::~TFormPP()
{
    // Child widgets losing the focus while they are destroyed would still
    // reach the scroll handler, which uses the form's widgets.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    openEditors().removeAll(this);
    // Also drops entries of editors already destroyed, so the list does not keep null pointers.
    openEditors().removeAll(nullptr);
}

void TFormPP::setUpControls()
{
    // The masks limit the number to ten digits and the date to the dd.MM.yyyy shape that
    // kDateFormat writes.
    ui_->EditNum->setInputMask(QStringLiteral("9999999999"));
    ui_->DateEdit1->setInputMask(QStringLiteral("99.99.9999"));
    ui_->cbType->lineEdit()->setMaxLength(12);
    ui_->RsPlat->lineEdit()->setMaxLength(20);
    ui_->RsPol->lineEdit()->setMaxLength(20);
    // Accounts can be typed but not added to the list: the list always holds only the accounts of
    // the chosen bank, and fillAccounts rebuilds it.
    ui_->RsPlat->setInsertPolicy(QComboBox::NoInsert);
    ui_->RsPol->setInsertPolicy(QComboBox::NoInsert);
    CodeListBox::setUp(ui_->StatPlat, 16, 600);
    CodeListBox::setUp(ui_->BasePlat, 12, 500);
    CodeListBox::setUp(ui_->TypePlat, 11, 500);
    // On a small screen the form scrolls under its buttons; the field that
    // gets the focus (by Tab, Enter or a prompt) is scrolled into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only widgets inside the scrolled body count; the buttons outside it are always visible
        // anyway.
        if (now && ui_->Body->isAncestorOf(now))
            ui_->ScrollBody->ensureWidgetVisible(now, 8, 8);
    });

    // Search buttons inside the name boxes and KBK pick from the journals.
    struct Finder {
        QLineEdit *edit;
        DocKind kind;
    };
    for (const Finder &f : {Finder {ui_->NamePol, DocKind::Organisations}, Finder {ui_->BankPlat, DocKind::Banks},
             Finder {ui_->BankPol, DocKind::Banks}, Finder {ui_->KBK, DocKind::BudgetCodes}}) {
        QAction *find
            = f.edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        find->setObjectName(f.edit->objectName() + QStringLiteral("Find"));
        find->setToolTip(QStringLiteral("Выбрать из справочника"));
        // Copied into locals so the lambda captures the edit and the kind by value, not a
        // reference to the loop variable.
        QLineEdit *edit = f.edit;
        const DocKind kind = f.kind;
        // The form is the connection's context, so the click stops reaching pick once the form is
        // gone.
        connect(find, &QAction::triggered, this, [this, kind, edit] { pick(kind, edit); });
    }

    // Ellipsis buttons of the edits open the prompt of their own name.
    for (QLineEdit *edit : {ui_->Edit105, ui_->Edit107, ui_->Edit108, ui_->Edit109, ui_->EditVop, ui_->EditNazn,
             ui_->EditCode, ui_->EditSrok_pl, ui_->EditOcher, ui_->EditRezPole}) {
        QAction *more
            = edit->addAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QLineEdit::TrailingPosition);
        more->setObjectName(edit->objectName() + QStringLiteral("Prompt"));
        more->setToolTip(QStringLiteral("Подсказка"));
        // The edit's object name is the prompt's name, the same value that openPrompt passes on to
        // TFormPrompt::Execute.
        const QString name = edit->objectName();
        connect(more, &QAction::triggered, this, [this, name] { openPrompt(name); });
    }
    for (QToolButton *b : {ui_->SbEditNum, ui_->SbEditDat, ui_->SbEditType, ui_->EditStat, ui_->SbEditSum,
             ui_->SbNoStamp, ui_->SbTwo, ui_->Edit104, ui_->Edit106, ui_->Edit110, ui_->MsgNazn}) {
        const QString name = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, name] { openPrompt(name); });
    }
    // Only labels with a prompt name, and RxLabel6, which inserts the VAT phrase, get hover and
    // click handling in eventFilter.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->property(kPrompt).isValid() || label == ui_->RxLabel6)
            label->installEventFilter(this);

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormPP::storeAndClose);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TFormPP::closeWithoutStoring);
    connect(ui_->BitBtnPrint, &QPushButton::clicked, this, &TFormPP::storeAndPrint);
    connect(ui_->SbInsertNds, &QToolButton::clicked, this, &TFormPP::insertVatPhrase);
    // The single tax payment in one step, at the end of the budget fields.
    auto *enp = new QToolButton(ui_->GroupTax);
    enp->setObjectName(QStringLiteral("SbEnp"));
    enp->setText(QStringLiteral("ЕНП"));
    enp->setToolTip(QStringLiteral("Единый налоговый платеж: заполнить получателя и поля 101-110"));
    if (auto *grid = qobject_cast<QGridLayout *>(ui_->GroupTax->layout()))
        grid->addWidget(enp, 1, grid->columnCount());
    connect(enp, &QToolButton::clicked, this, &TFormPP::fillSingleTaxPayment);
    connect(ui_->BitBtnHelp, &QPushButton::clicked, this, [this] {
        host_.openDocument(QStringLiteral("Инструкция по заполнению платежного поручения"),
            dm_.tablePath(QStringLiteral("Help"), QStringLiteral("Заполнение ПП"), QStringLiteral(".rvf")));
    });
    // A new rate can change the set of VAT phrases; the current choice is kept when it still
    // exists.
    connect(ui_->EditNds, &QLineEdit::textChanged, this, [this] { rebuildVatChoices(ui_->cbNds->currentIndex()); });
    connect(ui_->EditNds, &QLineEdit::editingFinished, this, [this] {
        double rate = 0;
        QString error;
        // The text is rewritten through rateText only when it reads; an unreadable rate is left as
        // typed, so collect can report it later. The rewrite fires textChanged again, but with the
        // same value followVatPhrase finds nothing changed.
        if (OrderInput::readAmount(ui_->EditNds->text(), 7, QString(), rate, error))
            ui_->EditNds->setText(rateText(rate));
    });
    connect(ui_->EditSum, &QLineEdit::textChanged, this, &TFormPP::updateSumWords);
    // Order matters little here: both slots read the field text on their own, and followVatPhrase
    // compares the value with the baseline it last composed for.
    connect(ui_->EditSum, &QLineEdit::textChanged, this, &TFormPP::followVatPhrase);
    connect(ui_->EditNds, &QLineEdit::textChanged, this, &TFormPP::followVatPhrase);
    connect(ui_->cbKop2, &QCheckBox::toggled, this, &TFormPP::updateSumWords);
    connect(ui_->EditSum, &QLineEdit::editingFinished, this, [this] {
        double sum = 0;
        QString error;
        if (OrderInput::readAmount(ui_->EditSum->text(), 9, QString(), sum, error))
            ui_->EditSum->setText(amountText(sum));
    });

    // Keys and entry handling: every control passes its keys here first.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFormPP::Execute(int ownOrg, uint32_t recNo, CardMode mode)
{
    // Kept true for the whole load, so the textChanged handlers fired by fill do not rewrite the
    // purpose; every early return clears it.
    filling_ = true;
    mode_ = mode;
    recNo_ = recNo;
    ownOrg_ = ownOrg;
    // A new order (a copy too) is the own organisation's: without one it
    // would have no payer.
    if (mode_ != CardMode::Change && !OwnOrganisation::exists(dm_, ownOrg_)) {
        filling_ = false;
        ShowError(nullptr, OwnOrganisation::missingPayerMessage());
        return false;
    }
    settings_ = OrderSettings::read(dm_);
    if (mode_ != CardMode::Change)
        setWindowTitle(QStringLiteral(" Новое платежное поручение"));

    // Code lists are filled from the reference before fill sets their text, so a stored code that
    // is in the list shows as its entry.
    for (QComboBox *box : {ui_->StatPlat, ui_->BasePlat, ui_->TypePlat})
        CodeListBox::fill(box, dm_.reference());
    ui_->rve->clear();

    const QDate today = QDate::currentDate();
    PaymentOrder order;
    // Copy reads the source record first; a record deleted in the meantime ends the open with a
    // message in either mode.
    if (mode_ == CardMode::Change || mode_ == CardMode::Copy) {
        const std::optional<PaymentOrder> stored = dm_.orders().read(recNo);
        if (!stored) {
            filling_ = false;
            ShowError(nullptr,
                QStringLiteral("Платежное поручение не найдено: возможно, его удалили на другом "
                               "компьютере."));
            return false;
        }
        order = *stored;
        if (mode_ == CardMode::Copy) {
            // The copy is a new order of today: the source stays as it is,
            // so the lock of the source's date does not bind the copy.
            order = PaymentOrderRules::copyOf(dm_, order, ownOrg_, today);
            // Forces the payer to the current own organisation, whatever organisation the source
            // order was paid by.
            order.orgPlat = ownOrg_;
            // From here on a copy behaves exactly like a new order: it has no record number, and
            // the first store appends it.
            mode_ = CardMode::New;
            recNo_ = 0;
        }
    } else {
        mode_ = CardMode::New;
        recNo_ = 0;
        order = PaymentOrderRules::newOrder(dm_, settings_, ownOrg_, today);
    }
    fill(order);
    // A new order (a copy included) is never locked; an opened one is when
    // dated on or before the stop-edit date. Tested once, here.
    ui_->BitBtn1->setEnabled(mode_ == CardMode::New || !PaymentOrderRules::isLocked(order.dat, settings_.stopEdit));
    // Runs after fill because the title of an opened order is built from the number and date
    // fields.
    updateTitle();
    filling_ = false;
    return true;
}

void TFormPP::updateTitle()
{
    // An opened or stored order is registered in the host's window list under its record number; a
    // new one has an empty key. store calls this again, so the entry moves to the number it got.
    if (mode_ == CardMode::Change) {
        setWindowTitle(QStringLiteral("Платежное поручение № ") + ui_->EditNum->text().trimmed()
            + QStringLiteral(" от ") + ui_->DateEdit1->text());
        host_.windows().add(this, {WindowRole::OrderEditor, DocKind::Orders, 0, QString::number(recNo_)});
    } else {
        host_.windows().add(this, {WindowRole::OrderEditor, DocKind::Orders, 0, QString()});
    }
}

void TFormPP::fill(const PaymentOrder &o)
{
    // Kept whole so that the codes of the payee and the banks, which the controls show only as
    // names, can be copied back in collect.
    order_ = o;
    ui_->EditNum->setText(o.num > 0 ? QString::number(o.num) : QString());
    ui_->DateEdit1->setText(o.dat.isValid() ? o.dat.toString(kDateFormat) : QString());
    ui_->cbType->setEditText(o.vidPl);
    ui_->StatPlat->setEditText(o.status);
    // The payer is always the editor's own organisation, not the order's stored orgPlat.
    showPayer(ownOrg_);
    showBank(Side::Payer, o.bankPlat);
    // The payer's account list is the own organisation's accounts at the stored bank; the payee's
    // list comes from the payee card in the same way.
    fillAccounts(Side::Payer, dm_.organisations().card(ownOrg_).accountsAt(o.bankPlat), o.rsPlat);
    showPayee(o.orgPol, o.namePol);
    showBank(Side::Payee, o.bankPol);
    fillAccounts(Side::Payee, dm_.organisations().card(o.orgPol).accountsAt(o.bankPol), o.rsPol);
    ui_->EditSum->setText(amountText(o.sum));
    // Signals are blocked so that setting the rate does not rebuild the VAT choices with the old
    // index; rebuildVatChoices is called below with the stored one.
    ui_->EditNds->blockSignals(true);
    ui_->EditNds->setText(rateText(o.nds));
    ui_->EditNds->blockSignals(false);
    ui_->cbKop1->setChecked(o.fl1);
    ui_->cbKop2->setChecked(o.fl2);
    ui_->EditVop->setText(o.vop);
    ui_->EditNazn->setText(o.nazn);
    ui_->EditCode->setText(o.code);
    ui_->EditSrok_pl->setText(o.srokPl);
    ui_->EditOcher->setText(o.ocher);
    ui_->EditRezPole->setText(o.rezPole);
    ui_->KBK->setText(o.p4);
    ui_->Edit105->setText(o.p5);
    ui_->BasePlat->setEditText(o.p6);
    ui_->Edit107->setText(o.p7);
    ui_->Edit108->setText(o.p8);
    ui_->Edit109->setText(o.p9);
    ui_->TypePlat->setEditText(o.p10);
    ui_->rve->setPlainText(o.purpose);
    ui_->cbIsp->setChecked(o.ok);
    ui_->cbStamp->setChecked(o.noStamp);
    ui_->cbTwo->setChecked(o.noTwo);
    rebuildVatChoices(o.insNds);
    updateSumWords();
    // The loaded sum and rate become the baseline that followVatPhrase compares later edits with.
    phraseSum_ = o.sum;
    phraseRate_ = o.nds;
}

void TFormPP::showPayer(int code)
{
    const OrganisationCard card = dm_.organisations().card(code);
    ui_->NamePlat->setText(dm_.NameOrg(code, false).trimmed());
    ui_->LabelInnPlat->setText(card.inn);
    ui_->LabelKppPlat->setText(card.kpp);
}

void TFormPP::showPayee(int code, const QString &storedName)
{
    const OrganisationCard card = dm_.organisations().card(code);
    // The card's full name when the card is there; an order whose payee card
    // was deleted keeps showing the name it was stored with.
    const QString name = card.found ? dm_.NameOrg(code, false).trimmed() : storedName;
    const bool was = filling_;
    // The previous value is restored rather than cleared, so a call from fill, which runs with the
    // flag already set, leaves it set.
    filling_ = true;
    ui_->NamePol->setText(name);
    ui_->NamePol->setCursorPosition(0);
    // The code is stored only in order_; collect copies it from there into the order being saved.
    order_.orgPol = code;
    filling_ = was;
    ui_->LabelInnPol->setText(card.inn);
    ui_->LabelKppPol->setText(card.kpp);
}

void TFormPP::showBank(Side side, int code)
{
    const BankCard bank = dm_.banks().card(code);
    QLineEdit *edit = side == Side::Payer ? ui_->BankPlat : ui_->BankPol;
    const bool was = filling_;
    filling_ = true;
    edit->setText(bank.name);
    edit->setCursorPosition(0);
    (side == Side::Payer ? order_.bankPlat : order_.bankPol) = code;
    filling_ = was;
    (side == Side::Payer ? ui_->LabelBikPlat : ui_->LabelBikPol)->setText(bank.bik);
    (side == Side::Payer ? ui_->LabelKsPlat : ui_->LabelKsPol)->setText(bank.ks);
}

void TFormPP::fillAccounts(Side side, const QStringList &accounts, const QString &chosen)
{
    QComboBox *box = side == Side::Payer ? ui_->RsPlat : ui_->RsPol;
    box->clear();
    box->addItems(accounts);
    // A chosen account not in the list, such as one removed from the card, is still shown as edit
    // text, so storing the order again keeps it.
    const int at = box->findText(chosen);
    if (at >= 0)
        box->setCurrentIndex(at);
    else
        box->setEditText(chosen);
}

// ---------------------------------------------------------------- VAT

double TFormPP::currentRate() const
{
    double rate = 0;
    QString error;
    // An unreadable or half-typed rate counts as 0, so the phrase choices fall back to those of an
    // order without VAT.
    return OrderInput::readAmount(ui_->EditNds->text(), 7, QString(), rate, error) ? rate : 0;
}

void TFormPP::rebuildVatChoices(int wantedIndex)
{
    const double rate = currentRate();
    const QStringList choices = VatPhrase::choices(rate, settings_.noVatPhrases);
    QStringList shown;
    for (int i = 0; i < ui_->cbNds->count(); ++i)
        shown << ui_->cbNds->itemText(i);
    // Items are replaced only when the list changes, so typing a rate that keeps the same choices
    // does not reset the box.
    if (shown != choices) {
        ui_->cbNds->clear();
        ui_->cbNds->addItems(choices);
    }
    // With VAT the chosen phrase stays; without it the first one is taken.
    const int index = rate > 0 && wantedIndex >= 0 && wantedIndex < choices.size() ? wantedIndex : 0;
    // An empty list means no current item (-1); collect stores that as 0.
    ui_->cbNds->setCurrentIndex(choices.isEmpty() ? -1 : index);
}

void TFormPP::insertVatPhrase()
{
    double sum = 0;
    QString error;
    OrderInput::readAmount(ui_->EditSum->text(), 9, QString(), sum, error);
    QStringList choices;
    for (int i = 0; i < ui_->cbNds->count(); ++i)
        choices << ui_->cbNds->itemText(i);
    const QString phrase = VatPhrase::compose(sum, currentRate(), ui_->cbNds->currentIndex(), choices);
    QString text = ui_->rve->toPlainText();
    // Trailing line breaks are dropped so the phrase goes on the line right after the text:
    // "Оплата\n\n" becomes "Оплата\n" plus the phrase.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    ui_->rve->setPlainText(text.isEmpty() ? phrase : text + QLatin1Char('\n') + phrase);
    ui_->rve->moveCursor(QTextCursor::End);
}

void TFormPP::followVatPhrase()
{
    if (filling_)
        return;
    double sum = 0;
    double rate = 0;
    QString error;
    if (!OrderInput::readAmount(ui_->EditSum->text(), 9, QString(), sum, error)
        || !OrderInput::readAmount(ui_->EditNds->text(), 7, QString(), rate, error))
        return; // half typed: the phrase follows once the value reads
    // The baseline is the last sum and rate the phrase was composed for; a change of text that
    // reads to the same values does nothing.
    if (sum == phraseSum_ && rate == phraseRate_)
        return;
    const QString purpose = ui_->rve->toPlainText();
    const QString renewed = VatPhrase::recompose(purpose, phraseSum_, phraseRate_, sum, rate, settings_.noVatPhrases);
    // setPlainText resets the cursor and the undo history, so it is called only when the purpose
    // really changes.
    if (renewed != purpose)
        ui_->rve->setPlainText(renewed);
    // The baseline moves even when recompose finds no phrase, so the next edit is compared with
    // the newest values.
    phraseSum_ = sum;
    phraseRate_ = rate;
}

void TFormPP::updateSumWords()
{
    double sum = 0;
    QString error;
    // The second flag of the words comes from cbKop2, whose toggle also calls this.
    if (OrderInput::readAmount(ui_->EditSum->text(), 9, QString(), sum, error))
        ui_->LabelSumWords->setText(kv::common::SumInWords(sum, ui_->cbKop2->isChecked()));
    else
        ui_->LabelSumWords->clear();
}

// ---------------------------------------------------------------- storing

bool TFormPP::saveEnabled() const
{
    return ui_->BitBtn1->isEnabled();
}

bool TFormPP::collect(PaymentOrder &o)
{
    QString error;
    // Checks run in field order, and only the first failing field is reported and focused.
    if (!OrderInput::readNumber(ui_->EditNum->text(), o.num, error)) {
        ShowError(ui_->EditNum, error);
        ui_->EditNum->setFocus();
        return false;
    }
    // The mask check runs before the date is parsed; CheckDateEdit reports its own failure, so
    // only the focus is set here.
    if (!kv::common::CheckDateEdit(ui_->DateEdit1)) {
        ui_->DateEdit1->setFocus();
        return false;
    }
    if (!OrderInput::readDate(ui_->DateEdit1->text(), o.dat, error)) {
        ShowError(ui_->DateEdit1, error);
        ui_->DateEdit1->setFocus();
        return false;
    }
    if (!OrderInput::readAmount(ui_->EditSum->text(), 9, QStringLiteral("Сумма"), o.sum, error)) {
        ShowError(ui_->EditSum, error);
        ui_->EditSum->setFocus();
        return false;
    }
    if (!OrderInput::readAmount(ui_->EditNds->text(), 7, QStringLiteral("Ставка НДС"), o.nds, error)) {
        ShowError(ui_->EditNds, error);
        ui_->EditNds->setFocus();
        return false;
    }
    o.vidPl = ui_->cbType->currentText();
    o.status = ui_->StatPlat->currentText();
    o.orgPlat = ownOrg_;
    // Codes come from order_ because the boxes hold only names; showPayee, showBank and applyPick
    // keep them current.
    o.bankPlat = order_.bankPlat;
    o.rsPlat = ui_->RsPlat->currentText();
    o.namePol = ui_->NamePol->text();
    o.orgPol = order_.orgPol;
    o.bankPol = order_.bankPol;
    o.rsPol = ui_->RsPol->currentText();
    o.purpose = ui_->rve->toPlainText();
    o.vop = ui_->EditVop->text();
    o.nazn = ui_->EditNazn->text();
    o.code = ui_->EditCode->text();
    o.srokPl = ui_->EditSrok_pl->text();
    o.ocher = ui_->EditOcher->text();
    o.rezPole = ui_->EditRezPole->text();
    o.p4 = ui_->KBK->text();
    o.p5 = ui_->Edit105->text();
    o.p6 = ui_->BasePlat->currentText();
    o.p7 = ui_->Edit107->text();
    o.p8 = ui_->Edit108->text();
    o.p9 = ui_->Edit109->text();
    o.p10 = ui_->TypePlat->currentText();
    o.fl1 = ui_->cbKop1->isChecked();
    o.fl2 = ui_->cbKop2->isChecked();
    o.noStamp = ui_->cbStamp->isChecked();
    o.noTwo = ui_->cbTwo->isChecked();
    // Stores 0 when the VAT box has no current item (-1).
    o.insNds = qMax(0, ui_->cbNds->currentIndex());
    o.ok = ui_->cbIsp->isChecked();
    return true;
}

bool TFormPP::store()
{
    PaymentOrder order;
    if (!collect(order))
        return false;
    // Each warning is anchored at the control of its field, or at the Save button when no control
    // is named for the field.
    const auto anchor = [this](const QString &field) { return controlOf(field, ui_->BitBtn1); };
    if (!OrderWarnings::confirmStore(dm_, order, anchor, dm_.orders().fieldWidth(QStringLiteral("CODE"))))
        return false;
    try {
        // A new order is stored with record number 0 and gets the number returned; an opened one
        // overwrites its own record.
        recNo_ = dm_.orders().store(order, mode_ == CardMode::New ? 0 : recNo_);
    } catch (const kv::dbf::DbfError &e) {
        ShowError(ui_->BitBtn1, QStringLiteral("Платежное поручение не записано: ") + e.message());
        return false;
    }
    // After the first store the editor edits that record, so saving again overwrites it, and Open
    // now finds this editor for that number.
    mode_ = CardMode::Change;
    updateTitle();
    return true;
}

void TFormPP::storeAndClose()
{
    // Ctrl+Enter reaches this too, so a locked order is not stored from the keyboard either.
    if (!ui_->BitBtn1->isEnabled())
        return;
    if (store())
        closeEditor();
}

QWidget *TFormPP::controlOf(const QString &field, QWidget *fallback) const
{
    const QString name = OrderWarnings::controlName(field);
    // An empty name would match any child.
    QWidget *control = name.isEmpty() ? nullptr : findChild<QWidget *>(name);
    return control ? control : fallback;
}

void TFormPP::storeAndPrint()
{
    // A bank would not take an order without sum, payee or purpose: such a
    // draft is not printed (nor stored on the way).
    PaymentOrder order;
    if (!collect(order) || !OrderWarnings::allowPrint(order, [this](const QString &field) {
            return controlOf(field, ui_->BitBtnPrint);
        }))
        return;
    // A locked order keeps what it has: it is printed as stored.
    if (ui_->BitBtn1->isEnabled() && !store())
        return;
    // An order without a record number has nothing to print.
    if (recNo_ == 0)
        return;
    // The host shows «Не нахожу отчет "Платежные поручения"» itself when
    // there is no printable form; the order is stored by then.
    host_.printRecord(DocKind::Orders, recNo_);
}

void TFormPP::fillSingleTaxPayment()
{
    const OrganisationCard payer = dm_.organisations().card(ownOrg_);
    PaymentOrder o;
    // The budget fields are copied from the filled order whether or not the payee card was found;
    // only the payee part depends on it.
    const bool payeeFound = SingleTaxPayment::fill(dm_, o, payer.inn);
    ui_->StatPlat->setCurrentText(o.status);
    ui_->KBK->setText(o.p4);
    ui_->Edit105->setText(o.p5);
    ui_->BasePlat->setCurrentText(o.p6);
    ui_->Edit107->setText(o.p7);
    ui_->Edit108->setText(o.p8);
    ui_->Edit109->setText(o.p9);
    ui_->TypePlat->setCurrentText(o.p10);
    ui_->EditCode->setText(o.code);
    ui_->EditOcher->setText(o.ocher);
    if (!payeeFound) {
        // The payee fields are left as they were, and the user is told which INN and account are
        // missing from the organisation list.
        kv::common::ShowWarning(ui_->NamePol,
            QStringLiteral("В справочнике организаций нет получателя единого налогового платежа (ИНН %1, счет %2)")
                .arg(SingleTaxPayment::kPayeeInn, SingleTaxPayment::kPayeeAccount));
        return;
    }
    showPayee(o.orgPol, o.namePol);
    showBank(Side::Payee, o.bankPol);
    fillAccounts(Side::Payee, dm_.GetRS(o.orgPol, o.bankPol), o.rsPol);
}

void TFormPP::closeWithoutStoring()
{
    closeEditor();
}

void TFormPP::closeEditor()
{
    // Set first, so the deferred payee chooser from a focus change does not open on a closing
    // form.
    closing_ = true;
    // Inside an MDI sub-window the host closes the child; a form shown on its own is closed
    // directly.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        host_.closeChild(this);
    else
        close();
}

// ---------------------------------------------------------------- picks

int TFormPP::codeOf(const QLineEdit *target) const
{
    if (target == ui_->NamePol)
        return order_.orgPol;
    if (target == ui_->BankPlat)
        return order_.bankPlat;
    if (target == ui_->BankPol)
        return order_.bankPol;
    // KBK, and any other box, has no code; pick then uses its text instead.
    return 0;
}

void TFormPP::pick(DocKind kind, QLineEdit *target)
{
    QString current;
    if (target == ui_->KBK) {
        current = ui_->KBK->text().trimmed();
    } else {
        const int code = codeOf(target);
        current = code > 0 ? QString::number(code) : QString();
    }
    // The chooser answers later; the guard drops a pick that arrives after the editor is gone.
    QPointer<TFormPP> self(this);
    host_.openChooser(kind, current, this, [self, target](const ChooserPick &picked) {
        if (self)
            self->applyPick(target, picked);
    });
}

void TFormPP::pickPayee()
{
    pick(DocKind::Organisations, ui_->NamePol);
}

void TFormPP::applyPick(QLineEdit *target, const ChooserPick &picked)
{
    if (target == ui_->NamePol) {
        const PaymentOrderRules::Payee payee = PaymentOrderRules::payeePick(dm_, picked.code);
        showPayee(picked.code, payee.name);
        showBank(Side::Payee, payee.bank.bank);
        fillAccounts(Side::Payee, payee.bank.list, payee.bank.chosen);
        // setText fires textChanged, which rebuilds the VAT choices and updates the purpose phrase
        // for the payee's rate.
        ui_->EditNds->setText(rateText(payee.nds)); // rebuilds the VAT phrases
    } else if (target == ui_->BankPlat || target == ui_->BankPol) {
        const Side side = target == ui_->BankPlat ? Side::Payer : Side::Payee;
        // The accounts come from the payer's own organisation for its bank, and from the current
        // payee for the payee's bank.
        const int org = side == Side::Payer ? ownOrg_ : order_.orgPol;
        const PaymentOrderRules::Accounts accounts = PaymentOrderRules::bankPick(dm_, org, picked.code);
        showBank(side, picked.code);
        fillAccounts(side, accounts.list, accounts.chosen);
    } else {
        target->setText(picked.text); // the budget code itself
    }
    // The focus goes back to the box that started the pick, for every kind of pick.
    target->setFocus();
}

void TFormPP::openPrompt(const QString &name)
{
    TFormPrompt::Execute(dm_, name, this);
}

// ---------------------------------------------------------------- events

void TFormPP::closeEvent(QCloseEvent *event)
{
    // Also covers a close from the window frame, which does not go through closeEditor.
    closing_ = true;
    QWidget::closeEvent(event);
}

void TFormPP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Fitted once, when the editor first shows in its sub-window.
    if (sub && subWindow_ != sub) {
        subWindow_ = sub;
        fitIntoArea(sub);
    }
}

void TFormPP::fitIntoArea(QMdiSubWindow *sub)
{
    QMdiArea *area = sub->mdiArea();
    if (!area)
        return;
    // The whole form with its buttons and the frame around it, but never
    // more than the area shows: what does not fit scrolls.
    const QSize frame = sub->size() - size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int rest = layout()->sizeHint().height() - ui_->ScrollBody->sizeHint().height();
    const QSize body = ui_->Body->sizeHint();
    // A scroll bar's width is added to the body's width, so a vertical bar, if it shows up, does
    // not force a horizontal one.
    const QSize wanted(std::max(layout()->sizeHint().width(), body.width() + bar) + frame.width(),
        body.height() + rest + frame.height());
    const QRect room = area->viewport()->rect();
    // For example, with a room of 800x600 and a wanted size of 900x1100, the window becomes
    // 800x600 and scrolls.
    sub->resize(wanted.boundedTo(room.size()));
    QPoint at = sub->pos();
    // The window is pulled back inside the area: at (300, 50) with that size, both coordinates are
    // clamped to 0.
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - sub->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - sub->height())));
    sub->move(at);
}

bool TFormPP::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Layout switching depends on the settings read in Execute: English for the sum and rate,
        // Russian for the purpose.
        if ((watched == ui_->EditSum || watched == ui_->EditNds) && settings_.englishForNumbers)
            KeyboardService::switchTo(KeyboardService::Layout::English);
        else if (watched == ui_->rve && settings_.russianForTexts)
            KeyboardService::switchTo(KeyboardService::Layout::Russian);
        else if (watched == ui_->StatPlat || watched == ui_->BasePlat || watched == ui_->TypePlat) {
            auto *box = static_cast<QComboBox *>(watched);
            // Lists are refilled from the reference on each entry, but not under an open popup,
            // where the items would change under the user.
            if (!isPopupOpen(box))
                CodeListBox::fill(box, dm_.reference());
            // Tabbing into the basis or type list opens its popup on the next turn of the event
            // loop, after the focus change is complete, and only if the list still has the focus.
            if ((box == ui_->BasePlat || box == ui_->TypePlat)
                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                QTimer::singleShot(0, box, [box] {
                    if (box->hasFocus())
                        box->showPopup();
                });
        }
        break;
    }
    case QEvent::FocusOut: {
        // Leaving the empty payee opens the organisation chooser, unless the
        // user is on the way to "Закрыть".
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The focus reason and the Close button check keep keyboard and mouse moves only; the
        // check is made again later because the focus or the text can change before the deferred
        // call runs.
        if (watched == ui_->NamePol && ui_->NamePol->text().trimmed().isEmpty()
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            && QApplication::focusWidget() != ui_->BitBtn2)
            QTimer::singleShot(0, this, [this] {
                if (!closing_ && isVisible() && QApplication::focusWidget() != ui_->BitBtn2
                    && ui_->NamePol->text().trimmed().isEmpty())
                    pickPayee();
            });
        break;
    }
    case QEvent::Enter:
    case QEvent::Leave:
        if (auto *label = qobject_cast<QLabel *>(watched);
            label && (label->property(kPrompt).isValid() || label == ui_->RxLabel6)) {
            QFont f = label->font();
            // The underline marks a clickable label while the mouse is over it.
            f.setUnderline(event->type() == QEvent::Enter);
            label->setFont(f);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            if (label == ui_->RxLabel6) {
                insertVatPhrase();
                // The release is consumed so the label does nothing else with it.
                return true;
            }
            if (label->property(kPrompt).isValid()) {
                openPrompt(label->property(kPrompt).toString());
                return true;
            }
        }
        break;
    case QEvent::KeyPress: {
        // Popups of the lists are windows of their own and keep their keys.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys of another window, such as a list's popup, pass through untouched.
        if (!widget || widget->window() != window())
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter stores and closes from any control of the form.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            storeAndClose(); // does nothing while Save is disabled
            return true;
        }
        // Escape closes without storing; with a modifier held it passes on to the control.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            closeEditor();
            return true;
        }
        if (enter && key->modifiers() == Qt::NoModifier) {
            // Enter in the purpose text adds a line; both the edit and its viewport are checked.
            if (watched == ui_->rve || watched == ui_->rve->viewport())
                return false; // a new paragraph
            // Buttons click on Enter, but check boxes do not toggle: like the other fields, they
            // pass the focus on.
            if (auto *button = qobject_cast<QAbstractButton *>(watched); button && !qobject_cast<QCheckBox *>(button)) {
                button->click();
                return true;
            }
            // An open list popup keeps Enter, so the item is chosen.
            if (auto *box = qobject_cast<QComboBox *>(watched); box && isPopupOpen(box))
                return false;
            // Every other plain Enter moves the focus on to the next field inside the form, as Tab
            // would.
            kv::common::EnterMovesFocus::focusNextInside(this);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::docs
