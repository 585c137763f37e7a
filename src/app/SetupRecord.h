#pragma once
// The settings record (the one record of ZSETUP): the fields the settings
// window edits, read and written together, and tolerant single-field reads
// for the shell (a field an old table lacks reads as blank, false or 0).
#include "TabStripLook.h"

#include <QDate>
#include <QString>

namespace kv::dbf {
class Table;
}

namespace kv::app {

struct SetupRecord {
    bool otEdit = false, closeMsg = false, flFind = false, flRus = false, flEng = false;
    bool numLockOn = false, numLockOff = false, fKop1 = false, fKop2 = false, noTwo = false, noStamp = false;
    bool bankNp = false, shortNp = false, corners = false, colorBut = false, msgBold = false;
    qint64 panelView = 0, tDatePP = 0, colorWin = 0;
    QDate stopEdit; // invalid: no date
    QString yDatePP, rk1, rk2, noTwoMsg, noStampMsg, noNdsMsg;

    // Reads the first record (defaults when there is none).
    static SetupRecord load(kv::dbf::Table &settings);
    // Writes exactly the fields above into the first record; the others
    // keep their values.
    void save(kv::dbf::Table &settings) const;
    // The tab strip look these values give, the previous style kept for a
    // PANELVIEW out of range.
    TabStripLook look(TabStyle previous = TabStyle::Rectangle) const;

    // Single fields of the first record.
    static bool logical(kv::dbf::Table &settings, const QString &field);
    static QString text(kv::dbf::Table &settings, const QString &field);
    static qint64 number(kv::dbf::Table &settings, const QString &field);
    // Writes a field of the first record when the table has it.
    static void write(kv::dbf::Table &settings, const QString &field, const QVariant &value);
};

} // namespace kv::app
