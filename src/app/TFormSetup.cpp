#include "TFormSetup.h"

#include "DateFormat.h"
#include "DateParse.h"
#include "MessageDialogs.h"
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
qint64 storedColor(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}
} // namespace

TFormSetup::TFormSetup(kv::storage::TDMform &dm, Preview preview, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFormSetup>()), dm_(dm), preview_(std::move(preview))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = ui_->PageControl1;
    CheckFLRUS = ui_->CheckFLRUS;
    CheckFLENG = ui_->CheckFLENG;
    CheckNUMLOCKON = ui_->CheckNUMLOCKON;
    CheckNUMLOCKOFF = ui_->CheckNUMLOCKOFF;
    CheckOTEDIT = ui_->CheckOTEDIT;
    CheckFLFIND = ui_->CheckFLFIND;
    CheckCLOSEMSG = ui_->CheckCLOSEMSG;
    EditSTOPEDIT = ui_->EditSTOPEDIT;
    ComboTDATEPP = ui_->ComboTDATEPP;
    EditYDATEPP = ui_->EditYDATEPP;
    CheckFKOP1 = ui_->CheckFKOP1;
    CheckFKOP2 = ui_->CheckFKOP2;
    CheckNOTWO = ui_->CheckNOTWO;
    CheckNOSTAMP = ui_->CheckNOSTAMP;
    CheckBANKNP = ui_->CheckBANKNP;
    CheckSHORTNP = ui_->CheckSHORTNP;
    ComboRK1 = ui_->ComboRK1;
    ComboRK2 = ui_->ComboRK2;
    EditNOTWOMSG = ui_->EditNOTWOMSG;
    EditNOSTAMPMSG = ui_->EditNOSTAMPMSG;
    EditNONDSMSG = ui_->EditNONDSMSG;
    CheckCORNERS = ui_->CheckCORNERS;
    CheckCOLORBUT = ui_->CheckCOLORBUT;
    CheckMSGBOLD = ui_->CheckMSGBOLD;
    ButtonCOLORWIN = ui_->ButtonCOLORWIN;
    BitBtnSave = ui_->BitBtnSave;
    BitBtnClose = ui_->BitBtnClose;

    // The date formats are shown on the first day of the current month.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    for (int kind = 0; kind <= 3; ++kind)
        ComboTDATEPP->addItem(FormatDateShort(kind, first));
    for (QComboBox *c : {ComboRK1, ComboRK2})
        c->lineEdit()->setMaxLength(10);
    // The button ids are the stored PANELVIEW values.
    RadioPANELVIEW = new QButtonGroup(this);
    int id = 0;
    for (QRadioButton *r : {ui_->RadioPANELVIEW0, ui_->RadioPANELVIEW1, ui_->RadioPANELVIEW2, ui_->RadioPANELVIEW3})
        RadioPANELVIEW->addButton(r, id++);

    connect(CheckBANKNP, &QCheckBox::toggled, CheckSHORTNP, &QWidget::setEnabled);
    connect(ButtonCOLORWIN, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(color_, this, QStringLiteral("Цвет активного окна"));
        if (c.isValid())
            setWindowColor(c);
    });
    connect(RadioPANELVIEW, &QButtonGroup::idClicked, this, [this] { this->preview(); });
    for (QCheckBox *c : {CheckCORNERS, CheckCOLORBUT, CheckMSGBOLD})
        connect(c, &QCheckBox::toggled, this, [this] { this->preview(); });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    load();
}

TFormSetup::~TFormSetup() = default;

void TFormSetup::setWindowColor(const QColor &color)
{
    color_ = color;
    ButtonCOLORWIN->setText(color.name().toUpper());
    ButtonCOLORWIN->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #666; padding: 4px; }")
                                      .arg(color.name()));
    preview();
}

void TFormSetup::load()
{
    loading_ = true;
    dm_.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm_.TableSet);
    loaded_ = SetupRecord::load(dm_.TableSet);
    const SetupRecord &r = loaded_;
    const std::pair<QCheckBox *, bool> flags[] = {
        {CheckFLRUS, r.flRus},       {CheckFLENG, r.flEng},     {CheckNUMLOCKON, r.numLockOn},
        {CheckNUMLOCKOFF, r.numLockOff}, {CheckOTEDIT, r.otEdit}, {CheckFLFIND, r.flFind},
        {CheckCLOSEMSG, r.closeMsg}, {CheckFKOP1, r.fKop1},     {CheckFKOP2, r.fKop2},
        {CheckNOTWO, r.noTwo},       {CheckNOSTAMP, r.noStamp}, {CheckBANKNP, r.bankNp},
        {CheckSHORTNP, r.shortNp},   {CheckCORNERS, r.corners}, {CheckCOLORBUT, r.colorBut},
        {CheckMSGBOLD, r.msgBold}};
    for (const auto &[box, on] : flags)
        box->setChecked(on);
    CheckSHORTNP->setEnabled(r.bankNp);
    EditSTOPEDIT->setText(r.stopEdit.isValid() ? r.stopEdit.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    ComboTDATEPP->setCurrentIndex(r.tDatePP >= 0 && r.tDatePP <= 3 ? int(r.tDatePP) : 0);
    EditYDATEPP->setText(r.yDatePP);
    ComboRK1->setEditText(r.rk1);
    ComboRK2->setEditText(r.rk2);
    EditNOTWOMSG->setText(r.noTwoMsg);
    EditNOSTAMPMSG->setText(r.noStampMsg);
    EditNONDSMSG->setText(r.noNdsMsg);
    if (auto *b = RadioPANELVIEW->button(r.panelView >= 0 && r.panelView <= 3 ? int(r.panelView) : 0))
        b->setChecked(true);
    setWindowColor(TabStripLook::windowColor(r.colorWin));
    loading_ = false;
}

SetupRecord TFormSetup::values() const
{
    SetupRecord r = loaded_;
    r.flRus = CheckFLRUS->isChecked();
    r.flEng = CheckFLENG->isChecked();
    r.numLockOn = CheckNUMLOCKON->isChecked();
    r.numLockOff = CheckNUMLOCKOFF->isChecked();
    r.otEdit = CheckOTEDIT->isChecked();
    r.flFind = CheckFLFIND->isChecked();
    r.closeMsg = CheckCLOSEMSG->isChecked();
    r.fKop1 = CheckFKOP1->isChecked();
    r.fKop2 = CheckFKOP2->isChecked();
    r.noTwo = CheckNOTWO->isChecked();
    r.noStamp = CheckNOSTAMP->isChecked();
    r.bankNp = CheckBANKNP->isChecked();
    r.shortNp = CheckSHORTNP->isChecked();
    r.corners = CheckCORNERS->isChecked();
    r.colorBut = CheckCOLORBUT->isChecked();
    r.msgBold = CheckMSGBOLD->isChecked();
    r.stopEdit = IsBlankDateText(EditSTOPEDIT->text()) ? QDate() : ReadDateText(EditSTOPEDIT->text());
    r.tDatePP = ComboTDATEPP->currentIndex();
    r.yDatePP = EditYDATEPP->text();
    r.rk1 = ComboRK1->currentText();
    r.rk2 = ComboRK2->currentText();
    r.noTwoMsg = EditNOTWOMSG->text();
    r.noStampMsg = EditNOSTAMPMSG->text();
    r.noNdsMsg = EditNONDSMSG->text();
    r.panelView = std::max(0, RadioPANELVIEW->checkedId());
    r.colorWin = color_ == TabStripLook::windowColor(loaded_.colorWin) ? loaded_.colorWin : storedColor(color_);
    return r;
}

void TFormSetup::preview()
{
    if (!loading_ && preview_)
        preview_(values().look());
}

bool TFormSetup::BitBtnSaveClick()
{
    if (!CheckDateEdit(EditSTOPEDIT)) {
        PageControl1->setCurrentIndex(0);
        EditSTOPEDIT->setFocus();
        return false;
    }
    dm_.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("ZSETUP"), QString(), dm_.TableSet);
    values().save(dm_.TableSet);
    close();
    return true;
}

void TFormSetup::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        BitBtnSaveClick();
        return;
    }
    if (enter) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::app
