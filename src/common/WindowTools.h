#pragma once
// Helpers that work on widgets: the period boxes of the interval windows,
// the progress time labels and fitting a window to its contents. Their
// arithmetic lives in PeriodText and TimeText, which need no widgets.
#include <QDateTime>

class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QWidget;

namespace kv::common {

// Reads both ends from the boxes (year from the spin box, month from the
// list position 0-11), moves the start (which == 1) or the end by `months`,
// makes the other end follow when the start would come after the end, and
// shows both ends in the boxes again. The boxes' signals are blocked while
// they are set, so the caller refreshes what depends on them (the interval
// label) after the call. Null boxes leave everything unchanged.
void AdjustPeriodBoxes(
    int which, int months, QSpinBox *startYear, QComboBox *startMonth, QSpinBox *endYear, QComboBox *endMonth);

// Writes the time since `start` into `elapsed` and the estimated time still
// to go on `progress` into `remaining`, both as "hh:mm:ss"; the remaining
// label is emptied while nothing is done yet. Null labels are skipped.
void ShowProgressTimes(QLabel *elapsed, QLabel *remaining, const QDateTime &start, const QProgressBar *progress);

// Grows the window by 5 pixels at a time in height while the vertical
// scroll bar of its scroll area (the window itself or its first scroll area)
// is needed, then in width while the horizontal one is, never beyond the
// screen's available size.
void FitFormToContents(QWidget *window);

} // namespace kv::common
