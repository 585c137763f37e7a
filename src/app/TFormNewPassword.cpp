/*
 * A modal dialog asking a user who logged in with the default password for a new one, typed twice.
 * OkClick hands both fields and the default password to UserStore::newPasswordProblem. Any
 * non-empty answer is shown as a warning and keeps the dialog open, while an empty one accepts it.
 * The caller reads the result through password().
 */
#include "TFormNewPassword.h"

#include "MessageDialogs.h"
#include "UserStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::app {

TFormNewPassword::TFormNewPassword(const QString &userName, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , default_(defaultPassword)
{
    setObjectName(QStringLiteral("FormNewPassword"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    setModal(true);

    auto *intro = new QLabel(QStringLiteral("Пользователь \"%1\" вошел с паролем по умолчанию, который известен всем.\n"
                                            "Задайте свой пароль: он понадобится при следующем входе.")
                                 .arg(userName),
        this);
    intro->setWordWrap(true);
    EditNew = new QLineEdit(this);
    EditNew->setObjectName(QStringLiteral("EditNew"));
    EditRepeat = new QLineEdit(this);
    EditRepeat->setObjectName(QStringLiteral("EditRepeat"));
    for (QLineEdit *e : {EditNew, EditRepeat}) {
        e->setEchoMode(QLineEdit::Password);
        // Both fields take at most 20 characters, so a longer paste is cut short before the check
        // sees it.
        e->setMaxLength(20);
    }
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Новый пароль"), EditNew);
    fields->addRow(QStringLiteral("Повторите пароль"), EditRepeat);

    BitBtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCancel = new QPushButton(QStringLiteral("Отменить"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormNewPassword::OkClick()
{
    const QString problem = UserStore::newPasswordProblem(EditNew->text(), EditRepeat->text(), default_);
    if (!problem.isEmpty()) {
        // The problem text comes from UserStore as it is; the new-password field gets focus with
        // its text selected, so the next typing replaces it.
        kv::common::ShowWarning(EditNew, problem);
        EditNew->setFocus();
        EditNew->selectAll();
        return false;
    }
    accept();
    return true;
}

QString TFormNewPassword::password() const
{
    // Read after accept; spaces at either end are dropped here, while the check was given the
    // fields as typed.
    return EditNew->text().trimmed();
}

} // namespace kv::app
