#include "TSecretForm.h"

#include "MessageContext.h"
#include "MessageDialogs.h"
#include "ShellPictures.h"
#include "SoundPlayer.h"
#include "TFormNewPassword.h"
#include "UserStore.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::app {

using namespace kv::common;

TSecretForm::TSecretForm(UserStore &users, const QString &soundPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , users_(users)
    , sound_(soundPath)
{
    setObjectName(QStringLiteral("SecretForm"));
    setWindowTitle(QStringLiteral("Авторизация доступа"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setPixmap(ShellPictures::icon(Glyph::PasswordOn)
                           .pixmap(32, 32)
                           .scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setFixedWidth(72);

    Label1 = new QLabel(QStringLiteral("Пользователь"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(220);
    Label2 = new QLabel(QStringLiteral("Введите пароль"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(Edit1);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(ComboBox1, 1, 0);
    fields->addItem(new QSpacerItem(0, 8), 2, 0);
    fields->addWidget(Label2, 3, 0);
    fields->addWidget(Edit1, 4, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(fields, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Отменить"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Справка"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { checkPassword(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        loggedIn_ = false;
        reject();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [] { MessageContext::openHelp(QStringLiteral("SecretForm")); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { markFocused(now); });
    ComboBox1->installEventFilter(this);
    if (ComboBox1->lineEdit())
        ComboBox1->lineEdit()->installEventFilter(this);

    for (const QString &name : users_.names())
        ComboBox1->addItem(name);
    ComboBox1->setCurrentIndex(0);
}

TSecretForm::~TSecretForm()
{
    // Focus moves while the child widgets are destroyed must not reach a
    // form that is already half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TSecretForm::markFocused(QWidget *now)
{
    const bool user = now && (now == ComboBox1 || ComboBox1->isAncestorOf(now));
    const bool password = now == Edit1;
    for (auto [label, on] : {std::pair {Label1, user}, std::pair {Label2, password}}) {
        QFont f = label->font();
        f.setBold(on);
        f.setUnderline(on);
        label->setFont(f);
    }
}

void TSecretForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!sound_.isEmpty())
        PlaySoundFile(sound_);
    Edit1->setFocus();
    markFocused(Edit1);
}

bool TSecretForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !checkingUser_ && isVisible()) {
        // Checked after the focus has settled, so the balloon does not
        // fight the focus change that caused it.
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || ComboBox1->hasFocus() || (ComboBox1->lineEdit() && ComboBox1->lineEdit()->hasFocus()))
                return;
            if (!BitBtn2->hasFocus())
                checkUser();
        });
    }
    return QDialog::eventFilter(watched, event);
}

bool TSecretForm::checkUser()
{
    const auto found = users_.find(ComboBox1->currentText());
    if (!found) {
        userKnown_ = false;
        checkingUser_ = true;
        PlaySoundFile(QStringLiteral("Error.wav"));
        ShowWarning(ComboBox1, QStringLiteral("Нет в списке пользователей!!!\r\nПопробуйте еще раз"));
        ComboBox1->setFocus();
        checkingUser_ = false;
        return false;
    }
    user_ = *found;
    userKnown_ = true;
    return true;
}

bool TSecretForm::checkPassword()
{
    if (!checkUser())
        return false;
    if (!users_.checkPassword(user_, Edit1->text())) {
        PlaySoundFile(QStringLiteral("Error.wav"));
        ShowWarning(BitBtn1, QStringLiteral("Неверно задан пароль!!!\r\nПопробуйте еще раз"), 10, 10);
        Edit1->setFocus();
        Edit1->selectAll();
        return false;
    }
    if (!replaceDefaultPassword())
        return false;
    loggedIn_ = true;
    user_.loggedIn = true;
    accept();
    return true;
}

bool TSecretForm::replaceDefaultPassword()
{
    if (defaultPassword_.trimmed().isEmpty() || Edit1->text().trimmed() != defaultPassword_.trimmed())
        return true;
    TFormNewPassword ask(user_.name, defaultPassword_, this);
    if (ask.exec() != QDialog::Accepted) {
        ShowWarning(BitBtn1, QStringLiteral("Вход с паролем по умолчанию возможен\r\nтолько со сменой пароля"), 10, 10);
        Edit1->setFocus();
        return false;
    }
    users_.updateOwn(user_, ask.password(), user_.surname, user_.firstName, user_.patronymic);
    Edit1->clear();
    return true;
}

void TSecretForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Edit1->hasFocus())
            checkPassword();
        else if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    case Qt::Key_Escape:
        loggedIn_ = false;
        reject();
        return;
    case Qt::Key_F1:
        MessageContext::openHelp(QStringLiteral("SecretForm"));
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TSecretForm::Execute(CurrentUser &user)
{
    loggedIn_ = false;
    exec();
    if (loggedIn_)
        user = user_;
    return loggedIn_;
}

} // namespace kv::app
