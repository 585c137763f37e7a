#pragma once
// The users window ("Ведение пароля"): the protection switch, the user's
// own password and names, new users and the list of users. An accountant
// sees only his own page; without a login that page is hidden.
// The controls are laid out in TFormParoL.ui and reached by their names.
#include "CurrentUser.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TFormParoL;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class UserStore;

class TFormParoL : public QWidget {
    Q_OBJECT
public:
    // protectionChanged: told the new switch after "OK" on the first page.
    TFormParoL(kv::storage::TDMform &dm, CurrentUser &user, std::function<void(bool)> protectionChanged,
        QWidget *parent = nullptr);
    ~TFormParoL() override;

    // "OK" of each page; false when a check kept the user on the page.
    bool ModeOk();
    bool OwnOk();
    bool NewUserOk();
    // "Удалить" on the list; false when refused or not confirmed.
    bool DeleteUser(int row);
    void FillList();
    // Leaving the old-password field: false (with the message) when wrong.
    bool OldPasswordExit();

private:
    void load();
    void applyRights();
    void clearNewPage();

    std::unique_ptr<Ui::TFormParoL> ui_;
    CurrentUser &user_;
    std::function<void(bool)> protectionChanged_;
    std::unique_ptr<UserStore> users_;
};

} // namespace kv::app
