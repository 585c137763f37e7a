#pragma once
// One line of a list's colour rules: line 1 is the default look of the whole
// list, every further line a rule with a condition.
#include <QColor>
#include <QFont>
#include <QString>

namespace kv::docs {

struct InfoColors {
    QString comment;
    QString condition; // logical expression of the table engine; empty on line 1
    int column = 0; // 0: the whole row; n >= 1: the n-th shown column
    QColor background;
    QFont font; // name, size and styles
    QColor fontColour;
    bool shown = true;

    // The colour numbers as stored. While a colour stays as it was read, its
    // stored number is written back, so system colours stay system colours.
    qint64 backgroundNumber = 0;
    qint64 fontColourNumber = 0;
};

} // namespace kv::docs
