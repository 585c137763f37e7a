#pragma once
// The periods of the search window's interval menu: quarters, half-year,
// nine months, the year and each month of the start date's year.
#include <QDate>
#include <QStringList>

namespace kv::docs {

class SearchPeriod {
public:
    // The menu captions in order.
    static const QStringList &items();
    // The first and last day of the period of that caption in the year;
    // false for an unknown caption.
    static bool range(const QString &item, int year, QDate &first, QDate &last);
};

} // namespace kv::docs
