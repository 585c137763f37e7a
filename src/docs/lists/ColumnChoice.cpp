/*
 * Prepares the entries the columns window edits and turns them back into journal columns. build
 * copies the shown columns as checked entries, then adds each other field that STRUC lists for the
 * kind, and records every listed field's type letter in strucTypes_. The move functions reorder
 * entries_ in place. shownColumns reads the checked entries back, taking each type from the
 * previous columns or else from strucTypes_.
 */
#include "ColumnChoice.h"

#include "Table.h"

#include <algorithm>

namespace kv::docs {

void ColumnChoice::build(const std::vector<InfoList> &shown, kv::dbf::Table *struc, const QString &kind)
{
    // Both lists are rebuilt from scratch, so calling build again does not duplicate entries.
    entries_.clear();
    strucTypes_.clear();
    for (const InfoList &c : shown) {
        InfoGrid e;
        e.fieldName = c.fieldName;
        e.caption = c.caption;
        e.sprav = c.sprav;
        e.width = c.width;
        e.shown = true;
        e.useSprav = c.useSprav;
        e.readOnly = !c.editable;
        e.fixed = c.fixed;
        entries_.push_back(std::move(e));
    }
    // Without a structure table only the shown columns are offered, and strucTypes_ stays empty.
    if (!struc)
        return;

    const QString wanted = kind.trimmed().toUpper();
    // With tag SRC_1 the scan is narrowed to the kind's key; without it every STRUC record is read
    // and the FILE_COD test below does all the filtering.
    const bool ranged = struc->tagNames().contains(QStringLiteral("SRC_1"), Qt::CaseInsensitive);
    if (ranged) {
        struc->setOrder(QStringLiteral("SRC_1"));
        // The key is padded with spaces to FILE_COD's width, so kind ORD with a width of 8 becomes
        // ORD followed by five spaces.
        const QString key = wanted.leftJustified(struc->fieldWidth(QStringLiteral("FILE_COD")), QLatin1Char(' '));
        struc->setRange(key, key);
    }
    // Searches all of entries_, including entries added earlier in this scan, so a field listed
    // twice in STRUC is added only once.
    auto isShown = [this](const QString &name) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const InfoGrid &e) { return e.fieldName == name; });
    };
    try {
        for (bool ok = struc->first(); ok; ok = struc->next()) {
            // This test stays even when the scan is ranged, so only exact matches on the trimmed,
            // upper-cased code are taken.
            if (struc->text(QStringLiteral("FILE_COD")).trimmed().toUpper() != wanted)
                continue;
            const QString name = struc->text(QStringLiteral("FIELD_NAME")).trimmed().toUpper();
            const QString type = struc->text(QStringLiteral("FIELD_TYPE")).trimmed().toUpper();
            if (name.isEmpty())
                continue;
            // The type is recorded for shown fields too, so shownColumns can type a shown column
            // that had none; an empty type is stored as a null QChar.
            strucTypes_.emplace_back(name, type.isEmpty() ? QChar() : type.at(0));
            if (isShown(name))
                continue;
            InfoGrid e;
            e.fieldName = name;
            e.caption = struc->text(QStringLiteral("SHORT_MSG")).trimmed();
            if (e.caption.isEmpty())
                e.caption = struc->text(QStringLiteral("FIELD_MSG")).trimmed();
            e.width = int(struc->integer(QStringLiteral("TITLE_LEN")));
            entries_.push_back(std::move(e));
        }
    } catch (...) {
        if (ranged)
            struc->clearRange();
        throw;
    }
    if (ranged)
        struc->clearRange();
}

bool ColumnChoice::canMoveUp(int index) const
{
    // An entry may not rise above an unchecked one; for example, index 3 stays put when
    // entries_[2] is unchecked.
    return index > 0 && index < count() && entries_[size_t(index - 1)].shown;
}

bool ColumnChoice::canMoveDown(int index) const
{
    // Moving down has no such rule, but the last entry, index count() - 1, cannot move.
    return index >= 0 && index < count() - 1;
}

int ColumnChoice::moveUp(int index)
{
    if (!canMoveUp(index))
        return index;
    std::swap(entries_[size_t(index)], entries_[size_t(index - 1)]);
    return index - 1;
}

int ColumnChoice::moveDown(int index)
{
    if (!canMoveDown(index))
        return index;
    std::swap(entries_[size_t(index)], entries_[size_t(index + 1)]);
    return index + 1;
}

std::vector<InfoList> ColumnChoice::shownColumns(const QString &kind, const std::vector<InfoList> &previous) const
{
    std::vector<InfoList> columns;
    for (const InfoGrid &e : entries_) {
        if (!e.shown)
            continue;
        InfoList c;
        c.kind = kind;
        c.fieldName = e.fieldName;
        c.caption = e.caption;
        c.sprav = e.sprav.trimmed().toUpper();
        c.width = e.width;
        c.useSprav = e.useSprav;
        c.editable = !e.readOnly;
        c.fixed = e.fixed;
        // There is no break, so when previous holds the field twice, the last match's type and
        // list id win.
        for (const InfoList &p : previous) {
            if (p.fieldName == e.fieldName) {
                c.fieldType = p.fieldType;
                c.listId = p.listId;
            }
        }
        // STRUC's type is used only when previous gave none; a field found in neither keeps a null
        // type.
        if (c.fieldType.isNull()) {
            for (const auto &[name, type] : strucTypes_)
                if (name == e.fieldName)
                    c.fieldType = type;
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace kv::docs
