/*
 * Builds a month-interval picker from two year spinners and two month lists, with step buttons and
 * the period menu feeding the same boxes. Every change ends in refreshLabel, which rewrites the
 * label from the six-digit year-month keys. The year spinners keep the start year no later than
 * the end year by pulling the other spinner along. The exception is while updating_ is set:
 * setKeys, setMonths and step raise that flag so their own ordered writes to several boxes are not
 * reshuffled halfway. The step buttons keep no pointers and are found by object name when they are
 * connected.
 */
#include "MonthIntervalBox.h"
#include "PeriodMenu.h"

#include "DateFormat.h"
#include "PeriodText.h"
#include "WindowTools.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace kv::reports {

using namespace kv::common;

namespace {

QSpinBox *yearBox(QWidget *parent, const QString &name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    // A value outside 1900..2100 passed to setValue is clamped by the spinner into this range.
    s->setRange(1900, 2100);
    return s;
}

QComboBox *monthBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // List index 0 is January, so the index is the month minus 1 everywhere below.
    for (int m = 1; m <= 12; ++m)
        c->addItem(MonthName(m));
    return c;
}

QToolButton *stepButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

MonthIntervalBox::MonthIntervalBox(bool monthItems, QWidget *parent)
    : QWidget(parent)
{
    startYear_ = yearBox(this, QStringLiteral("SpinYear1"));
    endYear_ = yearBox(this, QStringLiteral("SpinYear2"));
    startMonth_ = monthBox(this, QStringLiteral("ComboMonth1"));
    endMonth_ = monthBox(this, QStringLiteral("ComboMonth2"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LabelPeriod"));
    label_->setAlignment(Qt::AlignCenter);
    menu_ = MakePeriodMenuButton(
        this, QStringLiteral("ButtonPeriodMenu"), monthItems, [this](int from, int to) { setMonths(from, to); });

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label_, 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("С"), this), 1, 0);
    grid->addWidget(
        stepButton(this, QStringLiteral("ButtonStartBack"), QStringLiteral("<"), QStringLiteral("На месяц назад")), 1,
        1);
    grid->addWidget(startMonth_, 1, 2);
    grid->addWidget(startYear_, 1, 3);
    grid->addWidget(
        stepButton(this, QStringLiteral("ButtonStartForward"), QStringLiteral(">"), QStringLiteral("На месяц вперед")),
        1, 4);
    grid->addWidget(new QLabel(QStringLiteral("по"), this), 2, 0);
    grid->addWidget(
        stepButton(this, QStringLiteral("ButtonEndBack"), QStringLiteral("<"), QStringLiteral("На месяц назад")), 2, 1);
    grid->addWidget(endMonth_, 2, 2);
    grid->addWidget(endYear_, 2, 3);
    grid->addWidget(
        stepButton(this, QStringLiteral("ButtonEndForward"), QStringLiteral(">"), QStringLiteral("На месяц вперед")), 2,
        4);
    grid->addWidget(menu_, 1, 5, 2, 1);

    // The step buttons are reached by the object names given when they were made, so those names
    // and these strings must match.
    const auto button = [this](const char *name) { return findChild<QToolButton *>(QLatin1String(name)); };
    connect(button("ButtonStartBack"), &QToolButton::clicked, this, [this] { step(1, -1); });
    connect(button("ButtonStartForward"), &QToolButton::clicked, this, [this] { step(1, 1); });
    connect(button("ButtonEndBack"), &QToolButton::clicked, this, [this] { step(2, -1); });
    connect(button("ButtonEndForward"), &QToolButton::clicked, this, [this] { step(2, 1); });
    // A month the user picks goes through the same adjustment as a step, with a shift of zero.
    connect(startMonth_, &QComboBox::activated, this, [this] { step(1, 0); });
    connect(endMonth_, &QComboBox::activated, this, [this] { step(2, 0); });
    // Raising the start year past the end year lifts the end year to it. For example, a start
    // moved from 2024 to 2026 with the end at 2025 leaves the end at 2026. The handler below
    // mirrors this for a lowered end year.
    connect(startYear_, &QSpinBox::valueChanged, this, [this](int y) {
        if (!updating_ && endYear_->value() < y)
            endYear_->setValue(y);
        refreshLabel();
    });
    connect(endYear_, &QSpinBox::valueChanged, this, [this](int y) {
        if (!updating_ && startYear_->value() > y)
            startYear_->setValue(y);
        refreshLabel();
    });
    const QDate today = QDate::currentDate();
    setKeys(DateToKey(true, today), DateToKey(true, today));
}

void MonthIntervalBox::setKeys(const QString &start, const QString &end)
{
    // With the flag set, the year handlers only refresh the label, so start and end take exactly
    // the given years even when the new start lies after the current end. For example, "202503"
    // gives year 2025 and list index 2; a month part of "13" is clamped to 12 and "00" to 1.
    updating_ = true;
    startYear_->setValue(start.left(4).toInt());
    startMonth_->setCurrentIndex(std::clamp(start.mid(4, 2).toInt(), 1, 12) - 1);
    endYear_->setValue(end.left(4).toInt());
    endMonth_->setCurrentIndex(std::clamp(end.mid(4, 2).toInt(), 1, 12) - 1);
    updating_ = false;
    refreshLabel();
}

QString MonthIntervalBox::startKey() const
{
    // The year and month are zero-padded: year 2025 with list index 2 gives "202503".
    return QStringLiteral("%1%2")
        .arg(startYear_->value(), 4, 10, QLatin1Char('0'))
        .arg(startMonth_->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

QString MonthIntervalBox::endKey() const
{
    return QStringLiteral("%1%2")
        .arg(endYear_->value(), 4, 10, QLatin1Char('0'))
        .arg(endMonth_->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

QDate MonthIntervalBox::startDate() const
{
    return QDate(startYear_->value(), startMonth_->currentIndex() + 1, 1);
}

QDate MonthIntervalBox::endDate() const
{
    return QDate(endYear_->value(), endMonth_->currentIndex() + 1, 1);
}

void MonthIntervalBox::setMonths(int from, int to)
{
    updating_ = true;
    // The end moves into the start year first. For example, a start in 2024 and an end in 2026
    // with the choice 4..6 gives April 2024 to June 2024.
    endYear_->setValue(startYear_->value());
    startMonth_->setCurrentIndex(from - 1);
    endMonth_->setCurrentIndex(to - 1);
    updating_ = false;
    refreshLabel();
}

void MonthIntervalBox::step(int which, int months)
{
    updating_ = true;
    // which is 1 for the start boxes and 2 for the end boxes; months is -1, +1 or 0, as connected
    // in the constructor.
    AdjustPeriodBoxes(which, months, startYear_, startMonth_, endYear_, endMonth_);
    updating_ = false;
    refreshLabel();
}

void MonthIntervalBox::refreshLabel()
{
    if (startYear_->value() >= 1900 && endYear_->value() >= 1900)
        label_->setText(PeriodInWords(startKey(), endKey()));
}

} // namespace kv::reports
