#include "TFormSetup.h"

#include "DateFormat.h"
#include "DateParse.h"
#include "MessageDialogs.h"
#include "TDMform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv::app {

using namespace kv::common;

namespace {
QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QGroupBox *group(const QString &title, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QGroupBox(title);
    auto *v = new QVBoxLayout(box);
    for (QWidget *w : widgets)
        v->addWidget(w);
    return box;
}

qint64 storedColor(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}
} // namespace

TFormSetup::TFormSetup(kv::storage::TDMform &dm, Preview preview, QWidget *parent)
    : QWidget(parent), dm_(dm), preview_(std::move(preview))
{
    setObjectName(QStringLiteral("FORMSET"));
    setWindowTitle(QStringLiteral("Параметры"));
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(generalPage(), QStringLiteral("Общие"));
    PageControl1->addTab(paymentPage(), QStringLiteral("Платежное поручение"));
    PageControl1->addTab(viewPage(), QStringLiteral("Вид"));

    BitBtnSave = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtnSave->setObjectName(QStringLiteral("BitBtnSave"));
    BitBtnSave->setToolTip(QStringLiteral("Сохранить параметры (Ctrl+Enter)"));
    BitBtnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    for (QPushButton *b : {BitBtnSave, BitBtnClose}) {
        b->setMinimumWidth(100);
        b->setAutoDefault(false);
    }
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { BitBtnSaveClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    load();
    resize(600, 470);
}

QWidget *TFormSetup::generalPage()
{
    auto *page = new QWidget;
    CheckFLRUS = check(page, "CheckFLRUS", QStringLiteral("Для символьных полей: Русский"));
    CheckFLENG = check(page, "CheckFLENG", QStringLiteral("Для цифровых полей: Английский"));
    CheckNUMLOCKON = check(page, "CheckNUMLOCKON", QStringLiteral("Включать NumLock при запуске программы"));
    CheckNUMLOCKOFF = check(page, "CheckNUMLOCKOFF", QStringLiteral("Выключать NumLock при завершении работы"));
    EditSTOPEDIT = new QLineEdit(page);
    EditSTOPEDIT->setObjectName(QStringLiteral("EditSTOPEDIT"));
    EditSTOPEDIT->setInputMask(QStringLiteral("99.99.9999;_"));
    EditSTOPEDIT->setFixedWidth(110);
    CheckOTEDIT = check(page, "CheckOTEDIT", QStringLiteral("Запретить редактирование отчетов"));
    CheckFLFIND = check(page, "CheckFLFIND", QStringLiteral("Начинать поиск по нажатию клавиши ENTER"));
    CheckCLOSEMSG = check(page, "CheckCLOSEMSG", QStringLiteral("Спрашивать при завершении работы с программой"));

    auto *dateRow = new QWidget;
    auto *h = new QHBoxLayout(dateRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Дата запрета редактирования документов по")));
    h->addWidget(EditSTOPEDIT);
    h->addWidget(new QLabel(QStringLiteral("включительно")));
    h->addStretch(1);

    auto *grid = new QGridLayout(page);
    grid->addWidget(group(QStringLiteral("Язык ввода"), {CheckFLRUS, CheckFLENG}), 0, 0);
    grid->addWidget(group(QStringLiteral("NumLock"), {CheckNUMLOCKON, CheckNUMLOCKOFF}), 0, 1);
    grid->addWidget(group(QStringLiteral("Запрет редактирования"), {dateRow, CheckOTEDIT}), 1, 0, 1, 2);
    grid->addWidget(CheckFLFIND, 2, 0, 1, 2);
    grid->addWidget(CheckCLOSEMSG, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget *TFormSetup::paymentPage()
{
    auto *page = new QWidget;
    ComboTDATEPP = new QComboBox(page);
    ComboTDATEPP->setObjectName(QStringLiteral("ComboTDATEPP"));
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    for (int kind = 0; kind <= 3; ++kind)
        ComboTDATEPP->addItem(FormatDateShort(kind, first));
    EditYDATEPP = new QLineEdit(page);
    EditYDATEPP->setObjectName(QStringLiteral("EditYDATEPP"));
    EditYDATEPP->setMaxLength(10);
    EditYDATEPP->setFixedWidth(80);
    CheckFKOP1 = check(page, "CheckFKOP1", QStringLiteral("Копейки цифрами"));
    CheckFKOP2 = check(page, "CheckFKOP2", QStringLiteral("Всегда с копейками"));
    const QStringList separators = {QStringLiteral("-"), QStringLiteral("="), QStringLiteral(","), QStringLiteral(".")};
    ComboRK1 = new QComboBox(page);
    ComboRK1->setObjectName(QStringLiteral("ComboRK1"));
    ComboRK2 = new QComboBox(page);
    ComboRK2->setObjectName(QStringLiteral("ComboRK2"));
    for (QComboBox *c : {ComboRK1, ComboRK2}) {
        c->setEditable(true);
        c->addItems(separators);
        c->lineEdit()->setMaxLength(10);
        c->setFixedWidth(70);
    }
    CheckNOTWO = check(page, "CheckNOTWO", QStringLiteral("Вторая подпись не предусмотрена"));
    EditNOTWOMSG = new QLineEdit(page);
    EditNOTWOMSG->setObjectName(QStringLiteral("EditNOTWOMSG"));
    EditNOTWOMSG->setMaxLength(50);
    CheckNOSTAMP = check(page, "CheckNOSTAMP", QStringLiteral("Без печати"));
    EditNOSTAMPMSG = new QLineEdit(page);
    EditNOSTAMPMSG->setObjectName(QStringLiteral("EditNOSTAMPMSG"));
    EditNOSTAMPMSG->setMaxLength(50);
    EditNONDSMSG = new QLineEdit(page);
    EditNONDSMSG->setObjectName(QStringLiteral("EditNONDSMSG"));
    EditNONDSMSG->setMaxLength(50);
    EditNONDSMSG->setPlaceholderText(QStringLiteral("Без НДС; НДС не предусмотрен;"));
    CheckBANKNP = check(page, "CheckBANKNP", QStringLiteral("Добавлять к названию банка населенный пункт"));
    CheckSHORTNP = check(page, "CheckSHORTNP", QStringLiteral("Тип населенного пункта сокращенно (г.)"));
    connect(CheckBANKNP, &QCheckBox::toggled, CheckSHORTNP, &QWidget::setEnabled);

    auto *dateBox = new QGroupBox(QStringLiteral("Формат даты"));
    auto *dh = new QHBoxLayout(dateBox);
    dh->addWidget(ComboTDATEPP, 1);
    dh->addWidget(new QLabel(QStringLiteral("добавить (г., года)")));
    dh->addWidget(EditYDATEPP);
    auto *rk = new QGroupBox(QStringLiteral("Разделитель рублей и копеек"));
    auto *rf = new QFormLayout(rk);
    rf->addRow(QStringLiteral("Для суммы с копейками"), ComboRK1);
    rf->addRow(QStringLiteral("Для суммы без копеек"), ComboRK2);
    auto *two = new QGroupBox(QStringLiteral("Вторая подпись"));
    auto *tf = new QFormLayout(two);
    tf->addRow(CheckNOTWO);
    tf->addRow(QStringLiteral("При отсутствии второй подписи указывать"), EditNOTWOMSG);
    auto *stamp = new QGroupBox(QStringLiteral("Место печати"));
    auto *sf = new QFormLayout(stamp);
    sf->addRow(CheckNOSTAMP);
    sf->addRow(QStringLiteral("При отсутствии печати указывать"), EditNOSTAMPMSG);
    auto *nds = new QLabel(QStringLiteral("При отсутствии НДС указывать\nварианты текста через точку с запятой ( ; )"));

    auto *grid = new QGridLayout(page);
    grid->addWidget(dateBox, 0, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("Сумма"), {CheckFKOP1, CheckFKOP2}), 1, 0);
    grid->addWidget(rk, 1, 1);
    grid->addWidget(two, 2, 0, 1, 2);
    grid->addWidget(stamp, 3, 0, 1, 2);
    grid->addWidget(nds, 4, 0);
    grid->addWidget(EditNONDSMSG, 4, 1);
    grid->addWidget(CheckBANKNP, 5, 0, 1, 2);
    grid->addWidget(CheckSHORTNP, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    return page;
}

QWidget *TFormSetup::viewPage()
{
    auto *page = new QWidget;
    auto *box = new QGroupBox(QStringLiteral("Панель окон"));
    auto *v = new QVBoxLayout(box);
    RadioPANELVIEW = new QButtonGroup(page);
    const QStringList captions = {QStringLiteral("Прямоугольный"), QStringLiteral("Срезаный угол слева"),
                                  QStringLiteral("Срезаный угол справа"), QStringLiteral("Срезаный угол слева и справа")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *r = new QRadioButton(captions[i], box);
        r->setObjectName(QStringLiteral("RadioPANELVIEW%1").arg(i));
        RadioPANELVIEW->addButton(r, i);
        v->addWidget(r);
    }
    CheckCORNERS = check(page, "CheckCORNERS", QStringLiteral("Сглаживать острые углы"));
    CheckCOLORBUT = check(page, "CheckCOLORBUT", QStringLiteral("Цветные кнопки"));
    CheckMSGBOLD = check(page, "CheckMSGBOLD", QStringLiteral("Выделять жирным"));
    ButtonCOLORWIN = new QPushButton(page);
    ButtonCOLORWIN->setObjectName(QStringLiteral("ButtonCOLORWIN"));
    ButtonCOLORWIN->setMinimumWidth(160);
    connect(ButtonCOLORWIN, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(color_, this, QStringLiteral("Цвет активного окна"));
        if (c.isValid())
            setWindowColor(c);
    });
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Цвет активного окна")));
    colorRow->addWidget(ButtonCOLORWIN);
    colorRow->addStretch(1);
    connect(RadioPANELVIEW, &QButtonGroup::idClicked, this, [this] { preview(); });
    for (QCheckBox *c : {CheckCORNERS, CheckCOLORBUT, CheckMSGBOLD})
        connect(c, &QCheckBox::toggled, this, [this] { preview(); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addWidget(CheckCORNERS);
    layout->addWidget(CheckCOLORBUT);
    layout->addWidget(CheckMSGBOLD);
    layout->addLayout(colorRow);
    layout->addStretch(1);
    return page;
}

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
