/*
 * A modal, stay-on-top lock window showing the user name and a password field. Until "Ok" has been
 * pressed, Esc and closing the window do nothing. From then on each Esc, close attempt, Enter or
 * "Ok" calls tryUnlock, which checks the typed text against the stored password through
 * PasswordHash. Only a match sets unlocked_ and accepts, and only then does closeEvent let the
 * window close.
 */
#include "TFormLock.h"

#include "MessageDialogs.h"
#include "PasswordHash.h"
#include "ShellPictures.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::app {

TFormLock::TFormLock(const QString &userName, const QString &password, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , password_(password)
{
    setObjectName(QStringLiteral("FormLock"));
    setWindowTitle(QStringLiteral("Программа заблокирована"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setPixmap(
        ShellPictures::icon(Glyph::Lock).pixmap(32, 32).scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop);

    // An empty login name is shown as "Администратор".
    LabelUser = new QLabel(userName.isEmpty() ? QStringLiteral("Администратор") : userName, this);
    LabelUser->setObjectName(QStringLiteral("LabelUser"));
    QFont bold = LabelUser->font();
    bold.setBold(true);
    LabelUser->setFont(bold);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMinimumWidth(200);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь:"), LabelUser);
    form->addRow(QStringLiteral("Пароль:"), Edit1);
    auto *note = new QLabel(QStringLiteral("Для продолжения работы введите пароль."), this);
    note->setStyleSheet(QStringLiteral("color: #555;"));

    auto *right = new QVBoxLayout;
    right->addWidget(note);
    right->addLayout(form);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(right, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumWidth(90);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // okPressed_ is set before the check and never cleared, so even a failed first try arms
        // Esc and close attempts.
        okPressed_ = true;
        tryUnlock();
    });
    Edit1->setFocus();
}

void TFormLock::Execute()
{
    Edit1->setFocus();
    exec();
}

bool TFormLock::tryUnlock()
{
    if (!PasswordHash::verify(password_, Edit1->text())) {
        // Cleared first: what the user types next, even over the message,
        // is the new try.
        Edit1->clear();
        kv::common::ShowWarning(Edit1, QStringLiteral("Пароль задан неверно"));
        Edit1->setFocus();
        return false;
    }
    unlocked_ = true;
    accept();
    return true;
}

void TFormLock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter goes through the button's click, so it also sets okPressed_ just as "Ok" does.
        BitBtn1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Overriding reject without calling QDialog::reject keeps Esc from closing the dialog; a correct
// password closes it only through accept in tryUnlock.
void TFormLock::reject()
{
    // Esc: an attempt to close like any other once "Ok" has been pressed.
    if (okPressed_)
        tryUnlock();
}

void TFormLock::closeEvent(QCloseEvent *event)
{
    if (unlocked_) {
        event->accept();
        return;
    }
    // Every close attempt is ignored first; a successful tryUnlock then calls accept, which hides
    // the dialog on its own.
    event->ignore();
    if (okPressed_)
        tryUnlock();
}

} // namespace kv::app
