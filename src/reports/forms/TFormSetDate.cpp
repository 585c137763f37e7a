/*
 * A modal dialog for editing a month interval in a MonthIntervalBox, which closes confirmed only
 * when the end does not pass an optional upper month. Execute stores the limit and loads the keys,
 * then runs the dialog. It then writes the box's keys back into the caller's strings. The
 * "Установить" button goes through confirm, which does the limit check before accepting.
 */
#include "TFormSetDate.h"
#include "MonthIntervalBox.h"

#include "DateFormat.h"
#include "MessageDialogs.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv::reports {

TFormSetDate::TFormSetDate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetDate"));
    setWindowTitle(QStringLiteral("Установить интервал дат"));
    box_ = new MonthIntervalBox(false, this);
    auto *ok = new QPushButton(QStringLiteral("Установить"), this);
    ok->setObjectName(QStringLiteral("BitBtnSet"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormSetDate::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSetDate::confirm()
{
    // Keys are compared as text, which orders six-digit year-month texts by month. With limit
    // "202405", an end of "202406" is refused. A limit shorter than six characters, such as an
    // empty one, turns the check off.
    if (limit_.size() >= 6 && box_->endKey() > limit_.left(6)) {
        // The first day of the limit month, used only for the message text.
        const QDate first(limit_.left(4).toInt(), limit_.mid(4, 2).toInt(), 1);
        kv::common::ShowWarning(
            box_->endMonth(), QStringLiteral("Дата не может быть больше, чем ") + kv::common::FormatDate(7, first));
        box_->startYear()->setFocus();
        return;
    }
    accept();
}

bool TFormSetDate::Execute(QString &start, QString &end, const QString &limit)
{
    limit_ = limit;
    box_->setKeys(start, end);
    const bool ok = exec() == QDialog::Accepted;
    // The keys are written back even after a cancel, so the caller's strings always show the box;
    // only the return value tells whether the interval was confirmed.
    start = box_->startKey();
    end = box_->endKey();
    return ok;
}

} // namespace kv::reports
