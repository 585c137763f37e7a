#include "TableCatalog.h"

#include <map>

namespace kv::storage {

namespace {

const std::vector<StrucDbf> kZsetup = {
    {QStringLiteral("NAME_OR"), 'C', 50, 0},
    {QStringLiteral("DT1"), 'D', 8, 0},
    {QStringLiteral("DT2"), 'D', 8, 0},
    {QStringLiteral("FIO_RUKOV"), 'C', 50, 0},
    {QStringLiteral("FIO_GLBUH"), 'C', 50, 0},
    {QStringLiteral("FIO_KASS"), 'C', 50, 0},
    {QStringLiteral("DOLJ_RUKOV"), 'C', 50, 0},
    {QStringLiteral("SAVETOV"), 'L', 1, 0},
    {QStringLiteral("DT_C"), 'C', 6, 0},
    {QStringLiteral("LASTDOC"), 'C', 6, 0},
    {QStringLiteral("ORGSELF"), 'N', 6, 0},
    {QStringLiteral("SAVEORG"), 'L', 1, 0},
    {QStringLiteral("OTEDIT"), 'L', 1, 0},
    {QStringLiteral("FLFIND"), 'L', 1, 0},
    {QStringLiteral("GOROD"), 'C', 50, 0},
    {QStringLiteral("TDATEPP"), 'N', 2, 0},
    {QStringLiteral("YDATEPP"), 'C', 10, 0},
    {QStringLiteral("FKOP1"), 'L', 1, 0},
    {QStringLiteral("FKOP2"), 'L', 1, 0},
    {QStringLiteral("RK1"), 'C', 10, 0},
    {QStringLiteral("RK2"), 'C', 10, 0},
    {QStringLiteral("NOSTAMP"), 'L', 1, 0},
    {QStringLiteral("NOSTAMPMSG"), 'C', 50, 0},
    {QStringLiteral("NOTWO"), 'L', 1, 0},
    {QStringLiteral("NOTWOMSG"), 'C', 50, 0},
    {QStringLiteral("NONDSMSG"), 'C', 50, 0},
    {QStringLiteral("NONDSMSGV"), 'C', 50, 0},
    {QStringLiteral("OKDP"), 'C', 50, 0},
    {QStringLiteral("OKPF"), 'C', 50, 0},
    {QStringLiteral("OKFS"), 'C', 50, 0},
    {QStringLiteral("INDEX"), 'C', 6, 0},
    {QStringLiteral("RESP"), 'C', 50, 0},
    {QStringLiteral("RAYON"), 'C', 50, 0},
    {QStringLiteral("STREET"), 'C', 50, 0},
    {QStringLiteral("HOUSE"), 'C', 10, 0},
    {QStringLiteral("BALK"), 'C', 10, 0},
    {QStringLiteral("CONSTRUC"), 'C', 10, 0},
    {QStringLiteral("FLAT"), 'C', 10, 0},
    {QStringLiteral("CODREG"), 'C', 2, 0},
    {QStringLiteral("CLOSEMSG"), 'L', 1, 0},
    {QStringLiteral("FS_IN"), 'L', 1, 0},
    {QStringLiteral("SOUNDIN"), 'C', 100, 0},
    {QStringLiteral("FS_PAR"), 'L', 1, 0},
    {QStringLiteral("SOUNDPAR"), 'C', 100, 0},
    {QStringLiteral("FS_OT"), 'L', 1, 0},
    {QStringLiteral("SOUNDOT"), 'C', 100, 0},
    {QStringLiteral("FS_NAC"), 'L', 1, 0},
    {QStringLiteral("SOUNDNAC"), 'C', 100, 0},
    {QStringLiteral("FS_UD"), 'L', 1, 0},
    {QStringLiteral("SOUNDUD"), 'C', 100, 0},
    {QStringLiteral("FS_ERR"), 'L', 1, 0},
    {QStringLiteral("SOUNDERR"), 'C', 100, 0},
    {QStringLiteral("FS_MSG"), 'L', 1, 0},
    {QStringLiteral("SOUNDMSG"), 'C', 100, 0},
    {QStringLiteral("FS_DLG"), 'L', 1, 0},
    {QStringLiteral("SOUNDDLG"), 'C', 100, 0},
    {QStringLiteral("FS_OUT"), 'L', 1, 0},
    {QStringLiteral("SOUNDOUT"), 'C', 100, 0},
    {QStringLiteral("E_MAIL"), 'C', 30, 0},
    {QStringLiteral("FLRUS"), 'L', 1, 0},
    {QStringLiteral("FLENG"), 'L', 1, 0},
    {QStringLiteral("NUMLOCKON"), 'L', 1, 0},
    {QStringLiteral("NUMLOCKOFF"), 'L', 1, 0},
    {QStringLiteral("SAVEFL"), 'L', 1, 0},
    {QStringLiteral("SAVEBASE"), 'L', 1, 0},
    {QStringLiteral("PANELNAV"), 'L', 1, 0},
    {QStringLiteral("PANELSTAT"), 'L', 1, 0},
    {QStringLiteral("PANELMARK"), 'L', 1, 0},
    {QStringLiteral("COLORBUT"), 'L', 1, 0},
    {QStringLiteral("COLORWIN"), 'N', 15, 0},
    {QStringLiteral("MSGBOLD"), 'L', 1, 0},
    {QStringLiteral("PANELVIEW"), 'N', 1, 0},
    {QStringLiteral("CORNERS"), 'L', 1, 0},
    {QStringLiteral("STOPEDIT"), 'D', 8, 0},
    {QStringLiteral("BANKNP"), 'L', 1, 0},
    {QStringLiteral("SHORTNP"), 'L', 1, 0},
};

const std::vector<StrucDbf> kMassot = {
    {QStringLiteral("ID_OT"), 'C', 3, 0},
    {QStringLiteral("ID_GR"), 'N', 3, 0},
    {QStringLiteral("NO_OT"), 'N', 5, 0},
    {QStringLiteral("NPP"), 'N', 5, 0},
    {QStringLiteral("NAMEOT"), 'C', 100, 0},
    {QStringLiteral("USLOT"), 'M', 10, 0},
    {QStringLiteral("ZAG"), 'M', 10, 0},
    {QStringLiteral("REC"), 'M', 10, 0},
    {QStringLiteral("BEFOR"), 'M', 10, 0},
    {QStringLiteral("FORMULA"), 'M', 10, 0},
    {QStringLiteral("SUM"), 'M', 10, 0},
    {QStringLiteral("PARM"), 'M', 10, 0},
    {QStringLiteral("PGM"), 'M', 10, 0},
    {QStringLiteral("COLOR_TL"), 'N', 15, 0},
    {QStringLiteral("COLOR_TT"), 'N', 15, 0},
    {QStringLiteral("COLOR_TF"), 'N', 15, 0},
    {QStringLiteral("COLOR_ML"), 'N', 15, 0},
    {QStringLiteral("COLOR_MT"), 'N', 15, 0},
    {QStringLiteral("COLOR_MF"), 'N', 15, 0},
    {QStringLiteral("COLOR_IL"), 'N', 15, 0},
    {QStringLiteral("COLOR_IT"), 'N', 15, 0},
    {QStringLiteral("COLOR_IF"), 'N', 15, 0},
    {QStringLiteral("COLOR_BORD"), 'N', 15, 0},
    {QStringLiteral("LEFT"), 'N', 3, 0},
    {QStringLiteral("RIGHT"), 'N', 3, 0},
    {QStringLiteral("TOP"), 'N', 3, 0},
    {QStringLiteral("BOTTOM"), 'N', 3, 0},
    {QStringLiteral("STRLIST"), 'N', 3, 0},
    {QStringLiteral("ORIENT"), 'N', 1, 0},
    {QStringLiteral("SRIFT"), 'C', 30, 0},
    {QStringLiteral("SIZE"), 'N', 3, 0},
    {QStringLiteral("ITOG"), 'L', 1, 0},
    {QStringLiteral("ITOG_BOLD"), 'L', 1, 0},
    {QStringLiteral("ITOG_CELLS"), 'L', 1, 0},
    {QStringLiteral("ITOG_ONLY"), 'L', 1, 0},
    {QStringLiteral("ITOG_LIST"), 'L', 1, 0},
    {QStringLiteral("ITOG_FORM"), 'L', 1, 0},
    {QStringLiteral("NUM_LIST"), 'L', 1, 0},
    {QStringLiteral("NUM_COLS"), 'L', 1, 0},
    {QStringLiteral("DAT_TIME"), 'L', 1, 0},
    {QStringLiteral("SAVE"), 'N', 1, 0},
    {QStringLiteral("DAT1"), 'D', 8, 0},
    {QStringLiteral("DAT2"), 'D', 8, 0},
    {QStringLiteral("MAIN_MENU"), 'L', 1, 0},
    {QStringLiteral("SELF_MENU"), 'L', 1, 0},
    {QStringLiteral("BOLD_MENU"), 'L', 1, 0},
    {QStringLiteral("SORT"), 'N', 2, 0},
    {QStringLiteral("DESCENT"), 'L', 1, 0},
    {QStringLiteral("FLAGD"), 'N', 3, 0},
    {QStringLiteral("TYPEOT"), 'N', 3, 0},
    {QStringLiteral("ROWDEL"), 'N', 1, 0},
    {QStringLiteral("CELLPAD"), 'N', 3, 0},
    {QStringLiteral("SRIFT_TIT"), 'C', 30, 0},
    {QStringLiteral("STYLE"), 'C', 4, 0},
    {QStringLiteral("STYLE_TIT"), 'C', 4, 0},
    {QStringLiteral("SIZE_TIT"), 'N', 3, 0},
    {QStringLiteral("SRIFT_ITOG"), 'C', 30, 0},
    {QStringLiteral("STYLE_ITOG"), 'C', 4, 0},
    {QStringLiteral("SIZE_ITOG"), 'N', 3, 0},
    {QStringLiteral("BORDERW"), 'N', 3, 0},
    {QStringLiteral("BORDERVS"), 'N', 3, 0},
    {QStringLiteral("BORDERHS"), 'N', 3, 0},
    {QStringLiteral("CELLVS"), 'N', 3, 0},
    {QStringLiteral("CELLHS"), 'N', 3, 0},
    {QStringLiteral("BORDERT"), 'N', 3, 0},
    {QStringLiteral("AUTOLIST"), 'L', 1, 0},
    {QStringLiteral("SRIFT_MENU"), 'C', 30, 0},
    {QStringLiteral("COLOR_MENU"), 'N', 15, 0},
    {QStringLiteral("FON_MENU"), 'N', 15, 0},
    {QStringLiteral("SIZE_MENU"), 'N', 3, 0},
    {QStringLiteral("STYLE_MENU"), 'C', 4, 0},
    {QStringLiteral("SHOW_DATE"), 'L', 1, 0},
    {QStringLiteral("SHOW_FILTR"), 'L', 1, 0},
    {QStringLiteral("PUT_DATE"), 'L', 1, 0},
    {QStringLiteral("ARC"), 'L', 1, 0},
    {QStringLiteral("DOPSORT"), 'C', 20, 0},
    {QStringLiteral("ITOG_PAGE"), 'C', 20, 0},
    {QStringLiteral("ITOG_REP"), 'C', 20, 0},
    {QStringLiteral("VAROT"), 'N', 1, 0},
    {QStringLiteral("LOOKTXT"), 'L', 1, 0},
    {QStringLiteral("NAMETXT"), 'C', 100, 0},
    {QStringLiteral("DOSCODIR"), 'L', 1, 0},
    {QStringLiteral("HEADFIRST"), 'L', 1, 0},
    {QStringLiteral("FOOTLAST"), 'L', 1, 0},
    {QStringLiteral("STRFIRST"), 'N', 3, 0},
    {QStringLiteral("ITOGSEP"), 'L', 1, 0},
    {QStringLiteral("SPEED"), 'L', 1, 0},
    {QStringLiteral("EDITREP"), 'L', 1, 0},
    {QStringLiteral("SHOWFILTR"), 'L', 1, 0},
    {QStringLiteral("NOWDATE"), 'L', 1, 0},
    {QStringLiteral("SHOW_ICO"), 'L', 1, 0},
    {QStringLiteral("PRIM"), 'M', 10, 0},
    {QStringLiteral("ACC"), 'C', 5, 0},
    {QStringLiteral("IDMENU"), 'N', 1, 0},
    {QStringLiteral("LINEBEFOR"), 'L', 1, 0},
    {QStringLiteral("PATH_COPY"), 'C', 100, 0},
    {QStringLiteral("MONTH"), 'L', 1, 0},
    {QStringLiteral("TYPEDAT"), 'N', 1, 0},
    {QStringLiteral("ID_SYSTEM"), 'C', 10, 0},
    {QStringLiteral("FILE"), 'C', 20, 0},
    {QStringLiteral("ACTIVE"), 'L', 1, 0},
    {QStringLiteral("FONT_MENU"), 'L', 1, 0},
    {QStringLiteral("ID"), 'C', 3, 0},
    {QStringLiteral("KEY_1"), 'N', 1, 0},
    {QStringLiteral("KEY_2"), 'N', 1, 0},
    {QStringLiteral("KEY_3"), 'N', 1, 0},
    {QStringLiteral("INFO"), 'M', 10, 0},
};

const std::vector<StrucDbf> kSprOrg = {
    {QStringLiteral("COD"), 'N', 10, 0},
    {QStringLiteral("NAME"), 'C', 200, 0},
    {QStringLiteral("NAME_SHORT"), 'C', 50, 0},
    {QStringLiteral("RS1"), 'C', 20, 0},
    {QStringLiteral("BANK1"), 'N', 5, 0},
    {QStringLiteral("RS2"), 'C', 20, 0},
    {QStringLiteral("BANK2"), 'N', 5, 0},
    {QStringLiteral("RS3"), 'C', 20, 0},
    {QStringLiteral("BANK3"), 'N', 5, 0},
    {QStringLiteral("RS4"), 'C', 20, 0},
    {QStringLiteral("BANK4"), 'N', 5, 0},
    {QStringLiteral("RS5"), 'C', 20, 0},
    {QStringLiteral("BANK5"), 'N', 5, 0},
    {QStringLiteral("INN"), 'C', 12, 0},
    {QStringLiteral("KPP"), 'C', 20, 0},
    {QStringLiteral("OKONH"), 'C', 10, 0},
    {QStringLiteral("OKPO"), 'C', 12, 0},
    {QStringLiteral("OKDP"), 'C', 20, 0},
    {QStringLiteral("OKOPF"), 'C', 20, 0},
    {QStringLiteral("OKFS"), 'C', 20, 0},
    {QStringLiteral("VID_WORK"), 'C', 70, 0},
    {QStringLiteral("FORM_SOBS"), 'C', 70, 0},
    {QStringLiteral("ADDRES"), 'C', 70, 0},
    {QStringLiteral("ADDRES_F"), 'C', 70, 0},
    {QStringLiteral("FIO_RUKOV"), 'C', 50, 0},
    {QStringLiteral("DOLJ_RUKOV"), 'C', 30, 0},
    {QStringLiteral("FIO_GLBUH"), 'C', 50, 0},
    {QStringLiteral("MYLABEL"), 'L', 1, 0},
    {QStringLiteral("NDS"), 'N', 7, 2},
    {QStringLiteral("TELEFON"), 'C', 30, 0},
    {QStringLiteral("FAX"), 'C', 30, 0},
    {QStringLiteral("OGRN"), 'C', 20, 0},
    {QStringLiteral("OKATO"), 'C', 20, 0},
    {QStringLiteral("OKVED"), 'C', 20, 0},
    {QStringLiteral("FIO_KAS"), 'C', 50, 0},
    {QStringLiteral("KASSA1"), 'C', 50, 0},
    {QStringLiteral("KASSA2"), 'C', 50, 0},
    {QStringLiteral("KASSA3"), 'C', 50, 0},
    {QStringLiteral("KASSA4"), 'C', 50, 0},
    {QStringLiteral("KASSA5"), 'C', 50, 0},
    {QStringLiteral("EMAIL"), 'C', 20, 0},
    {QStringLiteral("NALOG"), 'C', 50, 0},
    {QStringLiteral("NUM_USNO"), 'C', 12, 0},
    {QStringLiteral("DAT_USNO"), 'D', 8, 0},
    {QStringLiteral("FORM"), 'N', 1, 0},
    {QStringLiteral("FIO_IP"), 'C', 50, 0},
    {QStringLiteral("COD_IFNS"), 'C', 4, 0},
    {QStringLiteral("NAME_IFNS"), 'C', 150, 0},
    {QStringLiteral("TYPENO"), 'N', 1, 0},
};

const std::vector<StrucDbf> kSprBank = {
    {QStringLiteral("COD"), 'N', 5, 0},
    {QStringLiteral("NAME"), 'C', 200, 0},
    {QStringLiteral("KS"), 'C', 20, 0},
    {QStringLiteral("BIK"), 'C', 9, 0},
    {QStringLiteral("ADDRES"), 'C', 100, 0},
    {QStringLiteral("FIO"), 'C', 50, 0},
    {QStringLiteral("TELEFON"), 'C', 30, 0},
    {QStringLiteral("FAX"), 'C', 30, 0},
    {QStringLiteral("NAME_SHORT"), 'C', 50, 0},
    {QStringLiteral("INFO"), 'C', 4, 0},
    {QStringLiteral("INDEX"), 'C', 6, 0},
    {QStringLiteral("TNP"), 'C', 10, 0},
    {QStringLiteral("NNP"), 'C', 50, 0},
    {QStringLiteral("RKC"), 'C', 9, 0},
    {QStringLiteral("OKPO"), 'C', 8, 0},
    {QStringLiteral("OGRN"), 'C', 20, 0},
    {QStringLiteral("INN"), 'C', 12, 0},
    {QStringLiteral("KPP"), 'C', 20, 0},
    {QStringLiteral("DATREG"), 'D', 8, 0},
    {QStringLiteral("NUMLIC"), 'C', 20, 0},
    {QStringLiteral("DATLIC"), 'D', 8, 0},
    {QStringLiteral("NUMSV"), 'C', 20, 0},
    {QStringLiteral("DATSV"), 'D', 8, 0},
    // The day the bank left the Bank of Russia's BIK directory; the card
    // stays, because orders refer to it.
    {QStringLiteral("DAT_OUT"), 'D', 8, 0},
};

const std::vector<StrucDbf> kPp = {
    {QStringLiteral("NUM"), 'N', 10, 0},
    {QStringLiteral("DAT"), 'D', 8, 0},
    {QStringLiteral("SUM"), 'N', 12, 2},
    {QStringLiteral("NDS"), 'N', 10, 2},
    {QStringLiteral("ORG_PLAT"), 'N', 10, 0},
    {QStringLiteral("BANK_PLAT"), 'N', 10, 0},
    {QStringLiteral("RS_PLAT"), 'C', 20, 0},
    {QStringLiteral("NAME_POL"), 'C', 160, 0},
    {QStringLiteral("ORG_POL"), 'N', 10, 0},
    {QStringLiteral("BANK_POL"), 'N', 10, 0},
    {QStringLiteral("RS_POL"), 'C', 20, 0},
    {QStringLiteral("WHAT"), 'C', 120, 0},
    {QStringLiteral("WHAT1"), 'C', 120, 0},
    {QStringLiteral("WHAT2"), 'C', 120, 0},
    {QStringLiteral("WHAT3"), 'C', 120, 0},
    {QStringLiteral("WHAT4"), 'C', 120, 0},
    {QStringLiteral("WHAT5"), 'C', 120, 0},
    {QStringLiteral("VID_PL"), 'C', 12, 0},
    {QStringLiteral("VOP"), 'C', 8, 0},
    {QStringLiteral("NAZN"), 'C', 8, 0},
    {QStringLiteral("OCHER"), 'C', 10, 0},
    {QStringLiteral("REZPOLE"), 'C', 10, 0},
    {QStringLiteral("CODE"), 'C', 25, 0},
    {QStringLiteral("SROK_PL"), 'C', 10, 0},
    {QStringLiteral("STATUS"), 'C', 2, 0},
    {QStringLiteral("P4"), 'C', 20, 0},
    {QStringLiteral("P5"), 'C', 11, 0},
    {QStringLiteral("P6"), 'C', 2, 0},
    {QStringLiteral("P7"), 'C', 10, 0},
    {QStringLiteral("P8"), 'C', 15, 0},
    {QStringLiteral("P9"), 'C', 10, 0},
    {QStringLiteral("P10"), 'C', 2, 0},
    {QStringLiteral("FL1"), 'L', 1, 0},
    {QStringLiteral("FL2"), 'L', 1, 0},
    {QStringLiteral("FL3"), 'L', 1, 0},
    {QStringLiteral("NOSTAMP"), 'L', 1, 0},
    {QStringLiteral("NOTWO"), 'L', 1, 0},
    {QStringLiteral("INSNDS"), 'N', 2, 0},
    {QStringLiteral("OK"), 'L', 1, 0},
    {QStringLiteral("AUTHOR"), 'C', 20, 0},
    // The day the bank's statement showed the order executed.
    {QStringLiteral("DAT_EXEC"), 'D', 8, 0},
};

const std::vector<StrucDbf> kNone;

const std::map<QString, std::vector<TagDef>> &tagMap()
{
    static const std::map<QString, std::vector<TagDef>> map = {
        {QStringLiteral("PP"),
            {{QStringLiteral("pp1"), QStringLiteral("str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)")},
                {QStringLiteral("pp2"), QStringLiteral("str(ORG_PLAT,5)+dtos(DAT)")}}},
        {QStringLiteral("SPR_ORG"),
            {{QStringLiteral("org1"), QStringLiteral("str(COD,5)")},
                {QStringLiteral("org2"), QStringLiteral("upper(NAME)")},
                {QStringLiteral("org3"), QStringLiteral("RS1")}, {QStringLiteral("org4"), QStringLiteral("INN")},
                {QStringLiteral("org5"), QStringLiteral("KPP")}, {QStringLiteral("org6"), QStringLiteral("OGRN")}}},
        {QStringLiteral("SPR_BANK"),
            {{QStringLiteral("bn1"), QStringLiteral("str(COD,5)")},
                {QStringLiteral("bn2"), QStringLiteral("upper(NAME)")}, {QStringLiteral("bn3"), QStringLiteral("KS")},
                {QStringLiteral("bn4"), QStringLiteral("BIK")}}},
        {QStringLiteral("KBK"),
            {{QStringLiteral("kbk1"), QStringLiteral("KBK")},
                {QStringLiteral("kbk2"), QStringLiteral("upper(trim(NAME))")}}},
        {QStringLiteral("SPRONE"),
            {{QStringLiteral("ONE_1"), QStringLiteral("ID+str(NPP,3)")},
                {QStringLiteral("ONE_2"), QStringLiteral("ID+CODC")},
                {QStringLiteral("ONE_3"), QStringLiteral("ID+upper(NAME)")}}},
        {QStringLiteral("IDCOMP"),
            {{QStringLiteral("COMP1"), QStringLiteral("str(ID,5)")},
                {QStringLiteral("COMP2"), QStringLiteral("COMPUTER")}}},
        {QStringLiteral("STRUC"),
            {{QStringLiteral("SRC_1"), QStringLiteral("FILE_COD+str(FIELD_NUMB,6)")},
                {QStringLiteral("SRC_2"), QStringLiteral("FILE_COD+FIELD_NAME")}}},
        {QStringLiteral("SELECT"), {{QStringLiteral("Sel1"), QStringLiteral("ID+str(NPP,3)")}}},
        {QStringLiteral("MASSOT"),
            {{QStringLiteral("ot1"), QStringLiteral("str(NPP,5)")},
                {QStringLiteral("ot2"), QStringLiteral("str(NO_OT,5)")}}},
        {QStringLiteral("PS"), {{QStringLiteral("PS1"), QStringLiteral("ID1+str(ID2,5)+str(TN,6)")}}},
        {QStringLiteral("INFO"),
            {{QStringLiteral("Inf1"), QStringLiteral("ID+NUMBER+str(NPP,10)")},
                {QStringLiteral("Inf2"), QStringLiteral("ID+NUMBER+dtos(DAT)")}}},
        {QStringLiteral("PARM"), {{QStringLiteral("Parm1"), QStringLiteral("dtos(DTTAR)")}}},
    };
    return map;
}

} // namespace

const QStringList &TableCatalog::directories()
{
    static const QStringList dirs = {
        QStringLiteral("DBF"),
        QStringLiteral("WORK"),
        QStringLiteral("ARC"),
        QStringLiteral("TXT"),
        QStringLiteral("Sablon"),
        QStringLiteral("Help"),
        QStringLiteral("Ico"),
        QStringLiteral("doc"),
    };
    return dirs;
}

const QStringList &TableCatalog::createdDirectories()
{
    static const QStringList dirs = {QStringLiteral("WORK"), QStringLiteral("ARC"), QStringLiteral("TXT")};
    return dirs;
}

const QStringList &TableCatalog::tables()
{
    static const QStringList names = {
        QStringLiteral("ZSETUP"),
        QStringLiteral("MASSOT"),
        QStringLiteral("SPR_ORG"),
        QStringLiteral("SPR_BANK"),
        QStringLiteral("PP"),
        QStringLiteral("KBK"),
        QStringLiteral("SPRONE"),
        QStringLiteral("SYSFILE"),
        QStringLiteral("IDCOMP"),
        QStringLiteral("USERS"),
        QStringLiteral("STRUC"),
        QStringLiteral("SELECT"),
        QStringLiteral("FORMS"),
        QStringLiteral("PS"),
        QStringLiteral("INFO"),
    };
    return names;
}

const std::vector<StrucDbf> &TableCatalog::structure(const QString &table)
{
    const QString name = table.trimmed().toUpper();
    if (name == QLatin1String("ZSETUP"))
        return kZsetup;
    if (name == QLatin1String("MASSOT"))
        return kMassot;
    if (name == QLatin1String("SPR_ORG"))
        return kSprOrg;
    if (name == QLatin1String("SPR_BANK"))
        return kSprBank;
    if (name == QLatin1String("PP"))
        return kPp;
    return kNone;
}

bool TableCatalog::hasBuiltInStructure(const QString &table)
{
    return !structure(table).empty();
}

const std::vector<TagDef> &TableCatalog::tags(const QString &table)
{
    static const std::vector<TagDef> none;
    const auto it = tagMap().find(table.trimmed().toUpper());
    return it == tagMap().end() ? none : it->second;
}

std::vector<kv::dbf::FieldDef> TableCatalog::toFieldDefs(const std::vector<StrucDbf> &structure)
{
    std::vector<kv::dbf::FieldDef> fields;
    for (const StrucDbf &s : structure) {
        if (s.width == 0 || s.name.isEmpty())
            continue;
        fields.push_back(kv::dbf::FieldDef {s.name.toUpper().toStdString(), s.type, s.width, s.decimals, 0});
    }
    return fields;
}

} // namespace kv::storage
