/*
 * Converts report definition texts to and from their structures: field lists with formula and
 * condition blocks, parameter lists, mask file references, selection conditions, attached
 * materials and parameter value texts. Loading splits a text into lines, reads each attribute line
 * with ParseAttrLine and applies the names it knows through one setter table per structure. Saving
 * builds each line with AttrLineWriter and ends every line with CR LF. Attribute names are
 * compared upper-cased, while values keep their case.
 */
#include "DefinitionCodec.h"
#include "AttrLine.h"
#include "DefinitionError.h"

#include <QHash>
#include <functional>

namespace kv::reports {

namespace {

// The line end written by joinLines, also placed before each line of a loaded formula or
// condition.
const QString kCrLf = QStringLiteral("\r\n");

// Attribute setters by upper-case name; unknown names are ignored.
template <class T> using Setters = QHash<QString, std::function<void(T &, const AttrPair &)>>;

// A non-integer value throws DefinitionError from AttrInteger, which ends the whole load.
template <class T> auto intAttr(int T::*member)
{
    return [member](T &t, const AttrPair &p) { t.*member = AttrInteger(p); };
}

// The value is stored as ParseAttrLine left it, without trimming.
template <class T> auto textAttr(QString T::*member)
{
    return [member](T &t, const AttrPair &p) { t.*member = p.value; };
}

// Keys are upper case because ParseAttrLine upper-cases names; ALIGN and ALIGH both set align. The
// table is built once, on first use.
const Setters<InfoColumn> &fieldSetters()
{
    static const Setters<InfoColumn> s = {
        {QStringLiteral("NAME"), textAttr(&InfoColumn::name)},
        {QStringLiteral("TYPE"), textAttr(&InfoColumn::type)},
        {QStringLiteral("GROUP"), textAttr(&InfoColumn::group)},
        {QStringLiteral("LEN"), intAttr(&InfoColumn::len)},
        {QStringLiteral("DEC"), intAttr(&InfoColumn::dec)},
        {QStringLiteral("FORMAT"), intAttr(&InfoColumn::format)},
        {QStringLiteral("SORT"), intAttr(&InfoColumn::sort)},
        {QStringLiteral("SUM"), intAttr(&InfoColumn::sum)},
        {QStringLiteral("SUMPAGE"), intAttr(&InfoColumn::sumPage)},
        {QStringLiteral("SUMREPORT"), intAttr(&InfoColumn::sumReport)},
        {QStringLiteral("KEYGROUP"), intAttr(&InfoColumn::keyGroup)},
        {QStringLiteral("KEYITOG"), intAttr(&InfoColumn::keyItog)},
        {QStringLiteral("ALIGN"), intAttr(&InfoColumn::align)},
        {QStringLiteral("ALIGH"), intAttr(&InfoColumn::align)},
        {QStringLiteral("VALIGN"), intAttr(&InfoColumn::valign)},
        {QStringLiteral("NUMBERTABLE"), intAttr(&InfoColumn::numberTable)},
        {QStringLiteral("COUNTIN"), intAttr(&InfoColumn::countIn)},
        {QStringLiteral("OBJECT"), intAttr(&InfoColumn::object)},
        {QStringLiteral("NUMBER"), intAttr(&InfoColumn::number)},
        {QStringLiteral("CUTNAME"), intAttr(&InfoColumn::cutName)},
        {QStringLiteral("RESULT"), intAttr(&InfoColumn::result)},
        {QStringLiteral("LENNAME"), intAttr(&InfoColumn::lenName)},
        {QStringLiteral("LENSUM"), intAttr(&InfoColumn::lenSum)},
        {QStringLiteral("LENVOP"), intAttr(&InfoColumn::lenVop)},
        {QStringLiteral("SIZE"), intAttr(&InfoColumn::size)},
        {QStringLiteral("EXCELLIST"), intAttr(&InfoColumn::excelList)},
        {QStringLiteral("EXCELCELL"), textAttr(&InfoColumn::excelCell)},
        {QStringLiteral("FONTNAME"), textAttr(&InfoColumn::fontName)},
    };
    return s;
}

const Setters<InfoParm> &parmSetters()
{
    static const Setters<InfoParm> s = {
        {QStringLiteral("MSG"), textAttr(&InfoParm::msg)},
        {QStringLiteral("NAME"), textAttr(&InfoParm::name)},
        {QStringLiteral("TYPE"), textAttr(&InfoParm::type)},
        {QStringLiteral("LEN"), intAttr(&InfoParm::len)},
        {QStringLiteral("DEC"), intAttr(&InfoParm::dec)},
        {QStringLiteral("INIT"), textAttr(&InfoParm::init)},
        {QStringLiteral("LIST"), textAttr(&InfoParm::list)},
    };
    return s;
}

const Setters<InfoMask> &maskSetters()
{
    static const Setters<InfoMask> s = {
        {QStringLiteral("MASKMAIN"), textAttr(&InfoMask::main)},
        {QStringLiteral("MASKTITLE"), textAttr(&InfoMask::title)},
        {QStringLiteral("MASKHEADING"), textAttr(&InfoMask::heading)},
        {QStringLiteral("MASKFOOTER"), textAttr(&InfoMask::footer)},
        {QStringLiteral("MASKSUMSHEET"), textAttr(&InfoMask::sumSheet)},
        {QStringLiteral("MASKHELP"), textAttr(&InfoMask::help)},
        {QStringLiteral("MASKICO"), textAttr(&InfoMask::ico)},
    };
    return s;
}

// Pairs apply in line order, so a repeated name keeps its last value, and names missing from the
// table are skipped. Returns whether a ";" was seen.
template <class T> bool apply(const QString &line, T &target, const Setters<T> &setters)
{
    const ParsedAttrLine parsed = ParseAttrLine(line);
    for (const AttrPair &p : parsed.pairs) {
        const auto it = setters.constFind(p.name);
        if (it != setters.constEnd())
            it.value()(target, p);
    }
    return parsed.complete;
}

// The value of one attribute in a line read by the attribute rules, trimmed.
QString attrValue(const ParsedAttrLine &parsed, const QString &upperName)
{
    for (const AttrPair &p : parsed.pairs)
        if (p.name == upperName)
            return p.value.trimmed();
    return QString();
}

} // namespace

// CR, LF and the pair CR LF each end one line: a, CR LF, b, LF, LF, c gives the lines a, b, "" and
// c. A final break adds no empty line, so "a" followed by LF gives just a.
QStringList DefinitionCodec::splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// Every line, the last included, is followed by CR LF, so splitLines gives back the same list for
// lines that hold no line breaks, even when the last line is empty.
QString DefinitionCodec::joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + kCrLf;
    return out;
}

// Drops every character with a code up to 0x20 at both ends, control characters such as CR and LF
// among them.
QString DefinitionCodec::trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= ' ')
        ++from;
    while (to > from && text[to - 1].unicode() <= ' ')
        --to;
    return text.mid(from, to - from);
}

bool DefinitionCodec::applyLine(const QString &line, InfoColumn &field)
{
    // Resetting first stops attributes that a line leaves out from carrying over from the
    // structure's previous contents.
    field = InfoColumn();
    return apply(line, field, fieldSetters());
}

bool DefinitionCodec::applyLine(const QString &line, InfoParm &parm)
{
    parm = InfoParm();
    return apply(line, parm, parmSetters());
}

bool DefinitionCodec::applyLine(const QString &line, InfoMask &mask)
{
    // A mask is not reset: loadMask applies all its lines to one mask, and each line adds or
    // overwrites attributes.
    return apply(line, mask, maskSetters());
}

// Reads the field list line by line with two block flags. A line starting with NAME= outside a
// block begins a new field. Lines inside a formula or condition block are appended to the last
// field, each after CR LF, so a loaded formula starts with CR LF; block lines before any field are
// dropped. Tags must match a whole line, in any letter case.
FieldList DefinitionCodec::loadFields(const QString &text)
{
    FieldList out;
    bool inFormula = false, inCondition = false;
    for (const QString &line : splitLines(text)) {
        const QString upper = line.toUpper();
        InfoColumn *current = out.fields.empty() ? nullptr : &out.fields.back();
        // Closing tags are tested before the block flags, so they end a block rather than becoming
        // part of its text.
        if (upper == QLatin1String("<ENDCONDISION>") || upper == QLatin1String("<\\CONDISION>")) {
            inCondition = false;
        } else if (upper == QLatin1String("<ENDFORMULA>") || upper == QLatin1String("<\\FORMULA>")) {
            inFormula = false;
        } else if (inFormula) {
            if (current)
                current->formula += kCrLf + line;
        } else if (inCondition) {
            if (current)
                current->condition += kCrLf + line;
        } else if (upper.startsWith(QLatin1String("NAME="))) {
            out.fields.emplace_back();
            applyLine(line, out.fields.back());
        } else if (upper == QLatin1String("<CONDISION>")) {
            inCondition = true;
        }
        // Tested after the chain: outside a block the opening tag matches no branch, and only here
        // does it turn the formula flag on.
        if (upper == QLatin1String("<FORMULA>"))
            inFormula = true;
    }
    // unclosedBlock is set, to the last field's name, only when the text ends inside a block.
    if ((inFormula || inCondition) && !out.fields.empty())
        out.unclosedBlock = out.fields.back().name;
    return out;
}

// Writes each field as one attribute line followed by a formula block and an empty line, e.g.
// Name="Sum", Type="N", Len="10", Sum=1; then <Formula>, the formula and <\Formula>. Name, Type
// and Len are always written.
QString DefinitionCodec::saveFields(const std::vector<InfoColumn> &fields)
{
    QStringList lines;
    for (const InfoColumn &f : fields) {
        AttrLineWriter w;
        w.quoted(QStringLiteral("Name"), f.name);
        w.quoted(QStringLiteral("Type"), f.type);
        w.quoted(QStringLiteral("Len"), QString::number(f.len));
        if (f.dec != 0)
            w.quoted(QStringLiteral("Dec"), QString::number(f.dec));
        if (!f.group.isEmpty())
            w.quoted(QStringLiteral("Group"), f.group);
        // These are written whenever they are non-zero, negative values included.
        const std::pair<const char *, int> nonZero[] = {{"Format", f.format}, {"Sort", f.sort}, {"Sum", f.sum},
            {"SumPage", f.sumPage}, {"SumReport", f.sumReport}, {"KeyGroup", f.keyGroup}, {"KeyItog", f.keyItog}};
        for (const auto &[name, v] : nonZero)
            if (v != 0)
                w.plain(QLatin1String(name), v);
        // These are written only when they are above zero.
        const std::pair<const char *, int> positive[] = {{"Align", f.align}, {"VAlign", f.valign},
            {"NumberTable", f.numberTable}, {"CountIn", f.countIn}, {"Object", f.object}, {"Number", f.number},
            {"CutName", f.cutName}, {"Result", f.result}, {"LenName", f.lenName}, {"LenSum", f.lenSum},
            {"LenVop", f.lenVop}, {"Size", f.size}, {"EXCELLIST", f.excelList}};
        for (const auto &[name, v] : positive)
            if (v > 0)
                w.plain(QLatin1String(name), v);
        if (!f.excelCell.isEmpty())
            w.quoted(QStringLiteral("EXCELCELL"), f.excelCell);
        if (!f.fontName.isEmpty())
            w.plain(QStringLiteral("FontName"), f.fontName);
        // trimBlanks removes the CR LF that loading puts before the first formula line, so loading
        // and saving again does not make the formula grow.
        lines << w.line() << QStringLiteral("<Formula>") << trimBlanks(f.formula) << QStringLiteral("<\\Formula>")
              << QString();
    }
    return joinLines(lines);
}

// Each non-blank line becomes one parameter, even when it names no known attribute.
std::vector<InfoParm> DefinitionCodec::loadParms(const QString &text)
{
    std::vector<InfoParm> out;
    for (const QString &line : splitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        out.emplace_back();
        applyLine(line, out.back());
    }
    return out;
}

// Attributes are written in the order Name, Msg, Type, Len, Dec, List, Init, all quoted; Msg, Dec,
// List and Init appear only when set.
QString DefinitionCodec::saveParms(const std::vector<InfoParm> &parms)
{
    QStringList lines;
    for (const InfoParm &p : parms) {
        AttrLineWriter w;
        w.quoted(QStringLiteral("Name"), p.name);
        if (!p.msg.isEmpty())
            w.quoted(QStringLiteral("Msg"), p.msg);
        w.quoted(QStringLiteral("Type"), p.type);
        w.quoted(QStringLiteral("Len"), QString::number(p.len));
        if (p.dec != 0)
            w.quoted(QStringLiteral("Dec"), QString::number(p.dec));
        if (!p.list.isEmpty())
            w.quoted(QStringLiteral("List"), p.list);
        if (!p.init.isEmpty())
            w.quoted(QStringLiteral("Init"), p.init);
        lines << w.line();
    }
    return joinLines(lines);
}

InfoMask DefinitionCodec::loadMask(const QString &text, bool rasRule)
{
    InfoMask mask;
    for (const QString &line : splitLines(text))
        applyLine(line, mask);
    // With rasRule, a mask without a heading moves its title into the heading and leaves the title
    // empty.
    if (rasRule && mask.heading.isEmpty()) {
        mask.heading = mask.title;
        mask.title.clear();
    }
    return mask;
}

QString DefinitionCodec::saveMask(const InfoMask &mask, const QString &programDir)
{
    const auto relative = [&programDir](const QString &path) {
        if (!programDir.isEmpty() && path.startsWith(programDir, Qt::CaseInsensitive))
            return path.mid(programDir.size(), 100);
        return path;
    };
    AttrLineWriter w;
    const auto put = [&w](const char *name, const QString &value) {
        if (!value.isEmpty())
            w.quoted(QLatin1String(name), value);
    };
    put("MaskTitle", mask.title);
    put("MaskMain", relative(mask.main));
    put("MaskFooter", relative(mask.footer));
    put("MaskHeading", relative(mask.heading));
    put("MaskSumSheet", relative(mask.sumSheet));
    put("MaskHelp", relative(mask.help));
    put("MaskIco", relative(mask.ico));
    // A mask with no values gives an empty text rather than a lone ";".
    return w.isEmpty() ? QString() : w.line();
}

// Lines between <CondisionInfo> and <\Condision> or <EndCondision> form the sub-record conditions
// and all other lines the record conditions; tags must match whole lines, in any case, and blank
// lines are dropped.
SelectionConditions DefinitionCodec::loadConditions(const QString &text, bool joined)
{
    QStringList record, sub;
    bool inSub = false;
    for (const QString &line : splitLines(text)) {
        const QString upper = line.toUpper();
        if (upper == QLatin1String("<CONDISIONINFO>")) {
            inSub = true;
            continue;
        }
        if (inSub && (upper == QLatin1String("<\\CONDISION>") || upper == QLatin1String("<ENDCONDISION>"))) {
            inSub = false;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        (inSub ? sub : record) << line;
    }
    // When joined, each line becomes a bracketed term, so the lines A=1 and B>2 give (A=1) and
    // (B>2); otherwise the lines are rejoined by CR LF with none after the last. No lines give an
    // empty text.
    const auto build = [joined](const QStringList &lines) {
        if (!joined)
            return lines.join(kCrLf);
        QStringList wrapped;
        for (const QString &l : lines)
            wrapped << QLatin1Char('(') + l + QLatin1Char(')');
        return wrapped.join(QStringLiteral(" and "));
    };
    return {build(record), build(sub)};
}

QString DefinitionCodec::saveConditions(const QString &record, const QString &subRecord)
{
    QStringList lines = splitLines(record);
    // The sub-record block is written only when it holds some non-blank text.
    if (!subRecord.trimmed().isEmpty())
        lines << QStringLiteral("<CondisionInfo>") << splitLines(subRecord) << QStringLiteral("<\\Condision>");
    return joinLines(lines);
}

std::vector<AttachedMaterial> DefinitionCodec::loadMaterials(const QString &text)
{
    std::vector<AttachedMaterial> out;
    for (const QString &line : splitLines(text)) {
        const ParsedAttrLine parsed = ParseAttrLine(line);
        const QString name = attrValue(parsed, QStringLiteral("NAME"));
        const QString path = attrValue(parsed, QStringLiteral("PATH"));
        // Lines with neither a Name nor a Path value, blank lines included, are skipped.
        if (!name.isEmpty() || !path.isEmpty())
            out.push_back({name, path});
    }
    return out;
}

QString DefinitionCodec::saveMaterials(const std::vector<AttachedMaterial> &materials)
{
    QStringList lines;
    for (const AttachedMaterial &m : materials) {
        AttrLineWriter w;
        w.quoted(QStringLiteral("Name"), m.name);
        w.quoted(QStringLiteral("Path"), m.path);
        lines << w.line();
    }
    return joinLines(lines);
}

// Lists the names of the fields with sort 1, then adds one combined choice for each piece of
// dopSort: the piece's comma-separated numbers pick existing choices by 1-based position, and the
// picked names are joined by ";". Fields A and B with dopSort 2,1; give A, B and B;A.
QStringList DefinitionCodec::sortChoices(const std::vector<InfoColumn> &fields, const QString &dopSort)
{
    QStringList choices;
    for (const InfoColumn &f : fields)
        if (f.sort == 1)
            choices << f.name;
    const QStringList entries = dopSort.split(QLatin1Char(';'));
    // Only pieces a ";" ends are choices.
    for (int e = 0; e + 1 < entries.size(); ++e) {
        QStringList picked;
        // Recounted for each piece, so a later piece may pick a combination an earlier piece
        // added; numbers out of range and non-numbers are skipped, and a piece that picks nothing
        // adds nothing.
        const int available = int(choices.size());
        for (const QString &pos : entries[e].split(QLatin1Char(','))) {
            bool ok = false;
            const int n = pos.trimmed().toInt(&ok);
            if (ok && n >= 1 && n <= available)
                picked << choices[n - 1];
        }
        if (!picked.isEmpty())
            choices << picked.join(QLatin1Char(';'));
    }
    return choices;
}

// Maps the Cyrillic С, Н and Д to the Latin C, N and D after trimming and upper-casing, so " н "
// gives N; any other text comes back trimmed and upper-cased.
QString DefinitionCodec::parmType(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    if (t == QStringLiteral("С"))
        return QStringLiteral("C");
    if (t == QStringLiteral("Н"))
        return QStringLiteral("N");
    if (t == QStringLiteral("Д"))
        return QStringLiteral("D");
    return t;
}

// Gives four digits in the order bold, italic, underline, strike-out: bold and underline give
// 1010.
QString DefinitionCodec::RetStyle(bool bold, bool italic, bool underline, bool strikeOut)
{
    QString s;
    for (const bool b : {bold, italic, underline, strikeOut})
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Writes one line per parameter, with the name unquoted and the initial value quoted, as in
// Name=Sum,Value="10";.
QString DefinitionCodec::psText(const std::vector<InfoParm> &parms)
{
    QStringList lines;
    for (const InfoParm &p : parms)
        lines << QStringLiteral("Name=") + p.name + QStringLiteral(",Value=\"") + p.init + QStringLiteral("\";");
    return joinLines(lines);
}

// Returns the trimmed Value of the first line whose trimmed Name value equals the trimmed name,
// letter case counting; if no line matches, the result is an empty text.
QString DefinitionCodec::psValue(const QString &text, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const QString &line : splitLines(text)) {
        const ParsedAttrLine parsed = ParseAttrLine(line);
        if (attrValue(parsed, QStringLiteral("NAME")) == wanted)
            return attrValue(parsed, QStringLiteral("VALUE"));
    }
    return QString();
}

} // namespace kv::reports
