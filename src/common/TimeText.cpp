/*
 * Converts times of day and second counts to and from "hh:mm:ss" text, and estimates the time left
 * from the share of work already done.
 */
#include "TimeText.h"

#include "StringTools.h"

#include <cmath>

namespace kv::common {

int SecondsOfTime(const QTime &time)
{
    return time.isValid() ? time.hour() * 3600 + time.minute() * 60 + time.second() : 0;
}

QString SecondsToClock(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return PadLeftZeros(seconds / 3600, 2) + QLatin1Char(':') + PadLeftZeros(seconds / 60 % 60, 2) + QLatin1Char(':')
        + PadLeftZeros(seconds % 60, 2);
}

qint64 RemainingSeconds(qint64 elapsedSeconds, qint64 progress, qint64 maximum)
{
    if (progress <= 0)
        return -1;
    // Example: 60 seconds for 25 of 100 gives 60 × (4 − 1) = 180; progress beyond maximum makes
    // this negative, returned as 0.
    const double remaining = double(elapsedSeconds) * (double(maximum) / double(progress) - 1.0);
    return remaining > 0 ? qint64(std::llround(remaining)) : 0;
}

} // namespace kv::common
