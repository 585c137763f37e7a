#pragma once
// The login window ("Авторизация доступа"): a user chosen from the users
// table and a password. The caption of the field with the focus is bold
// and underlined. A wrong name or password plays "Error.wav" and shows a
// balloon; a right one logs the user in.
#include "CurrentUser.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::app {

class UserStore;

class TSecretForm : public QDialog {
    Q_OBJECT
public:
    // soundPath: the sound of the login window (FS_PAR/SOUNDPAR), or "".
    TSecretForm(UserStore &users, const QString &soundPath = QString(), QWidget *parent = nullptr);
    ~TSecretForm() override;

    // The built-in default password: a user who logs in with it is asked
    // for a new one before the login succeeds.
    void setDefaultPassword(const QString &password) { defaultPassword_ = password; }

    // Shows the window modally; true when a user logged in, whose data is
    // then in `user`.
    bool Execute(CurrentUser &user);

    // The work of leaving the user box: false (with the balloon) when no
    // user has the chosen name.
    bool checkUser();
    // "Ok": false (with the balloon) when the password is wrong.
    bool checkPassword();
    bool loggedIn() const { return loggedIn_; }
    const CurrentUser &user() const { return user_; }

    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markFocused(QWidget *now);
    // False when the user logged in with the default password and gave no
    // new one.
    bool replaceDefaultPassword();

    UserStore &users_;
    QString sound_;
    QString defaultPassword_;
    CurrentUser user_;
    bool userKnown_ = false;
    bool loggedIn_ = false;
    bool checkingUser_ = false;
};

} // namespace kv::app
