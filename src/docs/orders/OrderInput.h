#pragma once
// Reading what the user typed into the order editor's number, date, sum
// and rate boxes. Each reader gives false and a message in Russian for a
// text the table field cannot take, so the store stops before writing.
#include <QDate>
#include <QString>

namespace kv::docs {

class OrderInput {
public:
    // Up to 10 digits; blanks ignored; empty reads as 0.
    static bool readNumber(const QString &text, qint64 &out, QString &error);
    // "dd.mm.yyyy"; an empty or impossible date is refused.
    static bool readDate(const QString &text, QDate &out, QString &error);
    // Digits with "." or "," before the kopecks, blanks between groups and
    // a trailing "%" ignored; empty reads as 0. Refused: other characters,
    // a negative value, more than maxWhole digits before the point.
    static bool readAmount(const QString &text, int maxWhole, const QString &what, double &out, QString &error);
};

} // namespace kv::docs
