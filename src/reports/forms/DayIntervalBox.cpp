/*
 * A widget with two date boxes, a centred range label above them and a period menu button. Each
 * date change rewrites the label, and the menu sets a range of months in the start date's year. An
 * event filter on the end box raises the end to the start when the box loses focus. Both dates
 * start at today.
 */
#include "DayIntervalBox.h"
#include "PeriodMenu.h"

#include "DateFormat.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace kv::reports {

using namespace kv::common;

namespace {

QDateEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

DayIntervalBox::DayIntervalBox(QWidget *parent)
    : QWidget(parent)
{
    from_ = dateBox(this, QStringLiteral("DateEdit1"));
    to_ = dateBox(this, QStringLiteral("DateEdit2"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LabelDates"));
    label_->setAlignment(Qt::AlignCenter);
    // The menu gives months by number; setRange turns them into dates.
    menu_ = MakePeriodMenuButton(
        this, QStringLiteral("ButtonDatesMenu"), true, [this](int from, int to) { setRange(from, to); });

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label_, 0, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("С"), this), 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("по"), this), 1, 2);
    grid->addWidget(to_, 1, 3);
    grid->addWidget(menu_, 1, 4);
    // The filter watches only the end box; changing the start box never moves the end.
    to_->installEventFilter(this);
    connect(from_, &QDateEdit::dateChanged, this, &DayIntervalBox::refreshLabel);
    connect(to_, &QDateEdit::dateChanged, this, &DayIntervalBox::refreshLabel);
    setDates(QDate::currentDate(), QDate::currentDate());
}

void DayIntervalBox::setDates(const QDate &from, const QDate &to)
{
    from_->setDate(from);
    to_->setDate(to);
    refreshLabel();
}

QDate DayIntervalBox::from() const
{
    return from_->date();
}

QDate DayIntervalBox::to() const
{
    return to_->date();
}

// Only the start date's year is used, and its day and month are dropped: with a start in year Y,
// months 4 and 6 give 1 April Y up to LastDayOfMonth(6, Y).
void DayIntervalBox::setRange(int fromMonth, int toMonth)
{
    const int year = from_->date().year();
    setDates(QDate(year, fromMonth, 1), LastDayOfMonth(toMonth, year));
}

bool DayIntervalBox::eventFilter(QObject *watched, QEvent *event)
{
    // Checked only when focus leaves the end box, so an end earlier than the start may stand while
    // it is being typed; the event is still passed on to QWidget::eventFilter.
    if (watched == to_ && event->type() == QEvent::FocusOut && to_->date() < from_->date())
        to_->setDate(from_->date());
    return QWidget::eventFilter(watched, event);
}

void DayIntervalBox::refreshLabel()
{
    label_->setText(DateRangeText(from_->date(), to_->date()));
}

} // namespace kv::reports
