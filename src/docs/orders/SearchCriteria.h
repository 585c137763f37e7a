#pragma once
// What the user asked the document search for.
#include <QDate>
#include <QString>
#include <vector>

namespace kv::docs {

struct SearchCriteria {
    QDate start, end; // both ends included; an invalid date leaves that end open
    QString text;
    bool caseSensitive = false;
    double numberFrom = 0, numberTo = 0;
    std::vector<bool> checked; // one mark per searchable field, in their order
};

} // namespace kv::docs
