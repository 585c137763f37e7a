/*
 * Edits the settings record in a form. load reads the record into loaded_ and fills the controls.
 * values starts from loaded_ and takes each field shown on the form from its control, so fields
 * not on the form keep their stored values. The corner, button colour, bold message, panel view
 * and window colour controls send the record's look to the preview callback as soon as they
 * change. store checks the date, writes the record to the settings table and closes the window.
 */
#include "TFormSetup.h"

#include "DateFormat.h"
#include "DateParse.h"
#include "EnterMovesFocus.h"
#include "MessageDialogs.h"
#include "SettingsService.h"
#include "TDMform.h"
#include "ui_TFormSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kv::app {

using namespace kv::common;

namespace {
// Packs a colour into one number: red in the low byte, green in the next byte and blue above that.
// For example, red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
qint64 storedColor(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}
} // namespace

TFormSetup::TFormSetup(kv::storage::TDMform &dm, Preview preview, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormSetup>())
    , dm_(dm)
    , preview_(std::move(preview))
{
    ui_->setupUi(this);
    new EnterMovesFocus(this, [this] { store(); });
    setAttribute(Qt::WA_DeleteOnClose);

    // The date formats are shown on the first day of the current month.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Each item's index equals its stored TDATEPP value, from 0 to 3.
    for (int kind = 0; kind <= 3; ++kind)
        ui_->ComboTDATEPP->addItem(FormatDateShort(kind, first));
    for (QComboBox *c : {ui_->ComboRK1, ui_->ComboRK2})
        c->lineEdit()->setMaxLength(10);
    // The button ids are the stored PANELVIEW values.
    panelView_ = new QButtonGroup(this);
    int id = 0;
    for (QRadioButton *r : {ui_->RadioPANELVIEW0, ui_->RadioPANELVIEW1, ui_->RadioPANELVIEW2, ui_->RadioPANELVIEW3})
        panelView_->addButton(r, id++);

    // CheckSHORTNP is enabled only while CheckBANKNP is checked; load sets the starting state
    // itself, because setChecked with an unchanged value emits no toggled signal.
    connect(ui_->CheckBANKNP, &QCheckBox::toggled, ui_->CheckSHORTNP, &QWidget::setEnabled);
    connect(ui_->ButtonCOLORWIN, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(color_, this, QStringLiteral("Цвет активного окна"));
        // An invalid colour means the dialog was cancelled, so the colour stays as it was.
        if (c.isValid())
            setWindowColor(c);
    });
    connect(panelView_, &QButtonGroup::idClicked, this, [this] { this->preview(); });
    for (QCheckBox *c : {ui_->CheckCORNERS, ui_->CheckCOLORBUT, ui_->CheckMSGBOLD})
        connect(c, &QCheckBox::toggled, this, [this] { this->preview(); });
    connect(ui_->BitBtnSave, &QPushButton::clicked, this, [this] { store(); });
    connect(ui_->BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    load();
}

TFormSetup::~TFormSetup() = default;

void TFormSetup::setWindowColor(const QColor &color)
{
    color_ = color;
    // The button shows the colour's name in upper case, on a background of that colour.
    ui_->ButtonCOLORWIN->setText(color.name().toUpper());
    ui_->ButtonCOLORWIN->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #666; padding: 4px; }").arg(color.name()));
    preview();
}

void TFormSetup::load()
{
    // loading_ holds back previews while the controls are set, since their toggled signals and
    // setWindowColor would each call preview.
    loading_ = true;
    loaded_ = SetupRecord::load(dm_.settings().table());
    const SetupRecord &r = loaded_;
    const std::pair<QCheckBox *, bool> flags[] = {{ui_->CheckFLRUS, r.flRus}, {ui_->CheckFLENG, r.flEng},
        {ui_->CheckNUMLOCKON, r.numLockOn}, {ui_->CheckNUMLOCKOFF, r.numLockOff}, {ui_->CheckOTEDIT, r.otEdit},
        {ui_->CheckFLFIND, r.flFind}, {ui_->CheckCLOSEMSG, r.closeMsg}, {ui_->CheckFKOP1, r.fKop1},
        {ui_->CheckFKOP2, r.fKop2}, {ui_->CheckNOTWO, r.noTwo}, {ui_->CheckNOSTAMP, r.noStamp},
        {ui_->CheckBANKNP, r.bankNp}, {ui_->CheckSHORTNP, r.shortNp}, {ui_->CheckCORNERS, r.corners},
        {ui_->CheckCOLORBUT, r.colorBut}, {ui_->CheckMSGBOLD, r.msgBold}};
    for (const auto &[box, on] : flags)
        box->setChecked(on);
    ui_->CheckSHORTNP->setEnabled(r.bankNp);
    ui_->EditSTOPEDIT->setText(r.stopEdit.isValid() ? r.stopEdit.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    // Stored TDATEPP and PANELVIEW values outside 0 to 3 fall back to the first item.
    ui_->ComboTDATEPP->setCurrentIndex(r.tDatePP >= 0 && r.tDatePP <= 3 ? int(r.tDatePP) : 0);
    ui_->EditYDATEPP->setText(r.yDatePP);
    ui_->ComboRK1->setEditText(r.rk1);
    ui_->ComboRK2->setEditText(r.rk2);
    ui_->EditNOTWOMSG->setText(r.noTwoMsg);
    ui_->EditNOSTAMPMSG->setText(r.noStampMsg);
    ui_->EditNONDSMSG->setText(r.noNdsMsg);
    if (auto *b = panelView_->button(r.panelView >= 0 && r.panelView <= 3 ? int(r.panelView) : 0))
        b->setChecked(true);
    setWindowColor(TabStripLook::windowColor(r.colorWin));
    loading_ = false;
}

SetupRecord TFormSetup::values() const
{
    SetupRecord r = loaded_;
    r.flRus = ui_->CheckFLRUS->isChecked();
    r.flEng = ui_->CheckFLENG->isChecked();
    r.numLockOn = ui_->CheckNUMLOCKON->isChecked();
    r.numLockOff = ui_->CheckNUMLOCKOFF->isChecked();
    r.otEdit = ui_->CheckOTEDIT->isChecked();
    r.flFind = ui_->CheckFLFIND->isChecked();
    r.closeMsg = ui_->CheckCLOSEMSG->isChecked();
    r.fKop1 = ui_->CheckFKOP1->isChecked();
    r.fKop2 = ui_->CheckFKOP2->isChecked();
    r.noTwo = ui_->CheckNOTWO->isChecked();
    r.noStamp = ui_->CheckNOSTAMP->isChecked();
    r.bankNp = ui_->CheckBANKNP->isChecked();
    r.shortNp = ui_->CheckSHORTNP->isChecked();
    r.corners = ui_->CheckCORNERS->isChecked();
    r.colorBut = ui_->CheckCOLORBUT->isChecked();
    r.msgBold = ui_->CheckMSGBOLD->isChecked();
    // A blank date field gives a null date; any other text is read with ReadDateText, which is why
    // store checks the field first.
    r.stopEdit = IsBlankDateText(ui_->EditSTOPEDIT->text()) ? QDate() : ReadDateText(ui_->EditSTOPEDIT->text());
    r.tDatePP = ui_->ComboTDATEPP->currentIndex();
    r.yDatePP = ui_->EditYDATEPP->text();
    r.rk1 = ui_->ComboRK1->currentText();
    r.rk2 = ui_->ComboRK2->currentText();
    r.noTwoMsg = ui_->EditNOTWOMSG->text();
    r.noStampMsg = ui_->EditNOSTAMPMSG->text();
    r.noNdsMsg = ui_->EditNONDSMSG->text();
    // checkedId is -1 when no button is checked, and that is stored as 0.
    r.panelView = std::max(0, panelView_->checkedId());
    // If the shown colour still equals the colour the loaded value maps to, the exact loaded
    // number is written back; only a changed colour is packed anew by storedColor.
    r.colorWin = color_ == TabStripLook::windowColor(loaded_.colorWin) ? loaded_.colorWin : storedColor(color_);
    return r;
}

void TFormSetup::preview()
{
    if (!loading_ && preview_)
        preview_(values().look());
}

bool TFormSetup::store()
{
    // On a wrong date nothing is saved, and the window stays open on the first page with the focus
    // in the date field.
    if (!CheckDateEdit(ui_->EditSTOPEDIT)) {
        ui_->PageControl1->setCurrentIndex(0);
        ui_->EditSTOPEDIT->setFocus();
        return false;
    }
    values().save(dm_.settings().table());
    close();
    return true;
}

void TFormSetup::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window without saving.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::app
