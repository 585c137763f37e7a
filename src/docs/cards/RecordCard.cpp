/*
 * Opens, positions and stores one record of a reference book for a card. openRecord sets the mode
 * and the record number that storeRecord later uses. freeCode checks the card's code against the
 * table in the order it was opened with before a store.
 */
#include "RecordCard.h"

#include "DbfError.h"
#include "MessageDialogs.h"
#include "ReferenceKeys.h"
#include "TDMform.h"

namespace kv::docs {

using kv::common::ShowError;

bool RecordCard::openRecord(
    const QString &tableName, const QString &tag, uint32_t recNo, CardMode mode, const QString &missing)
{
    mode_ = mode;
    recNo_ = 0;
    // A new card still opens the table, because freeCode and storeRecord need it.
    dm().OpenApDBF(QStringLiteral("DBF"), tableName, tag, table_);
    if (!changing() && !copying())
        return true;
    table_.go(recNo);
    // Record 0, a position past the end or a deleted record counts as missing for a change or a
    // copy.
    if (recNo == 0 || table_.eof() || table_.isDeleted()) {
        ShowError(nullptr, QStringLiteral("%1 (запись %2)").arg(missing).arg(recNo));
        return false;
    }
    // A copy keeps recNo_ at 0, so it is stored as a new record.
    if (changing())
        recNo_ = recNo;
    return true;
}

int RecordCard::freeCode(int code, const QString &counter)
{
    // CodeKey(code) is sought in the table's current order; a changing card keeps its own code.
    if (changing() || !table_.seek(CodeKey(code)))
        return code;
    return dm().RetCod(counter);
}

bool RecordCard::storeRecord(QWidget *anchor, const QString &deleted, const std::function<void()> &write)
{
    try {
        if (changing()) {
            table_.go(recNo_);
            if (table_.eof() || table_.isDeleted()) {
                ShowError(anchor, deleted);
                return false;
            }
            table_.edit();
        } else {
            table_.append();
        }
        write();
        table_.post();
    } catch (const kv::dbf::DbfError &e) {
        // A DbfError from go, edit, append, the write step or post cancels the pending edit before
        // it is reported.
        table_.cancel();
        ShowError(anchor, QStringLiteral("Карточка не записана: ") + e.message());
        return false;
    }
    // recNo_ now names the stored record, which printing needs.
    recNo_ = table_.recNo();
    return true;
}

} // namespace kv::docs
