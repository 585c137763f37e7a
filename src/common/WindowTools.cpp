/*
 * Connects the period and progress widgets to the widget-free arithmetic of PeriodText and
 * TimeText, and resizes a window until its scroll area no longer scrolls. AdjustPeriodBoxes reads
 * the four boxes, lets AdjustPeriodEnds move the ends and writes them back. ShowProgressTimes
 * recomputes both labels from the start time and the bar's current value on each call.
 */
#include "WindowTools.h"

#include "PeriodText.h"
#include "TimeText.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kv::common {

namespace {

constexpr int kGrowStep = 5;

bool Needed(const QScrollBar *bar)
{
    return bar && bar->maximum() > bar->minimum();
}

QSize AvailableSize(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the limit is 4096 pixels in each direction.
    return screen ? screen->availableSize() : QSize(4096, 4096);
}

} // namespace

void AdjustPeriodBoxes(
    int which, int months, QSpinBox *startYear, QComboBox *startMonth, QSpinBox *endYear, QComboBox *endMonth)
{
    if (!startYear || !startMonth || !endYear || !endMonth)
        return;
    PeriodEnds ends;
    ends.startYear = startYear->value();
    // The list positions are 0-11 and the period months 1-12, hence the +1 here and the -1 when
    // writing back.
    ends.startMonth = startMonth->currentIndex() + 1;
    ends.endYear = endYear->value();
    ends.endMonth = endMonth->currentIndex() + 1;
    AdjustPeriodEnds(which, months, ends);
    // The blockers live until the function returns, so none of the four setters below emits a
    // change signal.
    const QSignalBlocker b1(startYear), b2(startMonth), b3(endYear), b4(endMonth);
    startYear->setValue(ends.startYear);
    startMonth->setCurrentIndex(ends.startMonth - 1);
    endYear->setValue(ends.endYear);
    endMonth->setCurrentIndex(ends.endMonth - 1);
}

void ShowProgressTimes(QLabel *elapsed, QLabel *remaining, const QDateTime &start, const QProgressBar *progress)
{
    // A start in the future counts as 0 seconds elapsed.
    const qint64 seconds = std::max<qint64>(start.secsTo(QDateTime::currentDateTime()), 0);
    if (elapsed)
        elapsed->setText(SecondsToClock(seconds));
    if (!remaining)
        return;
    // Progress is measured from the bar's minimum: minimum 10, value 30 and maximum 110 give 20 of
    // 100.
    const qint64 left = progress
        ? RemainingSeconds(seconds, progress->value() - progress->minimum(), progress->maximum() - progress->minimum())
        : -1;
    remaining->setText(left < 0 ? QString() : SecondsToClock(left));
}

void FitFormToContents(QWidget *window)
{
    if (!window)
        return;
    auto *area = qobject_cast<QAbstractScrollArea *>(window);
    if (!area)
        area = window->findChild<QAbstractScrollArea *>();
    if (!area)
        return;
    const QSize limit = AvailableSize(window);
    // Height grows first, then width; each loop stops when its bar is no longer needed or one more
    // step would pass the screen.
    while (Needed(area->verticalScrollBar()) && window->height() + kGrowStep <= limit.height())
        window->resize(window->width(), window->height() + kGrowStep);
    while (Needed(area->horizontalScrollBar()) && window->width() + kGrowStep <= limit.width())
        window->resize(window->width() + kGrowStep, window->height());
}

} // namespace kv::common
