#pragma once
// The users window ("Ведение пароля"): the protection switch, the user's
// own password and names, new users and the list of users. An accountant
// sees only his own page; without a login that page is hidden.
// The controls are laid out in TFormParoL.ui; the members point into it.
#include "CurrentUser.h"
#include "Table.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace Ui {
class TFormParoL;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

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

    QTabWidget *PageControl1;
    QRadioButton *RadioButton1, *RadioButton2;
    QLineEdit *EditOwnName, *EditOwnLevel, *EditOld, *EditNew, *EditNewRep, *EditFam, *EditIm, *EditOtch;
    QLineEdit *EditName, *EditPass, *EditNameRep, *EditPassRep, *EditNFam, *EditNIm, *EditNOtch;
    QComboBox *ComboLevel;
    QTableWidget *GridUsers;
    QPushButton *BitBtnAdd, *BitBtnDel;

private:
    void load();
    void applyRights();
    void clearNewPage();

    std::unique_ptr<Ui::TFormParoL> ui_;
    kv::storage::TDMform &dm_;
    CurrentUser &user_;
    std::function<void(bool)> protectionChanged_;
    kv::dbf::Table users_;
};

} // namespace kv::app
