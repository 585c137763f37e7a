/*
 * One dialog class serves both find and find-and-replace, chosen at construction. The replace
 * field and replace buttons exist only with withReplace, and the direction choice only without it.
 * The buttons only re-emit their clicks as signals. The owner reads findText, replaceText and
 * flags when a signal arrives and does the searching itself.
 */
#include "FindReplaceDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::reports {

FindReplaceDialog::FindReplaceDialog(bool withReplace, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(withReplace ? QStringLiteral("Заменить") : QStringLiteral("Найти"));
    setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    auto *form = new QFormLayout;
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("FindText"));
    form->addRow(QStringLiteral("Что:"), find_);
    if (withReplace) {
        // replace_ stays null in find mode; replaceText and flags use that to tell the modes
        // apart.
        replace_ = new QLineEdit(this);
        replace_->setObjectName(QStringLiteral("ReplaceText"));
        form->addRow(QStringLiteral("Чем:"), replace_);
    }
    case_ = new QCheckBox(QStringLiteral("С учетом регистра"), this);
    words_ = new QCheckBox(QStringLiteral("Только слово целиком"), this);
    auto *direction = new QGroupBox(QStringLiteral("Направление"), this);
    up_ = new QRadioButton(QStringLiteral("Вверх"), direction);
    auto *down = new QRadioButton(QStringLiteral("Вниз"), direction);
    // Down is the default. The two radio buttons share a parent, so they exclude each other.
    down->setChecked(true);
    auto *dl = new QHBoxLayout(direction);
    dl->addWidget(up_);
    dl->addWidget(down);
    // Replace mode hides the direction, and flags never adds FindBackward there, so replacing
    // always searches forward.
    direction->setVisible(!withReplace);

    auto *buttons = new QVBoxLayout;
    auto *next = new QPushButton(QStringLiteral("Найти далее"), this);
    // As the default button, it is triggered by Enter in a text field.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    buttons->addWidget(next);
    if (withReplace) {
        auto *one = new QPushButton(QStringLiteral("Заменить"), this);
        auto *all = new QPushButton(QStringLiteral("Заменить все"), this);
        connect(one, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
        connect(all, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
        buttons->addWidget(one);
        buttons->addWidget(all);
    }
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(case_);
    left->addWidget(words_);
    left->addWidget(direction);
    // Given this as parent, the outer layout becomes the dialog's layout.
    auto *top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);
}

void FindReplaceDialog::setFindText(const QString &text)
{
    find_->setText(text);
}
QString FindReplaceDialog::findText() const
{
    return find_->text();
}
QString FindReplaceDialog::replaceText() const
{
    // Empty in find mode.
    return replace_ ? replace_->text() : QString();
}

QTextDocument::FindFlags FindReplaceDialog::flags() const
{
    // For example, with case checked and Up chosen in the find dialog, the result is
    // FindCaseSensitively | FindBackward.
    QTextDocument::FindFlags f;
    if (case_->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (words_->isChecked())
        f |= QTextDocument::FindWholeWords;
    if (up_->isChecked() && !replace_)
        f |= QTextDocument::FindBackward;
    return f;
}

} // namespace kv::reports
