/*
 * Names of the DBF tables, index tags and fields used for report definitions (MASSOT), saved
 * parameter values (PS) and attached inserts (INFO). Keeping them as constants lets
 * ReportDefinitions spell each one the same way. Each tag is passed to the table opener together
 * with its table name. Each field name is passed to the Table accessors to read or write one
 * column of the record under the cursor.
 */
#pragma once
// Names of the definitions tables, their tags and fields, in one place.
#include <QString>

namespace kv::reports::massot {

inline const QString kTable = QStringLiteral("MASSOT");
// Ordering tag of MASSOT, keyed on NPP as a five-character number; every MASSOT open in
// ReportDefinitions passes this tag.
inline const QString kTagOrder = QStringLiteral("Ot1"); // str(NPP,5)
inline const QString kTagNumber = QStringLiteral("ot2"); // str(NO_OT,5)

// Identity and memo columns of a definition. ID_OT, ID_GR, NO_OT, NPP and NAMEOT are read
// unconditionally. USLOT, ZAG, REC, SUM, PARM, BEFOR and FORMULA are read only when the table has
// them, so a missing column gives an empty text.
inline const QString kIdOt = QStringLiteral("ID_OT"), kIdGr = QStringLiteral("ID_GR"), kNoOt = QStringLiteral("NO_OT"),
                     kNpp = QStringLiteral("NPP"), kNameOt = QStringLiteral("NAMEOT"), kUslot = QStringLiteral("USLOT"),
                     kZag = QStringLiteral("ZAG"), kRec = QStringLiteral("REC"), kBefor = QStringLiteral("BEFOR"),
                     kFormula = QStringLiteral("FORMULA"), kSum = QStringLiteral("SUM"), kParm = QStringLiteral("PARM");
// ReportDefinitions does not read these colour columns one by one; it hands the whole record to
// ReportLook::SetReport, whose ReportDefine has a member for each.
inline const QString kColorTL = QStringLiteral("COLOR_TL"), kColorTT = QStringLiteral("COLOR_TT"),
                     kColorTF = QStringLiteral("COLOR_TF"), kColorML = QStringLiteral("COLOR_ML"),
                     kColorMT = QStringLiteral("COLOR_MT"), kColorMF = QStringLiteral("COLOR_MF"),
                     kColorIL = QStringLiteral("COLOR_IL"), kColorIT = QStringLiteral("COLOR_IT"),
                     kColorIF = QStringLiteral("COLOR_IF"), kColorBord = QStringLiteral("COLOR_BORD");
inline const QString kLeft = QStringLiteral("LEFT"), kRight = QStringLiteral("RIGHT"), kTop = QStringLiteral("TOP"),
                     kBottom = QStringLiteral("BOTTOM"), kStrList = QStringLiteral("STRLIST"),
                     kOrient = QStringLiteral("ORIENT"), kSrift = QStringLiteral("SRIFT"),
                     kSize = QStringLiteral("SIZE");
// ITOG_ONLY, DAT1 and DAT2 are read by current() and written back with a run's choices by
// writeBack().
inline const QString kItogCells = QStringLiteral("ITOG_CELLS"), kItogOnly = QStringLiteral("ITOG_ONLY"),
                     kItogList = QStringLiteral("ITOG_LIST"), kItogForm = QStringLiteral("ITOG_FORM"),
                     kNumList = QStringLiteral("NUM_LIST"), kNumCols = QStringLiteral("NUM_COLS"),
                     kDatTime = QStringLiteral("DAT_TIME"), kDat1 = QStringLiteral("DAT1"),
                     kDat2 = QStringLiteral("DAT2");
// SORT and DESCENT are also read and written back; SORT is written only when the run supplies a
// value.
inline const QString kSort = QStringLiteral("SORT"), kDescent = QStringLiteral("DESCENT"),
                     kTypeOt = QStringLiteral("TYPEOT"), kCellPad = QStringLiteral("CELLPAD"),
                     kSriftTit = QStringLiteral("SRIFT_TIT"), kStyle = QStringLiteral("STYLE"),
                     kStyleTit = QStringLiteral("STYLE_TIT"), kSizeTit = QStringLiteral("SIZE_TIT"),
                     kSriftItog = QStringLiteral("SRIFT_ITOG"), kStyleItog = QStringLiteral("STYLE_ITOG"),
                     kSizeItog = QStringLiteral("SIZE_ITOG");
inline const QString kBorderW = QStringLiteral("BORDERW"), kBorderVS = QStringLiteral("BORDERVS"),
                     kBorderHS = QStringLiteral("BORDERHS"), kCellVS = QStringLiteral("CELLVS"),
                     kCellHS = QStringLiteral("CELLHS"), kBorderT = QStringLiteral("BORDERT"),
                     kAutoList = QStringLiteral("AUTOLIST"), kPutDate = QStringLiteral("PUT_DATE"),
                     kDopSort = QStringLiteral("DOPSORT"), kItogPage = QStringLiteral("ITOG_PAGE"),
                     kItogRep = QStringLiteral("ITOG_REP"), kVarOt = QStringLiteral("VAROT");
// PRIM holds the rich-text note and is read and saved as raw bytes, not text. ID_SYSTEM and ACTIVE
// drive FindOt. This INFO is the MASSOT column of attached materials, used apart from the INFO
// table below even though the names match.
inline const QString kLookTxt = QStringLiteral("LOOKTXT"), kNameTxt = QStringLiteral("NAMETXT"),
                     kDosCodir = QStringLiteral("DOSCODIR"), kHeadFirst = QStringLiteral("HEADFIRST"),
                     kFootLast = QStringLiteral("FOOTLAST"), kStrFirst = QStringLiteral("STRFIRST"),
                     kItogSep = QStringLiteral("ITOGSEP"), kEditRep = QStringLiteral("EDITREP"),
                     kNowDate = QStringLiteral("NOWDATE"), kPrim = QStringLiteral("PRIM"),
                     kPathCopy = QStringLiteral("PATH_COPY"), kMonth = QStringLiteral("MONTH"),
                     kTypeDat = QStringLiteral("TYPEDAT"), kIdSystem = QStringLiteral("ID_SYSTEM"),
                     kFile = QStringLiteral("FILE"), kActive = QStringLiteral("ACTIVE"), kId = QStringLiteral("ID"),
                     kInfo = QStringLiteral("INFO");
// Menu-item columns, each read only when present, so a table without them gives an unlisted item
// with the default look.
inline const QString kMainMenu = QStringLiteral("MAIN_MENU"), kShowIco = QStringLiteral("SHOW_ICO"),
                     kBoldMenu = QStringLiteral("BOLD_MENU"), kStyleMenu = QStringLiteral("STYLE_MENU"),
                     kSizeMenu = QStringLiteral("SIZE_MENU"), kSriftMenu = QStringLiteral("SRIFT_MENU"),
                     kFontMenu = QStringLiteral("FONT_MENU"), kColorMenu = QStringLiteral("COLOR_MENU"),
                     kFonMenu = QStringLiteral("FON_MENU");

} // namespace kv::reports::massot

namespace kv::reports::ps {

inline const QString kTable = QStringLiteral("PS");
// A full key is 12 characters, 1 + 5 + 6: for example ID1 "A", ID2 42 and TN 7 give "A   42
// 7". psKey builds only the first six characters, and seekPs falls back to them.
inline const QString kTag = QStringLiteral("PS1"); // ID1+str(ID2,5)+str(TN,6)
inline const QString kId1 = QStringLiteral("ID1"), kId2 = QStringLiteral("ID2"), kTn = QStringLiteral("TN"),
                     kParms = QStringLiteral("PARMS");

} // namespace kv::reports::ps

namespace kv::reports::inserts {

inline const QString kTable = QStringLiteral("INFO");
// Key of an attached insert; insert() seeks it in the INFO table and returns the memo column that
// is also named INFO.
inline const QString kTag = QStringLiteral("Inf1"); // ID+NUMBER+str(NPP,10)

} // namespace kv::reports::inserts
