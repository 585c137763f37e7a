#include "TFormParoL.h"

#include "MessageContext.h"
#include "MessageDialogs.h"
#include "PasswordHash.h"
#include "StatusCode.h"
#include "TDMform.h"
#include "UserStore.h"
#include "ui_TFormParoL.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace kv::app {

using namespace kv::common;

TFormParoL::TFormParoL(kv::storage::TDMform &dm, CurrentUser &user, std::function<void(bool)> protectionChanged,
                       QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFormParoL>()), dm_(dm), user_(user),
      protectionChanged_(std::move(protectionChanged))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = ui_->PageControl1;
    RadioButton1 = ui_->RadioButton1;
    RadioButton2 = ui_->RadioButton2;
    EditOwnName = ui_->EditOwnName;
    EditOwnLevel = ui_->EditOwnLevel;
    EditOld = ui_->EditOld;
    EditNew = ui_->EditNew;
    EditNewRep = ui_->EditNewRep;
    EditFam = ui_->EditFam;
    EditIm = ui_->EditIm;
    EditOtch = ui_->EditOtch;
    EditName = ui_->EditName;
    EditPass = ui_->EditPass;
    EditNameRep = ui_->EditNameRep;
    EditPassRep = ui_->EditPassRep;
    EditNFam = ui_->EditNFam;
    EditNIm = ui_->EditNIm;
    EditNOtch = ui_->EditNOtch;
    ComboLevel = ui_->ComboLevel;
    GridUsers = ui_->GridUsers;
    BitBtnAdd = ui_->BitBtnAdd;
    BitBtnDel = ui_->BitBtnDel;
    GridUsers->setColumnWidth(0, 60);
    GridUsers->setColumnWidth(1, 220);

    connect(ui_->BitBtnMode, &QPushButton::clicked, this, [this] { ModeOk(); });
    connect(ui_->BitBtnOwn, &QPushButton::clicked, this, [this] { OwnOk(); });
    connect(ui_->BitBtnNew, &QPushButton::clicked, this, [this] { NewUserOk(); });
    for (QPushButton *b : {ui_->BitBtnModeClose, ui_->BitBtnOwnClose, ui_->BitBtnNewClose, ui_->BitBtnListClose})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    connect(EditOld, &QLineEdit::editingFinished, this, [this] {
        if (EditOld->isModified()) {
            EditOld->setModified(false);
            OldPasswordExit();
        }
    });
    connect(BitBtnAdd, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(2); });
    connect(BitBtnDel, &QPushButton::clicked, this, [this] { DeleteUser(GridUsers->currentRow()); });
    connect(ui_->BitBtnHelp, &QPushButton::clicked, this, [] { MessageContext::openHelp(QStringLiteral("FormParol")); });

    dm_.OpenApDBF(QStringLiteral("DBF"), QStringLiteral("USERS"), QString(), users_);
    load();
    applyRights();
}

TFormParoL::~TFormParoL() = default;

// The protection switch, the user's own data and the list of users.
void TFormParoL::load()
{
    UserStore store(users_);
    (store.protectionOn() ? RadioButton1 : RadioButton2)->setChecked(true);
    EditOwnName->setText(user_.name);
    users_.go(user_.recNo);
    EditOwnLevel->setText(user_.recNo && !users_.eof() ? StatusCode::levelName(users_.text(QStringLiteral("STAT")))
                                                       : QString());
    EditFam->setText(user_.surname);
    EditIm->setText(user_.firstName);
    EditOtch->setText(user_.patronymic);
    FillList();
}

void TFormParoL::applyRights()
{
    const bool accountant = user_.loggedIn && user_.level > QLatin1Char('1');
    for (int i : {0, 2, 3})
        PageControl1->setTabVisible(i, !accountant);
    PageControl1->setTabVisible(1, user_.loggedIn);
    PageControl1->setCurrentIndex(accountant ? 1 : 0);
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
