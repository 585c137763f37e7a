#pragma once
// The window that asks for a new password when a user has logged in with
// the built-in default one ("Смена пароля"): the password twice. "Ok"
// refuses (with a balloon) what UserStore::newPasswordProblem refuses.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::app {

class TFormNewPassword : public QDialog {
    Q_OBJECT
public:
    TFormNewPassword(const QString &userName, const QString &defaultPassword, QWidget *parent = nullptr);

    // "Ok": false (with the balloon) while the password is not acceptable.
    bool OkClick();
    QString password() const;

    QLineEdit *EditNew;
    QLineEdit *EditRepeat;
    QPushButton *BitBtnOk;
    QPushButton *BitBtnCancel;

private:
    QString default_;
};

} // namespace kv::app
