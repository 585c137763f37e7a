#pragma once
// The users window ("Ведение пароля"): the protection switch, the user's
// own password and names, new users and the list of users. An accountant
// sees only his own page; without a login that page is hidden.
#include "CurrentUser.h"
#include "Table.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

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
    QWidget *modePage();
    QWidget *ownPage();
    QWidget *newPage();
    QWidget *listPage();
    void applyRights();
    void clearNewPage();

    kv::storage::TDMform &dm_;
    CurrentUser &user_;
    std::function<void(bool)> protectionChanged_;
    kv::dbf::Table users_;
};

} // namespace kv::app
