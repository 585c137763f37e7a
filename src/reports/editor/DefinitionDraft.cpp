/*
 * Turns one definition record into an editable copy and back again. load() reads every column
 * except the note and the materials into stored_ and current_, using upper-case names. It then
 * decodes the field, sum, parameter, template and condition lists and keeps a second copy of each.
 * Editing goes through set(), setColour() and the public lists. changed() and save() compare each
 * part with its stored copy, and save() writes only the parts that differ or were damaged when
 * read. load() must come first, because set() ignores any name that load() did not store.
 */
#include "DefinitionDraft.h"

#include "DefinitionError.h"
#include "MassotFields.h"
#include "Table.h"

namespace kv::reports {

using namespace massot;

namespace {

// The field list read field by field: a field whose attributes cannot be
// read is left out and named in the warnings; the others stay.
std::vector<InfoColumn> readFields(const QString &text, const QString &list, QStringList &warnings, bool &damaged)
{
    // The whole list is tried at once first. The chunk-by-chunk reading below runs only when the
    // codec throws, so a readable list comes back exactly as decoded.
    try {
        FieldList all = DefinitionCodec::loadFields(text);
        // An unclosed block still yields the fields decoded so far, but the list is marked damaged
        // so that save() writes it again.
        if (!all.unclosedBlock.isEmpty()) {
            warnings << QStringLiteral("%1: не закрыт блок поля \"%2\"").arg(list, all.unclosedBlock);
            damaged = true;
        }
        return std::move(all.fields);
    } catch (const DefinitionError &) {
        damaged = true;
    }
    // Cut the text before every line that starts a field outside a block.
    QStringList chunks;
    QString chunk;
    // Inside a formula or condition block, a NAME= line belongs to that block's text and does not
    // start a new field.
    bool inFormula = false, inCondition = false;
    for (const QString &line : DefinitionCodec::splitLines(text)) {
        const QString upper = line.toUpper();
        // The empty check keeps the first NAME= line from pushing an empty chunk. For the lines
        // "NAME=A", "LEN=5", "NAME=B", the chunks are the first two lines and then the third, each
        // line ending in CR LF.
        if (!inFormula && !inCondition && upper.startsWith(QLatin1String("NAME=")) && !chunk.isEmpty()) {
            chunks << chunk;
            chunk.clear();
        }
        chunk += line + QStringLiteral("\r\n");
        if (upper == QLatin1String("<ENDCONDISION>") || upper == QLatin1String("<\\CONDISION>"))
            inCondition = false;
        else if (upper == QLatin1String("<ENDFORMULA>") || upper == QLatin1String("<\\FORMULA>"))
            inFormula = false;
        else if (!inFormula && !inCondition && upper == QLatin1String("<CONDISION>"))
            inCondition = true;
        if (upper == QLatin1String("<FORMULA>"))
            inFormula = true;
    }
    // The text after the last cut is added here; an empty text still gives one empty chunk.
    chunks << chunk;
    std::vector<InfoColumn> out;
    int position = 0;
    // position counts the fields read so far plus the chunks that failed, so a warning names the
    // field's place in the list.
    for (const QString &c : chunks) {
        try {
            for (InfoColumn &f : DefinitionCodec::loadFields(c).fields) {
                out.push_back(std::move(f));
                ++position;
            }
        } catch (const DefinitionError &e) {
            // A chunk that throws counts as one field and is dropped: after two good fields, a bad
            // chunk is reported as "поле 3".
            ++position;
            warnings << QStringLiteral("%1, поле %2: %3").arg(list).arg(position).arg(e.message());
        }
    }
    return out;
}

// Each non-blank line becomes its own parameter. Blank lines are skipped without being counted, so
// a warning's line number counts only non-blank lines. A line the codec rejects is dropped and the
// rest stay.
std::vector<InfoParm> readParms(const QString &text, QStringList &warnings, bool &damaged)
{
    std::vector<InfoParm> out;
    int position = 0;
    for (const QString &line : DefinitionCodec::splitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        ++position;
        InfoParm p;
        try {
            DefinitionCodec::applyLine(line, p);
            out.push_back(p);
        } catch (const DefinitionError &e) {
            damaged = true;
            warnings << QStringLiteral("Параметры, строка %1: %2").arg(position).arg(e.message());
        }
    }
    return out;
}

// All lines are applied to one mask in order; a rejected line is reported and skipped, and later
// lines still apply.
InfoMask readMask(const QString &text, bool rasRule, QStringList &warnings, bool &damaged)
{
    InfoMask mask;
    for (const QString &line : DefinitionCodec::splitLines(text)) {
        try {
            DefinitionCodec::applyLine(line, mask);
        } catch (const DefinitionError &e) {
            damaged = true;
            warnings << QStringLiteral("Шаблоны: %1").arg(e.message());
        }
    }
    // For the RAS kind, a template stored only as the title is moved into heading and title is
    // left empty. If a heading is already present, both stay as read.
    if (rasRule && mask.heading.isEmpty()) {
        mask.heading = mask.title;
        mask.title.clear();
    }
    return mask;
}

const QString kGroupsBodyHeading[] = {kColorML, kColorMF, kColorMT, kColorTL, kColorTF, kColorTT, kColorBord};
const QString kGroupTotals[] = {kColorIL, kColorIT, kColorIF};

} // namespace

// The assignment first resets every member, so warnings and damage flags from an earlier load are
// gone. Column names are stored upper-cased, which is why value() and set() upper-case their
// argument.
void DefinitionDraft::load(const kv::dbf::Table &t)
{
    *this = DefinitionDraft();
    recNo_ = t.recNo();
    for (int i = 0; i < t.fieldCount(); ++i) {
        const QString name = t.fieldName(i).toUpper();
        if (name == kPrim || name == kInfo)
            continue; // the note and the materials have their own windows
        stored_.insert(name, t.value(i));
    }
    // current_ starts equal to stored_, so its keys never differ from stored_'s keys and save()
    // compares value by value.
    current_ = stored_;
    fields = readFields(value(kRec).toString(), QStringLiteral("Реквизиты"), warnings_, fieldsDamaged_);
    sums = readFields(value(kSum).toString(), QStringLiteral("Суммирование"), warnings_, sumsDamaged_);
    parms = readParms(value(kParm).toString(), warnings_, parmsDamaged_);
    mask = readMask(value(kZag).toString(), kind() == QLatin1String("RAS"), warnings_, maskDamaged_);
    conditions = DefinitionCodec::loadConditions(value(kUslot).toString(), false);
    // changed() and save() compare against these copies. They hold the lists as decoded, so a
    // damaged list's copy already lacks the lost parts.
    storedFields_ = fields;
    storedSums_ = sums;
    storedParms_ = parms;
    storedMask_ = mask;
    storedConditions_ = conditions;
}

QString DefinitionDraft::kind() const
{
    return text(kIdOt).toUpper();
}

bool DefinitionDraft::isReport() const
{
    return text(kId).compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0;
}

QVariant DefinitionDraft::value(const QString &field) const
{
    return current_.value(field.toUpper());
}

// Only columns read by load() can be set; an unknown name is ignored, so the record's set of
// columns cannot grow.
void DefinitionDraft::set(const QString &field, const QVariant &v)
{
    const QString name = field.toUpper();
    if (!stored_.contains(name))
        return;
    current_[name] = v;
}

// Returns the whole colour group that contains the field, checking the totals group first. Returns
// an empty list when the field is in neither group.
QStringList DefinitionDraft::colourGroup(const QString &field)
{
    const QString name = field.toUpper();
    QStringList group;
    for (const QString &f : kGroupTotals)
        group << f;
    if (group.contains(name))
        return group;
    group.clear();
    for (const QString &f : kGroupsBodyHeading)
        group << f;
    return group.contains(name) ? group : QStringList();
}

// The group counts as empty when its stored values sum to zero.
bool DefinitionDraft::groupIsEmpty(const QStringList &group) const
{
    qint64 total = 0;
    for (const QString &f : group)
        total += number(f);
    return total == 0;
}

// A colour outside any group, or in a group with some nonzero value, reads as stored.
qint64 DefinitionDraft::colour(const QString &field) const
{
    const QString name = field.toUpper();
    const QStringList group = colourGroup(name);
    if (group.isEmpty() || !groupIsEmpty(group))
        return number(name);
    // In an all-zero group, kColorMT, kColorTT and kColorIT read 0, kColorMF, kColorTF and
    // kColorIF read 0xFFFFFF, and every other member reads 0xC0C0C0.
    if (name == kColorMT || name == kColorTT || name == kColorIT)
        return 0;
    if (name == kColorMF || name == kColorTF || name == kColorIF)
        return 0xFFFFFF;
    return 0xC0C0C0;
}

void DefinitionDraft::setColour(const QString &field, qint64 rgb)
{
    const QStringList group = colourGroup(field);
    if (!group.isEmpty() && groupIsEmpty(group))
        for (const QString &f : group)
            set(f, double(colour(f)));
    set(field, double(rgb));
}

// Sizes are stored as numbers. A 0, or a missing column (which reads as 0), gives 8; a stored 10
// stays 10.
int DefinitionDraft::fontSize(const QString &field) const
{
    const int size = int(number(field));
    return size == 0 ? 8 : size;
}

// A damaged list makes the draft count as changed even when nobody touched it, so save() writes
// that list again as shown. Conditions have no damage flag and are compared by record and
// subRecord only.
bool DefinitionDraft::changed() const
{
    return current_ != stored_ || parms != storedParms_ || fields != storedFields_ || sums != storedSums_
        || mask != storedMask_ || conditions.record != storedConditions_.record
        || conditions.subRecord != storedConditions_.subRecord || parmsDamaged_ || fieldsDamaged_ || sumsDamaged_
        || maskDamaged_;
}

// Opens one edit of the current record, writes into it, and posts once at the end.
void DefinitionDraft::save(kv::dbf::Table &t, const QString &programDir) const
{
    t.edit();
    // Only scalar columns whose value differs from what was read are written; untouched columns
    // keep their stored bytes.
    for (auto it = current_.cbegin(); it != current_.cend(); ++it)
        if (it.value() != stored_.value(it.key()))
            t.setValue(it.key(), it.value());
    // Each list is encoded again only when it differs from its stored copy or was damaged on
    // reading; otherwise its stored text is left as it is.
    if (parms != storedParms_ || parmsDamaged_)
        t.setText(kParm, DefinitionCodec::saveParms(parms));
    if (fields != storedFields_ || fieldsDamaged_)
        t.setText(kRec, DefinitionCodec::saveFields(fields));
    if (sums != storedSums_ || sumsDamaged_)
        t.setText(kSum, DefinitionCodec::saveFields(sums));
    if (mask != storedMask_ || maskDamaged_)
        t.setText(kZag, DefinitionCodec::saveMask(mask, programDir));
    if (conditions.record != storedConditions_.record || conditions.subRecord != storedConditions_.subRecord)
        t.setText(kUslot, DefinitionCodec::saveConditions(conditions.record, conditions.subRecord));
    t.post();
}

} // namespace kv::reports
