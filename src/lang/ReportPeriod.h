#pragma once
// The period of a run: what SETDATE sets and the report engine gives its
// programs. Kept as the digits it was given ("yyyyMM" or "yyyyMMdd") and
// as dates.
#include <QDate>
#include <QString>

namespace kv::lang {

struct ReportPeriod {
    QDate from, to;
    QString fromText, toText;

    // From digits: a missing day is the 1st, a day past the month's end
    // its last day; a missing year or month gives 31.12.1899 (no date).
    static ReportPeriod fromDigits(const QString &from, const QString &to);
    // The working month of the settings ("yyyyMM") as the whole period:
    // both ends its 1st day.
    static ReportPeriod ofMonth(const QString &month);
};

} // namespace kv::lang
