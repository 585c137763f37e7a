/*
 * Maps the settings record's fields to SetupRecord members through three tables that pair field
 * names with member pointers, one table per type, so load and save walk the same lists. Both work
 * on the first record and skip any field the table lacks, which keeps its default in memory or its
 * stored value on disk. The static single-field helpers read or write the current record after
 * atFirst and give blank, false or 0 for a closed table or an absent field.
 */
#include "SetupRecord.h"

#include "Table.h"

#include <utility>

namespace kv::app {

using kv::dbf::Table;

namespace {
using Flag = bool SetupRecord::*;
using Number = qint64 SetupRecord::*;
using Text = QString SetupRecord::*;

// Each entry pairs a field name with the member it fills; one entry here is read by load and
// written by save.
const std::pair<const char *, Flag> kFlags[] = {
    {"OTEDIT", &SetupRecord::otEdit},
    {"CLOSEMSG", &SetupRecord::closeMsg},
    {"FLFIND", &SetupRecord::flFind},
    {"FLRUS", &SetupRecord::flRus},
    {"FLENG", &SetupRecord::flEng},
    {"NUMLOCKON", &SetupRecord::numLockOn},
    {"NUMLOCKOFF", &SetupRecord::numLockOff},
    {"FKOP1", &SetupRecord::fKop1},
    {"FKOP2", &SetupRecord::fKop2},
    {"NOTWO", &SetupRecord::noTwo},
    {"NOSTAMP", &SetupRecord::noStamp},
    {"BANKNP", &SetupRecord::bankNp},
    {"SHORTNP", &SetupRecord::shortNp},
    {"CORNERS", &SetupRecord::corners},
    {"COLORBUT", &SetupRecord::colorBut},
    {"MSGBOLD", &SetupRecord::msgBold},
};
const std::pair<const char *, Number> kNumbers[] = {
    {"PANELVIEW", &SetupRecord::panelView}, {"TDATEPP", &SetupRecord::tDatePP}, {"COLORWIN", &SetupRecord::colorWin}};
const std::pair<const char *, Text> kTexts[] = {{"YDATEPP", &SetupRecord::yDatePP}, {"RK1", &SetupRecord::rk1},
    {"RK2", &SetupRecord::rk2}, {"NOTWOMSG", &SetupRecord::noTwoMsg}, {"NOSTAMPMSG", &SetupRecord::noStampMsg},
    {"NONDSMSG", &SetupRecord::noNdsMsg}};

// A closed table gives false. A cursor past either end is moved to the first record, and the
// result is whether that move worked; a cursor resting on any record is left where it is.
bool atFirst(Table &t)
{
    if (!t.isOpen())
        return false;
    if (t.eof() || t.bof())
        return t.first();
    return true;
}

// fieldIndex is negative for a field the table does not have, which is how tables with fewer
// fields are tolerated.
bool has(const Table &t, const char *field)
{
    return t.fieldIndex(QLatin1String(field)) >= 0;
}
} // namespace

SetupRecord SetupRecord::load(Table &t)
{
    SetupRecord r;
    // An empty table returns all defaults: false, 0, empty text and an invalid date.
    if (!t.first())
        return r;
    for (const auto &[name, member] : kFlags)
        if (has(t, name))
            r.*member = t.logical(QLatin1String(name));
    for (const auto &[name, member] : kNumbers)
        if (has(t, name))
            r.*member = t.integer(QLatin1String(name));
    for (const auto &[name, member] : kTexts)
        if (has(t, name))
            r.*member = t.text(QLatin1String(name)).trimmed();
    if (has(t, "STOPEDIT"))
        r.stopEdit = t.date(QStringLiteral("STOPEDIT"));
    return r;
}

void SetupRecord::save(Table &t) const
{
    // Nothing is written to an empty table, and no record is appended.
    if (!t.first())
        return;
    // edit and post bracket all field writes as one update of the record.
    t.edit();
    for (const auto &[name, member] : kFlags)
        if (has(t, name))
            t.setLogical(QLatin1String(name), this->*member);
    for (const auto &[name, member] : kNumbers)
        if (has(t, name))
            t.setInteger(QLatin1String(name), this->*member);
    for (const auto &[name, member] : kTexts)
        if (has(t, name))
            t.setText(QLatin1String(name), this->*member);
    if (has(t, "STOPEDIT"))
        t.setDate(QStringLiteral("STOPEDIT"), stopEdit);
    t.post();
}

TabStripLook SetupRecord::look(TabStyle previous) const
{
    TabStripLook l;
    l.style = TabStripLook::styleFor(panelView, previous);
    l.softCorners = corners;
    l.coloured = colorBut;
    l.boldCurrent = msgBold;
    l.color = TabStripLook::windowColor(colorWin);
    return l;
}

bool SetupRecord::logical(Table &t, const QString &field)
{
    // Short-circuit evaluation means a closed table or a missing field reads false without
    // touching the field.
    return atFirst(t) && t.fieldIndex(field) >= 0 && t.logical(field);
}

QString SetupRecord::text(Table &t, const QString &field)
{
    return atFirst(t) && t.fieldIndex(field) >= 0 ? t.text(field).trimmed() : QString();
}

qint64 SetupRecord::number(Table &t, const QString &field)
{
    return atFirst(t) && t.fieldIndex(field) >= 0 ? t.integer(field) : 0;
}

void SetupRecord::write(Table &t, const QString &field, const QVariant &value)
{
    if (!atFirst(t) || t.fieldIndex(field) < 0)
        return;
    // Each call posts at once, so several calls make several record updates.
    t.setValue(field, value);
    t.post();
}

} // namespace kv::app
