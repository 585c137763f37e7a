#include "TFormParoL.h"

#include "MessageContext.h"
#include "MessageDialogs.h"
#include "PasswordHash.h"
#include "StatusCode.h"
#include "TDMform.h"
#include "UserStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::app {

using namespace kv::common;

namespace {
QLineEdit *edit(QWidget *parent, const char *name, bool password = false, int maxLength = 20)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QHBoxLayout *okRow(QWidget *page, const QString &name, std::function<void()> ok, std::function<void()> close)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *b = new QPushButton(QStringLiteral("OK"), page);
    b->setObjectName(name);
    b->setMinimumWidth(90);
    QObject::connect(b, &QPushButton::clicked, page, std::move(ok));
    auto *c = new QPushButton(QStringLiteral("Закрыть"), page);
    c->setMinimumWidth(90);
    QObject::connect(c, &QPushButton::clicked, page, std::move(close));
    row->addWidget(b);
    row->addWidget(c);
    return row;
}
} // namespace

TFormParoL::TFormParoL(kv::storage::TDMform &dm, CurrentUser &user, std::function<void(bool)> protectionChanged,
                       QWidget *parent)
    : QWidget(parent), dm_(dm), user_(user), protectionChanged_(std::move(protectionChanged))
{
    setObjectName(QStringLiteral("FORMPAROL"));
    setWindowTitle(QStringLiteral("Ведение пароля"));
    setAttribute(Qt::WA_DeleteOnClose);
    dm_.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("USERS"), QString(), users_);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(modePage(), QStringLiteral("Режим работы"));
    PageControl1->addTab(ownPage(), QStringLiteral("Изменить свой пароль"));
    PageControl1->addTab(newPage(), QStringLiteral("Новый пользователь"));
    PageControl1->addTab(listPage(), QStringLiteral("Список пользователей"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    applyRights();
    resize(560, 400);
}

void TFormParoL::applyRights()
{
    const bool accountant = user_.loggedIn && user_.level > QLatin1Char('1');
    for (int i : {0, 2, 3})
        PageControl1->setTabVisible(i, !accountant);
    PageControl1->setTabVisible(1, user_.loggedIn);
    PageControl1->setCurrentIndex(accountant ? 1 : 0);
}

QWidget *TFormParoL::modePage()
{
    auto *page = new QWidget;
    auto *box = new QGroupBox(QStringLiteral("Установить / снять парольную защиту"), page);
    RadioButton1 = new QRadioButton(QStringLiteral("Работа с установленной парольной защитой"), box);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Работа без пароля"), box);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto *v = new QVBoxLayout(box);
    v->addWidget(RadioButton1);
    v->addWidget(RadioButton2);
    UserStore store(users_);
    (store.protectionOn() ? RadioButton1 : RadioButton2)->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch(1);
    layout->addLayout(okRow(page, QStringLiteral("BitBtnMode"), [this] { ModeOk(); }, [this] { close(); }));
    return page;
}

bool TFormParoL::ModeOk()
{
    const bool on = RadioButton1->isChecked();
    UserStore(users_).setProtection(on);
    if (protectionChanged_)
        protectionChanged_(on);
    users_.close();
    close();
    return true;
}

QWidget *TFormParoL::ownPage()
{
    auto *page = new QWidget;
    EditOwnName = edit(page, "EditOwnName");
    EditOwnName->setReadOnly(true);
    EditOwnLevel = edit(page, "EditOwnLevel");
    EditOwnLevel->setReadOnly(true);
    EditOld = edit(page, "EditOld", true);
    EditNew = edit(page, "EditNew", true);
    EditNewRep = edit(page, "EditNewRep", true);
    EditFam = edit(page, "EditFam", false, 30);
    EditIm = edit(page, "EditIm", false, 30);
    EditOtch = edit(page, "EditOtch", false, 30);
    EditOwnName->setText(user_.name);
    users_.go(user_.recNo);
    EditOwnLevel->setText(user_.recNo && !users_.eof() ? StatusCode::levelName(users_.text(QStringLiteral("STAT")))
                                                       : QString());
    EditFam->setText(user_.surname);
    EditIm->setText(user_.firstName);
    EditOtch->setText(user_.patronymic);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь"), EditOwnName);
    form->addRow(QStringLiteral("Статус"), EditOwnLevel);
    form->addRow(QStringLiteral("Старый пароль"), EditOld);
    form->addRow(QStringLiteral("Новый пароль"), EditNew);
    form->addRow(QStringLiteral("Повторите пароль"), EditNewRep);
    form->addRow(QStringLiteral("Фамилия"), EditFam);
    form->addRow(QStringLiteral("Имя"), EditIm);
    form->addRow(QStringLiteral("Отчество"), EditOtch);
    connect(EditOld, &QLineEdit::editingFinished, this, [this] {
        if (EditOld->isModified()) {
            EditOld->setModified(false);
            OldPasswordExit();
        }
    });
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(okRow(page, QStringLiteral("BitBtnOwn"), [this] { OwnOk(); }, [this] { close(); }));
    return page;
}

bool TFormParoL::OldPasswordExit()
{
    if (PasswordHash::verify(user_.password, EditOld->text()))
        return true;
    ShowWarning(EditOld, QStringLiteral("Ошибка при вводе собственного пароля. Попробуйте еще раз."));
    EditOld->setFocus();
    return false;
}

bool TFormParoL::OwnOk()
{
    if (!OldPasswordExit())
        return false;
    const bool newPassword = !EditNew->text().trimmed().isEmpty();
    if (!EditNew->text().isEmpty() && !newPassword) {
        EditNew->setFocus();
        return false;
    }
    if (newPassword && EditNewRep->text().trimmed() != EditNew->text().trimmed()) {
        ShowWarning(EditNewRep, QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз."));
        EditNewRep->setFocus();
        return false;
    }
    const MsgButton answer = AskYesNoCancel(
        nullptr, newPassword ? QStringLiteral("Вы поменяли собственный пароль! Хотите записать?")
                             : QStringLiteral("Хотите изменить собственные данные?"));
    if (answer == MsgButton::Cancel) {
        EditOld->setFocus();
        return false;
    }
    if (answer == MsgButton::Yes)
        UserStore(users_).updateOwn(user_, EditNew->text(), EditFam->text(), EditIm->text(), EditOtch->text());
    close();
    return answer == MsgButton::Yes;
}

QWidget *TFormParoL::newPage()
{
    auto *page = new QWidget;
    EditName = edit(page, "EditName");
    EditPass = edit(page, "EditPass", true);
    ComboLevel = new QComboBox(page);
    ComboLevel->setObjectName(QStringLiteral("ComboLevel"));
    ComboLevel->addItems({QStringLiteral("Администратор"), QStringLiteral("Бухгалтер")});
    ComboLevel->setCurrentIndex(1);
    EditNameRep = edit(page, "EditNameRep");
    EditPassRep = edit(page, "EditPassRep", true);
    EditNFam = edit(page, "EditNFam", false, 30);
    EditNIm = edit(page, "EditNIm", false, 30);
    EditNOtch = edit(page, "EditNOtch", false, 30);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Имя пользователя"), EditName);
    form->addRow(QStringLiteral("Пароль"), EditPass);
    form->addRow(QStringLiteral("Статус"), ComboLevel);
    form->addRow(QStringLiteral("Повторите имя"), EditNameRep);
    form->addRow(QStringLiteral("Повторите пароль"), EditPassRep);
    form->addRow(QStringLiteral("Фамилия"), EditNFam);
    form->addRow(QStringLiteral("Имя"), EditNIm);
    form->addRow(QStringLiteral("Отчество"), EditNOtch);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(okRow(page, QStringLiteral("BitBtnNew"), [this] { NewUserOk(); }, [this] { close(); }));
    return page;
}

void TFormParoL::clearNewPage()
{
    for (QLineEdit *e : {EditName, EditPass, EditNameRep, EditPassRep, EditNFam, EditNIm, EditNOtch})
        e->clear();
    ComboLevel->setCurrentIndex(1);
    EditName->setFocus();
}

bool TFormParoL::NewUserOk()
{
    UserStore store(users_);
    const QString name = EditName->text().trimmed();
    if (name.isEmpty()) {
        EditName->setFocus();
        return false;
    }
    if (store.nameExists(name)) {
        ShowWarning(EditName, QStringLiteral("Пользователь с таким именем уже есть. Попробуйте еще раз."));
        EditName->setFocus();
        return false;
    }
    if (EditNameRep->text().trimmed() != name) {
        ShowWarning(EditNameRep, QStringLiteral("Ошибка при повторе имени пользователя. Попробуйте еще раз."));
        EditNameRep->setFocus();
        return false;
    }
    if (EditPassRep->text().trimmed() != EditPass->text().trimmed()) {
        ShowWarning(EditPassRep, QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз."));
        EditPassRep->setFocus();
        return false;
    }
    const MsgButton answer = AskYesNoCancel(nullptr, QStringLiteral("Определен новый пользователь! Хотите записать?"));
    if (answer == MsgButton::No) {
        close();
        return false;
    }
    if (answer == MsgButton::Cancel) {
        EditName->setFocus();
        return false;
    }
    store.addUser(name, EditPass->text(),
                  ComboLevel->currentIndex() == 0 ? StatusCode::kAdministrator : StatusCode::kAccountant,
                  EditNFam->text(), EditNIm->text(), EditNOtch->text());
    FillList();
    clearNewPage();
    return true;
}

QWidget *TFormParoL::listPage()
{
    auto *page = new QWidget;
    GridUsers = new QTableWidget(0, 3, page);
    GridUsers->setObjectName(QStringLiteral("GridUsers"));
    GridUsers->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Имя пользователя"), QStringLiteral("Статус")});
    GridUsers->horizontalHeader()->setStretchLastSection(true);
    GridUsers->setColumnWidth(0, 60);
    GridUsers->setColumnWidth(1, 220);
    GridUsers->verticalHeader()->hide();
    GridUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    GridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsers->setAlternatingRowColors(true);
    BitBtnAdd = new QPushButton(QStringLiteral("Добавить"), page);
    BitBtnDel = new QPushButton(QStringLiteral("Удалить"), page);
    auto *help = new QPushButton(QStringLiteral("Справка"), page);
    auto *closeButton = new QPushButton(QStringLiteral("Закрыть"), page);
    connect(BitBtnAdd, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(2); });
    connect(BitBtnDel, &QPushButton::clicked, this, [this] { DeleteUser(GridUsers->currentRow()); });
    connect(help, &QPushButton::clicked, this, [] { MessageContext::openHelp(QStringLiteral("FormParol")); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BitBtnAdd, BitBtnDel, help}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(GridUsers, 1);
    layout->addLayout(buttons);
    FillList();
    return page;
}

void TFormParoL::FillList()
{
    GridUsers->setRowCount(0);
    for (bool ok = users_.first(); ok; ok = users_.next()) {
        const int row = GridUsers->rowCount();
        GridUsers->insertRow(row);
        auto *id = new QTableWidgetItem(QString::number(users_.integer(QStringLiteral("ID"))));
        id->setData(Qt::UserRole, users_.recNo());
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridUsers->setItem(row, 0, id);
        GridUsers->setItem(row, 1, new QTableWidgetItem(users_.text(QStringLiteral("NAME")).trimmed()));
        GridUsers->setItem(row, 2, new QTableWidgetItem(StatusCode::levelName(users_.text(QStringLiteral("STAT")))));
    }
    if (GridUsers->rowCount() > 0)
        GridUsers->selectRow(0);
}

bool TFormParoL::DeleteUser(int row)
{
    if (row < 0 || row >= GridUsers->rowCount())
        return false;
    const QString name = GridUsers->item(row, 1)->text();
    if (!UserStore::mayDelete(name)) {
        ShowWarning(BitBtnDel, QStringLiteral(" Нельзя удалять администратора !!!"));
        return false;
    }
    if (!AskYesNo(BitBtnDel, QStringLiteral(" Хотите удалить пользователя \"%1\" ?").arg(name)))
        return false;
    UserStore(users_).deleteUser(GridUsers->item(row, 0)->data(Qt::UserRole).toUInt());
    FillList();
    return true;
}

} // namespace kv::app
