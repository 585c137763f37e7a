/*
 * Serves payment orders from PP. One shared handle in number order serves single-record reads,
 * stores and the execution mark. walk and count open a separate handle in date order through the
 * data module, limited by a range of organisation code plus yyyyMMdd date keys. Order numbers come
 * from NumberingService, and PaymentOrderRecord converts records to and from PaymentOrder.
 */
#include "OrderService.h"

#include "CodeKey.h"
#include "NumberingService.h"
#include "PaymentOrderRecord.h"
#include "TDMform.h"

#include <optional>

namespace kv::storage {

OrderService::OrderService(TDMform &dm, NumberingService &numbering)
    : dm_(dm)
    , numbering_(numbering)
    , table_(dm, kTable, kNumberTag)
{
}

kv::dbf::Table *OrderService::at(uint32_t recNo)
{
    kv::dbf::Table &t = table_.get();
    if (recNo == 0)
        return nullptr;
    t.go(recNo);
    // A record number past the end, or a record marked deleted, counts as absent.
    return t.eof() || t.isDeleted() ? nullptr : &t;
}

std::optional<PaymentOrder> OrderService::read(uint32_t recNo)
{
    const kv::dbf::Table *t = at(recNo);
    if (!t)
        return std::nullopt;
    return PaymentOrderRecord::read(*t);
}

uint32_t OrderService::store(const PaymentOrder &order, uint32_t recNo)
{
    return PaymentOrderRecord::store(table_.get(), order, recNo);
}

int OrderService::fieldWidth(const QString &field)
{
    return table_.get().fieldWidth(field);
}

qint64 OrderService::nextNumber(int ownOrg, int year)
{
    // NumberingService gives a padded string, for example "        42", which becomes 42.
    return numbering_.nextNumber(kTable, ownOrg, year).trimmed().toLongLong();
}

void OrderService::openInterval(kv::dbf::Table &t, int ownOrg, const QDate &from, const QDate &to)
{
    dm_.OpenApDBF(QStringLiteral("DBF"), kTable, kDateTag, t);
    const QString org = CodeKey(ownOrg);
    // An invalid date leaves only the organisation code at that end of the range.
    const QString low = org + (from.isValid() ? from.toString(QStringLiteral("yyyyMMdd")) : QString());
    const QString high = org + (to.isValid() ? to.toString(QStringLiteral("yyyyMMdd")) : QString());
    t.setRange(low, high);
}

void OrderService::walk(int ownOrg, const QDate &from, const QDate &to, bool fast, const RecordVisitor &visit)
{
    // A local handle, so nothing the visitor does with the shared handle moves this walk.
    kv::dbf::Table t;
    openInterval(t, ownOrg, from, to);
    t.setFastRead(fast);
    // The walk ends at the range's end or when the visitor returns false.
    for (bool more = t.first(); more; more = t.next())
        if (!visit(t))
            break;
}

int OrderService::count(int ownOrg, const QDate &from, const QDate &to)
{
    kv::dbf::Table t;
    openInterval(t, ownOrg, from, to);
    return int(t.visibleCount());
}

void OrderService::forEach(int ownOrg, const QDate &from, const QDate &to, const OrderVisitor &visit)
{
    // Field positions are looked up once, at the first record, and reused for every later read.
    // With no records they are never looked up.
    std::optional<PaymentOrderRecord::Fields> fields; // looked up at the first record
    walk(ownOrg, from, to, true, [&](const kv::dbf::Table &t) {
        if (!fields)
            fields.emplace(t);
        return visit(PaymentOrderRecord::read(t, *fields), t.recNo());
    });
}

bool OrderService::hasExecutionDate()
{
    return table_.get().fieldIndex(kExecutedField) >= 0;
}

bool OrderService::markExecuted(uint32_t recNo, const QDate &day)
{
    kv::dbf::Table *t = at(recNo);
    // The same day already stored returns false without editing.
    if (!t || t->date(kExecutedField) == day)
        return false;
    // If edit, setDate or post throws, the pending edit is cancelled so the shared handle is not
    // left editing, and the error is rethrown.
    try {
        t->edit();
        t->setDate(kExecutedField, day);
        t->post();
    } catch (...) {
        if (t->isEditing())
            t->cancel();
        throw;
    }
    return true;
}

} // namespace kv::storage
