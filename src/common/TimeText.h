#pragma once
// Times of day and durations as the progress labels show them.
#include <QString>
#include <QTime>

namespace kv::common {

// Hours × 3600 + minutes × 60 + seconds; 0 for an invalid time.
int SecondsOfTime(const QTime &time);

// "hh:mm:ss", each part at least two digits ("125:00:07" past 99 hours);
// negative counts show as "00:00:00".
QString SecondsToClock(qint64 seconds);

// The estimated seconds still to go when `elapsedSeconds` brought the work
// to `progress` of `maximum`: elapsed × (maximum / progress - 1), rounded;
// -1 when nothing is done yet (progress 0 or less) and no estimate exists.
qint64 RemainingSeconds(qint64 elapsedSeconds, qint64 progress, qint64 maximum);

} // namespace kv::common
