/*
 * Reads and writes report definitions in MASSOT, saved parameter values in PS and attached inserts
 * in INFO, always through the injected opener, which is called with the table name, tag and handle
 * before each use. Reads first position the massot_ cursor, then copy the record under it with
 * current(). The find methods walk from the first record through locate and return the matching
 * record number, or 0 for none. Writers go to a record, set its columns and post. massot_ is
 * shared cursor state: current() and the locate predicates read it without opening it, so massot()
 * must have been called first.
 */
#include "ReportDefinitions.h"
#include "DefinitionCodec.h"
#include "MassotFields.h"
#include "ReportLook.h"

namespace kv::reports {

using kv::dbf::Table;

ReportDefinitions::ReportDefinitions(TableOpener opener)
    : open_(std::move(opener))
{
}

Table &ReportDefinitions::massot()
{
    open_(massot::kTable, massot::kTagOrder, massot_);
    return massot_;
}

// Opens MASSOT with the same tag into a handle the caller owns; this call leaves massot_ and its
// position untouched.
void ReportDefinitions::openCursor(Table &handle)
{
    open_(massot::kTable, massot::kTagOrder, handle);
}

Table &ReportDefinitions::psTable()
{
    open_(ps::kTable, ps::kTag, ps_);
    return ps_;
}

// Copies the record under massot_ without opening or moving it. Optional columns go through has():
// an absent logical reads false, an absent memo reads empty and an absent menu number reads 0. The
// identity columns are read unconditionally.
ReportDefinition ReportDefinitions::current()
{
    using namespace massot;
    const Table &t = massot_;
    const auto has = [&t](const QString &f) { return t.fieldIndex(f) >= 0; };
    const auto flag = [&](const QString &f) { return has(f) && t.logical(f); };
    const auto memo = [&](const QString &f) { return has(f) ? t.text(f) : QString(); };
    ReportDefinition d;
    d.recNo = t.recNo();
    d.kind = t.text(kIdOt).trimmed().toUpper();
    d.id = t.text(kId).trimmed();
    d.number = int(t.integer(kNoOt));
    d.npp = int(t.integer(kNpp));
    d.group = int(t.integer(kIdGr));
    d.title = t.text(kNameOt).trimmed();
    d.systemKey = t.text(kIdSystem).trimmed();
    d.active = flag(kActive);
    d.typeOt = int(t.integer(kTypeOt));
    d.file = t.text(kFile).trimmed().toUpper();
    d.conditions = memo(kUslot);
    d.templates = memo(kZag);
    d.fields = memo(kRec);
    d.sumFields = memo(kSum);
    d.parms = memo(kParm);
    d.before = memo(kBefor);
    d.formula = memo(kFormula);
    d.materials = memo(kInfo);
    d.note = has(kPrim) ? t.memoBytes(kPrim) : QByteArray();
    d.typeDat = int(t.integer(kTypeDat));
    d.dat1 = t.date(kDat1);
    d.dat2 = t.date(kDat2);
    d.nowDate = flag(kNowDate);
    d.putDate = flag(kPutDate);
    d.itogOnly = flag(kItogOnly);
    d.descent = flag(kDescent);
    d.editRep = flag(kEditRep);
    d.sort = int(t.integer(kSort));
    d.pathCopy = t.text(kPathCopy).trimmed();
    d.look = ReportLook::SetReport(t);
    d.mainMenu = flag(kMainMenu);
    const auto number = [&](const QString &f) { return has(f) ? t.integer(f) : 0; };
    d.menu.showIcon = flag(kShowIco);
    d.menu.ownFont = flag(kBoldMenu);
    d.menu.styleFlags = memo(kStyleMenu);
    d.menu.size = int(number(kSizeMenu));
    d.menu.family = memo(kSriftMenu).trimmed();
    d.menu.ownColours = flag(kFontMenu);
    d.menu.color = number(kColorMenu);
    d.menu.background = number(kFonMenu);
    return d;
}

// Record numbers count from 1. A value of 0, or one past recordCount, returns nullopt before go()
// is tried, and eof() after go() catches a position the table still cannot reach.
std::optional<ReportDefinition> ReportDefinitions::read(uint32_t recNo)
{
    Table &t = massot();
    if (recNo < 1 || recNo > t.recordCount())
        return std::nullopt;
    t.go(recNo);
    if (t.eof())
        return std::nullopt;
    return current();
}

std::vector<ReportDefinition> ReportDefinitions::list()
{
    Table &t = massot();
    std::vector<ReportDefinition> out;
    for (bool ok = t.first(); ok; ok = t.next())
        out.push_back(current());
    return out;
}

// Scans from the first record and returns the first recNo for which match() holds, leaving the
// cursor there. A result of 0 means no match, and read() never accepts 0 as a record number. match
// reads massot_, which was opened just above.
uint32_t ReportDefinitions::locate(const std::function<bool()> &match)
{
    Table &t = massot();
    for (bool ok = t.first(); ok; ok = t.next())
        if (match())
            return t.recNo();
    return 0;
}

uint32_t ReportDefinitions::FindOt(const QString &systemKey)
{
    const QString wanted = systemKey.trimmed();
    const auto keyMatches = [&] { return massot_.text(massot::kIdSystem).trimmed() == wanted; };
    // A record with the key that is also active wins. For example, if records 3 and 8 both have
    // key "X" and only 8 is active, the result is 8; if neither is active, the second scan returns
    // 3.
    const uint32_t active = locate([&] { return keyMatches() && massot_.logical(massot::kActive); });
    return active ? active : locate(keyMatches);
}

uint32_t ReportDefinitions::findNumber(int number)
{
    return locate([&] { return massot_.integer(massot::kNoOt) == number; });
}

uint32_t ReportDefinitions::findTitle(const QString &title)
{
    const QString wanted = title.trimmed();
    return locate([&] { return massot_.text(massot::kNameOt).trimmed().compare(wanted, Qt::CaseInsensitive) == 0; });
}

uint32_t ReportDefinitions::findDefaultSheet()
{
    return locate([&] { return massot_.integer(massot::kTypeOt) == 1; });
}

// ITOG_ONLY, DESCENT and both dates are always written; SORT, LOOKTXT and DOSCODIR only when the
// run set them. A recNo past the end leaves the table unchanged.
void ReportDefinitions::writeBack(uint32_t recNo, const RunChoices &c)
{
    using namespace massot;
    Table &t = massot();
    t.go(recNo);
    if (t.eof())
        return;
    t.edit();
    t.setLogical(kItogOnly, c.itogOnly);
    if (c.sort)
        t.setNumber(kSort, *c.sort);
    t.setLogical(kDescent, c.descent);
    if (c.lookTxt)
        t.setLogical(kLookTxt, *c.lookTxt);
    if (c.dosCodir)
        t.setLogical(kDosCodir, *c.dosCodir);
    t.setDate(kDat1, c.dat1);
    t.setDate(kDat2, c.dat2);
    t.post();
}

void ReportDefinitions::saveNote(uint32_t recNo, const QByteArray &note)
{
    Table &t = massot();
    t.go(recNo);
    if (t.eof())
        return;
    t.setMemoBytes(massot::kPrim, note);
    t.post();
}

void ReportDefinitions::saveText(uint32_t recNo, const QString &field, const QString &value)
{
    Table &t = massot();
    t.go(recNo);
    if (t.eof())
        return;
    t.setText(field, value);
    t.post();
}

// For example, 'R' and 42 give "R   42". A number longer than five digits is not cut, so the key
// grows past six characters.
QString ReportDefinitions::psKey(QChar origin, int number)
{
    return QString(origin) + QString::number(number).rightJustified(5, QLatin1Char(' '));
}

bool ReportDefinitions::seekPs(const QString &key)
{
    Table &t = psTable();
    if (t.seek(key))
        return true;
    // A 12-character key that is not found exactly is retried with its first six characters, the
    // part psKey builds.
    return key.size() == 12 && t.seek(key.left(6));
}

// An existing record is posted only when its text has changed. Otherwise a new record takes its
// columns from the key: character 0 goes to ID1, characters 1–5 to ID2 and 6–11 to TN, so a
// six-character key such as "R   42" gives TN 0. Unlike InitPS, there is no six-character
// fallback.
void ReportDefinitions::SavePS(const QString &key, const QString &text)
{
    Table &t = psTable();
    if (t.seek(key)) {
        if (t.text(ps::kParms) != text) {
            t.setText(ps::kParms, text);
            t.post();
        }
        return;
    }
    t.append();
    t.setText(ps::kId1, key.left(1));
    t.setNumber(ps::kId2, key.mid(1, 5).trimmed().toInt());
    t.setNumber(ps::kTn, key.mid(6, 6).trimmed().toInt());
    t.setText(ps::kParms, text);
    t.post();
}

// Returns empty both when no PS record matches the key and when the name is absent from the
// record's text.
QString ReportDefinitions::InitPS(const QString &key, const QString &name)
{
    if (!seekPs(key))
        return QString();
    return DefinitionCodec::psValue(ps_.text(ps::kParms), name);
}

QByteArray ReportDefinitions::insert(const QString &key)
{
    // Opens INFO on every call and returns an empty array when the key is not found.
    open_(inserts::kTable, inserts::kTag, info_);
    if (!info_.seek(key))
        return QByteArray();
    return info_.memoBytes(QStringLiteral("INFO"));
}

} // namespace kv::reports
