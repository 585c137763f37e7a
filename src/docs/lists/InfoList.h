#pragma once
// One column of a journal's list, as read from a column-list line.
#include <QChar>
#include <QString>

namespace kv::docs {

struct InfoList {
    QString kind; // kind key of the journal ("PP", "ORG", ...)
    QString listId; // list variant (FORMS.ID1), empty in this program
    QString fieldName; // field of the kind's table, upper case
    QString caption; // column title
    QChar fieldType; // type letter of the field: C N D L M
    QString sprav; // reference shown for the code, upper case: "ОРГ", "БАНК" or a list key
    int width = 0; // pixels; 0 or less keeps the grid's default
    bool editable = false;
    bool fixed = false;
    bool useSprav = false; // show the looked-up name instead of the code
    bool valid = true; // the field exists in the table
};

} // namespace kv::docs
