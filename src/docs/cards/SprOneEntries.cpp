/*
 * Keeps a SPRONE cursor of its own on one list. Every order change reapplies the range on the
 * padded list key, so the cursor shows only that list's entries. nextNumber and findCode switch to
 * another order for a lookup, then restore the saved order, range and current record, so callers
 * keep their position. store and remove write through the same cursor. The grid model also moves
 * this cursor when it reads a row.
 */
#include "SprOneEntries.h"

#include "ReferenceKeys.h"
#include "ReferenceService.h"
#include "SeekSettings.h"
#include "TDMform.h"

namespace kv::docs {

namespace {

using kv::storage::SeekSettings;

// NPP holds the number of a numbered entry, CODC the code of a coded one.
const QString kNpp = QStringLiteral("NPP");
const QString kCodc = QStringLiteral("CODC");

} // namespace

SprOneEntries::SprOneEntries(kv::storage::TDMform &dm, const SprOneSection &section)
    : section_(section)
    , order_(section.codeTag())
{
    dm.reference().openCursor(table_, order_);
    applyRange();
    table_.first();
}

void SprOneEntries::applyRange()
{
    // Both ends are the same padded list key, so on tags whose keys begin with it only the list's
    // entries stay visible.
    const QString key = SprOneListKey(section_.listKey);
    table_.setRange(key, key);
}

void SprOneEntries::setOrder(const QString &tag)
{
    // eof stands for no current record; 0 then makes the cursor go to the first entry under the
    // new order.
    const uint32_t current = table_.eof() ? 0 : table_.recNo();
    table_.setOrder(tag);
    order_ = tag;
    applyRange();
    if (current)
        table_.go(current);
    else
        table_.first();
}

QString SprOneEntries::codeText() const
{
    if (table_.eof())
        return QString();
    if (section_.numbered()) {
        return QString::number(table_.integer(kNpp));
    }
    return table_.text(kCodc);
}

int SprOneEntries::nextNumber()
{
    const uint32_t current = table_.eof() ? 0 : table_.recNo();
    const QString saved = order_;
    table_.setOrder(QStringLiteral("ONE_1"));
    applyRange();
    // On ONE_1 within the range the last entry has the highest number, e.g. numbers 1, 2 and 5
    // give 6.
    const int next = table_.last() ? int(table_.integer(kNpp)) + 1 : 1;
    table_.setOrder(saved);
    applyRange();
    if (current)
        table_.go(current);
    return next;
}

uint32_t SprOneEntries::findCode(const QString &code, uint32_t except)
{
    const uint32_t current = table_.eof() ? 0 : table_.recNo();
    const QString saved = order_;
    table_.setOrder(section_.codeTag());
    applyRange();
    // A numbered code is compared as an integer, so " 07" and "7" find the same entry.
    const QString key = section_.numbered() ? SprOneNumberKey(section_.listKey, code.trimmed().toInt())
                                            : SprOneCodeKey(section_.listKey, code);
    uint32_t found = 0;
    {
        // The settings object lives only for the seek loop; its scope ends before the order is
        // restored.
        const SeekSettings exactSeek = SeekSettings::exactSeek();
        for (bool ok = table_.seek(key); ok && !table_.eof(); ok = table_.next()) {
            const bool sameCode = section_.numbered() ? table_.integer(kNpp) == code.trimmed().toInt()
                                                      : table_.text(kCodc) == code.trimmed();
            // Entries are in code order, so the first different code ends the search; an entry
            // equal to `except` is passed over for the next one with the same code.
            if (!sameCode)
                break;
            if (table_.recNo() != except) {
                found = table_.recNo();
                break;
            }
        }
    }
    table_.setOrder(saved);
    applyRange();
    if (current)
        table_.go(current);
    return found;
}

uint32_t SprOneEntries::store(uint32_t recNo, const QString &code, const QString &name)
{
    try {
        if (recNo == 0) {
            table_.append();
            // Only a new entry gets the list key; a changed one keeps its ID.
            table_.setText(QStringLiteral("ID"), section_.listKey);
        } else {
            table_.go(recNo);
            table_.edit();
        }
        if (section_.numbered())
            table_.setNumber(kNpp, code.trimmed().toInt());
        else
            table_.setText(kCodc, code);
        table_.setText(QStringLiteral("NAME"), name);
        table_.post();
    } catch (...) {
        // The pending record is cancelled, then the exception goes on to the caller.
        table_.cancel();
        throw;
    }
    return table_.recNo();
}

void SprOneEntries::remove(uint32_t recNo)
{
    table_.go(recNo);
    table_.deleteRecord();
    // The cursor moves to the first entry, since the removed one is no place to stand.
    table_.first();
}

uint32_t SprOneEntries::search(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return 0;
    const SeekSettings soft = SeekSettings::softSeek();
    table_.seek(SprOneSearchKey(order_, section_.listKey, typed));
    // Typed text beyond the last entry lands on the last entry instead of on nothing.
    if (table_.eof())
        table_.last();
    return table_.eof() ? 0 : table_.recNo();
}

} // namespace kv::docs
