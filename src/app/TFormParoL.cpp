/*
 * A window of four tabbed pages for user protection: the protection switch, the current user's own
 * data and password, a new-user form and the user list. Its UserStore, built on the data module,
 * does the reading and writing, and CurrentUser supplies the name, rights and stored password.
 * load fills every page once, and applyRights hides pages by the user's level. After that each
 * "Ok" button checks its page and writes through the store. Writes on the first two pages close
 * the window, while adding and deleting users refill the list and keep it open.
 */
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

TFormParoL::TFormParoL(
    kv::storage::TDMform &dm, CurrentUser &user, std::function<void(bool)> protectionChanged, QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFormParoL>())
    , user_(user)
    , protectionChanged_(std::move(protectionChanged))
    , users_(std::make_unique<UserStore>(dm))
{
    ui_->setupUi(this);
    // Deleted on close, so every opening builds a fresh window that reloads from the store.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpTopic", QStringLiteral("FormParol"));
    // All four pages are named in full: the window is as wide as their tabs
    // instead of scrolling or shortening them.
    ui_->PageControl1->setUsesScrollButtons(false);
    ui_->PageControl1->setElideMode(Qt::ElideNone);
    ui_->GridUsers->setColumnWidth(0, 60);
    ui_->GridUsers->setColumnWidth(1, 220);

    connect(ui_->BitBtnMode, &QPushButton::clicked, this, [this] { ModeOk(); });
    connect(ui_->BitBtnOwn, &QPushButton::clicked, this, [this] { OwnOk(); });
    connect(ui_->BitBtnNew, &QPushButton::clicked, this, [this] { NewUserOk(); });
    for (QPushButton *b : {ui_->BitBtnModeClose, ui_->BitBtnOwnClose, ui_->BitBtnNewClose, ui_->BitBtnListClose})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->EditOld, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when focus leaves an unchanged field; the modified flag is
        // checked and cleared so the password is verified once per edit, not on every pass through
        // the field.
        if (ui_->EditOld->isModified()) {
            ui_->EditOld->setModified(false);
            OldPasswordExit();
        }
    });
    // "Add" only switches to the third page, the new-user form; nothing is written until that
    // page's own "Ok".
    connect(ui_->BitBtnAdd, &QPushButton::clicked, this, [this] { ui_->PageControl1->setCurrentIndex(2); });
    // currentRow is -1 when nothing is selected, which DeleteUser refuses.
    connect(ui_->BitBtnDel, &QPushButton::clicked, this, [this] { DeleteUser(ui_->GridUsers->currentRow()); });
    connect(
        ui_->BitBtnHelp, &QPushButton::clicked, this, [] { MessageContext::openHelp(QStringLiteral("FormParol")); });

    load();
    applyRights();
}

TFormParoL::~TFormParoL() = default;

// The protection switch, the user's own data and the list of users.
void TFormParoL::load()
{
    (users_->protectionOn() ? ui_->RadioButton1 : ui_->RadioButton2)->setChecked(true);
    ui_->EditOwnName->setText(user_.name);
    const QString status = users_->statusOf(user_.recNo);
    // A status the store does not know gives an empty level field instead of a level name.
    ui_->EditOwnLevel->setText(status.isEmpty() ? QString() : StatusCode::levelName(status));
    ui_->EditFam->setText(user_.surname);
    ui_->EditIm->setText(user_.firstName);
    ui_->EditOtch->setText(user_.patronymic);
    FillList();
}

void TFormParoL::applyRights()
{
    // The level is compared as a character: a logged-in user whose level sorts above '1' sees only
    // the own-data page. When nobody has logged in, the own-data page is hidden and the protection
    // page comes first.
    const bool accountant = user_.loggedIn && user_.level > QLatin1Char('1');
    for (int i : {0, 2, 3})
        ui_->PageControl1->setTabVisible(i, !accountant);
    ui_->PageControl1->setTabVisible(1, user_.loggedIn);
    ui_->PageControl1->setCurrentIndex(accountant ? 1 : 0);
}

bool TFormParoL::ModeOk()
{
    const bool on = ui_->RadioButton1->isChecked();
    // The switch is stored first and then reported to the callback; the window closes even when
    // nothing changed.
    users_->setProtection(on);
    if (protectionChanged_)
        protectionChanged_(on);
    close();
    return true;
}

bool TFormParoL::OldPasswordExit()
{
    // Checked through PasswordHash against the stored password; after a warning the typed text
    // stays in the field.
    if (PasswordHash::verify(user_.password, ui_->EditOld->text()))
        return true;
    ShowWarning(ui_->EditOld, QStringLiteral("Ошибка при вводе собственного пароля. Попробуйте еще раз."));
    ui_->EditOld->setFocus();
    return false;
}

bool TFormParoL::OwnOk()
{
    if (!OldPasswordExit())
        return false;
    // A field holding only spaces is refused silently with focus on it, while an empty field means
    // the old password is kept.
    const bool newPassword = !ui_->EditNew->text().trimmed().isEmpty();
    if (!ui_->EditNew->text().isEmpty() && !newPassword) {
        ui_->EditNew->setFocus();
        return false;
    }
    if (newPassword && ui_->EditNewRep->text().trimmed() != ui_->EditNew->text().trimmed()) {
        ShowWarning(ui_->EditNewRep, QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз."));
        ui_->EditNewRep->setFocus();
        return false;
    }
    // Yes writes the names and the new-password text, which is empty when unchanged; No closes
    // without writing; Cancel stays on the page. The result is true only for Yes.
    const MsgButton answer = AskYesNoCancel(nullptr,
        newPassword ? QStringLiteral("Вы поменяли собственный пароль! Хотите записать?")
                    : QStringLiteral("Хотите изменить собственные данные?"));
    if (answer == MsgButton::Cancel) {
        ui_->EditOld->setFocus();
        return false;
    }
    if (answer == MsgButton::Yes)
        users_->updateOwn(
            user_, ui_->EditNew->text(), ui_->EditFam->text(), ui_->EditIm->text(), ui_->EditOtch->text());
    close();
    return answer == MsgButton::Yes;
}

void TFormParoL::clearNewPage()
{
    for (QLineEdit *e :
        {ui_->EditName, ui_->EditPass, ui_->EditNameRep, ui_->EditPassRep, ui_->EditNFam, ui_->EditNIm, ui_->EditNOtch})
        e->clear();
    // The level list returns to its second entry, which NewUserOk maps to the accountant status.
    ui_->ComboLevel->setCurrentIndex(1);
    ui_->EditName->setFocus();
}

bool TFormParoL::NewUserOk()
{
    // The checks run as empty name, taken name, repeated name and repeated password, and stop at
    // the first failure; an empty password passes when both fields are empty.
    UserStore &store = *users_;
    const QString name = ui_->EditName->text().trimmed();
    if (name.isEmpty()) {
        ui_->EditName->setFocus();
        return false;
    }
    if (store.nameExists(name)) {
        ShowWarning(ui_->EditName, QStringLiteral("Пользователь с таким именем уже есть. Попробуйте еще раз."));
        ui_->EditName->setFocus();
        return false;
    }
    if (ui_->EditNameRep->text().trimmed() != name) {
        ShowWarning(ui_->EditNameRep, QStringLiteral("Ошибка при повторе имени пользователя. Попробуйте еще раз."));
        ui_->EditNameRep->setFocus();
        return false;
    }
    if (ui_->EditPassRep->text().trimmed() != ui_->EditPass->text().trimmed()) {
        ShowWarning(ui_->EditPassRep, QStringLiteral("Ошибка при повторе пароля пользователя. Попробуйте еще раз."));
        ui_->EditPassRep->setFocus();
        return false;
    }
    const MsgButton answer = AskYesNoCancel(nullptr, QStringLiteral("Определен новый пользователь! Хотите записать?"));
    // No discards the form by closing the whole window; Cancel keeps it open for editing.
    if (answer == MsgButton::No) {
        close();
        return false;
    }
    if (answer == MsgButton::Cancel) {
        ui_->EditName->setFocus();
        return false;
    }
    // Only index 0 gives administrator status, and any other choice adds an accountant; the name
    // is stored trimmed, the password as typed.
    store.addUser(name, ui_->EditPass->text(),
        ui_->ComboLevel->currentIndex() == 0 ? StatusCode::kAdministrator : StatusCode::kAccountant,
        ui_->EditNFam->text(), ui_->EditNIm->text(), ui_->EditNOtch->text());
    FillList();
    clearNewPage();
    return true;
}

void TFormParoL::FillList()
{
    ui_->GridUsers->setRowCount(0);
    for (const UserStore::Entry &user : users_->entries()) {
        const int row = ui_->GridUsers->rowCount();
        ui_->GridUsers->insertRow(row);
        auto *id = new QTableWidgetItem(QString::number(user.id));
        // The record number rides in column 0's user data, and DeleteUser reads it from there
        // instead of from row order.
        id->setData(Qt::UserRole, user.recNo);
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui_->GridUsers->setItem(row, 0, id);
        ui_->GridUsers->setItem(row, 1, new QTableWidgetItem(user.name));
        ui_->GridUsers->setItem(row, 2, new QTableWidgetItem(StatusCode::levelName(user.status)));
    }
    if (ui_->GridUsers->rowCount() > 0)
        ui_->GridUsers->selectRow(0);
}

bool TFormParoL::DeleteUser(int row)
{
    if (row < 0 || row >= ui_->GridUsers->rowCount())
        return false;
    // Whether a user may be deleted is decided from the shown name alone, by UserStore::mayDelete.
    const QString name = ui_->GridUsers->item(row, 1)->text();
    if (!UserStore::mayDelete(name)) {
        ShowWarning(ui_->BitBtnDel, QStringLiteral(" Нельзя удалять администратора !!!"));
        return false;
    }
    if (!AskYesNo(ui_->BitBtnDel, QStringLiteral(" Хотите удалить пользователя \"%1\" ?").arg(name)))
        return false;
    users_->deleteUser(ui_->GridUsers->item(row, 0)->data(Qt::UserRole).toUInt());
    FillList();
    return true;
}

} // namespace kv::app
