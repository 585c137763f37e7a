#pragma once
// The look of a report as the run reads it: flags, fonts, sizes, colours,
// margins, paging and the totals labels, with the colour defaults applied.
// Built from a definition by ReportLook::SetReport.
#include <QString>
#include <cstdint>

namespace kv::reports {

struct FontLook {
    QString family;
    int size = 8;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

struct ReportDefine {
    QString title;
    bool numCols = false, datTime = false, month = false, itogList = false, itogForm = false, itogCells = false;
    bool autoList = false, lookTxt = false, dosCodir = false, headFirst = false, footLast = false, itogSep = false;
    bool numList = false;
    FontLook body, heading, totals;
    QString dopSort;
    QString itogPage, itogRep; // with their defaults
    QString nameTxt;
    int orient = 0;
    int sort = 0;
    int strList = 1, strFirst = 0;
    int cellPad = 0, borderW = 0, borderHS = 0, borderVS = 0, cellHS = 0, cellVS = 0, borderT = 0;
    // Windows RGB values, red in the low byte.
    int64_t colorML = 0, colorMT = 0, colorMF = 0, colorTL = 0, colorTT = 0, colorTF = 0;
    int64_t colorIL = 0, colorIT = 0, colorIF = 0, colorBord = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    int varOt = 0;
};

} // namespace kv::reports
