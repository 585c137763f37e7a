#pragma once
// The temporary lock ("Программа заблокирована"): stays on top and cannot
// be closed until "Ok" has been pressed; from then on every attempt to
// close it compares the typed password with the current user's.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::app {

class TFormLock : public QDialog {
    Q_OBJECT
public:
    // userName: the current login name, "" when nobody has logged in;
    // password: the current user's stored password.
    TFormLock(const QString &userName, const QString &password, QWidget *parent = nullptr);

    void Execute();
    // One attempt to close: false (with the balloon) for a wrong password.
    bool tryUnlock();
    bool unlocked() const { return unlocked_; }

    QLabel *LabelUser;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QString password_;
    bool okPressed_ = false;
    bool unlocked_ = false;
};

} // namespace kv::app
