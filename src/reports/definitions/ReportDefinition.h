#pragma once
// One MASSOT record as the run and the windows use it: identity, what the
// run walks, the memo texts, the interval and choices last used, the look.
#include "ReportDefine.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace kv::reports {

struct ReportDefinition {
    uint32_t recNo = 0;
    QString kind; // ID_OT
    QString id; // ID: "OT" for a report, else a calculation routine
    int number = 0; // NO_OT
    int npp = 0;
    int group = 0; // ID_GR
    QString title; // NAMEOT, trimmed
    QString systemKey;
    bool active = false;
    int typeOt = 0;
    QString file; // FILE, trimmed and upper case
    QString conditions, templates, fields, sumFields, parms, before, formula, materials;
    QByteArray note; // PRIM, the rich-text note
    int typeDat = 0;
    QDate dat1, dat2;
    bool nowDate = false, putDate = false, itogOnly = false, descent = false, editRep = false;
    int sort = 0;
    QString pathCopy;
    ReportDefine look;

    // The item in the "Отчеты" menu: listed at all, its icon, font and colours.
    bool mainMenu = false;
    struct MenuLook {
        bool showIcon = false;
        bool ownFont = false; // the font below replaces the menu's
        QString styleFlags; // "1" or "0" for bold, italic, underline, strike-out
        int size = 0;
        QString family;
        bool ownColours = false;
        qint64 color = 0, background = 0; // red in the low byte; negative: a system colour
    } menu;

    bool isReport() const { return id.trimmed().compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0; }
    bool isSeparator() const { return title == QLatin1String("-"); }
};

} // namespace kv::reports
