#pragma once
// The payment orders (PP) of the own organisations: one order by its
// record, storing one, walks over an organisation's orders by date, the
// mark of execution a bank statement sets, and the next free number.
// Walks read through a handle of their own, opened for the walk: what a
// walk's visitor does (the windows stay live during a search) never moves
// the walk.
#include "OwnedTable.h"
#include "PaymentOrder.h"

#include <QDate>
#include <cstdint>
#include <functional>
#include <optional>

namespace kv::storage {

class NumberingService;

class OrderService {
public:
    static inline const QString kTable = QStringLiteral("PP");
    static inline const QString kNumberTag = QStringLiteral("pp1"); // str(ORG_PLAT,5)+left(dtos(DAT),4)+str(NUM,10)
    static inline const QString kDateTag = QStringLiteral("pp2"); // str(ORG_PLAT,5)+dtos(DAT)
    static inline const QString kExecutedField = QStringLiteral("DAT_EXEC");

    OrderService(TDMform &dm, NumberingService &numbering);

    // The order at this record; nothing when the record is gone or deleted.
    std::optional<PaymentOrder> read(uint32_t recNo);
    // Appends the order (recNo 0) or changes that record; returns its
    // record number. Throws the engine's DbfError, nothing written then.
    uint32_t store(const PaymentOrder &order, uint32_t recNo);
    // The width of a field of PP (the code of payment is 20 or 25 wide,
    // as the table was made).
    int fieldWidth(const QString &field);

    // The next number of an order of the own organisation in a year.
    qint64 nextNumber(int ownOrg, int year);

    // Visits the orders of the own organisation dated from..to (an invalid
    // date leaves that end open) in date order. Returning false stops the
    // walk. With fast on the records are read ahead in blocks, for walks
    // that change nothing.
    using RecordVisitor = std::function<bool(const kv::dbf::Table &record)>;
    void walk(int ownOrg, const QDate &from, const QDate &to, bool fast, const RecordVisitor &visit);
    // How many orders such a walk visits.
    int count(int ownOrg, const QDate &from, const QDate &to);
    // The same walk handing over typed orders.
    using OrderVisitor = std::function<bool(const PaymentOrder &order, uint32_t recNo)>;
    void forEach(int ownOrg, const QDate &from, const QDate &to, const OrderVisitor &visit);

    // Whether PP has the field of the execution day (the structure
    // upgrade adds it).
    bool hasExecutionDate();
    // Sets the execution day of an order; false when the record is gone,
    // deleted or already carries that day.
    bool markExecuted(uint32_t recNo, const QDate &day);

    // Opens a handle of the caller's on the table in number order: the
    // language reads the fields of printed and walked orders through it.
    void openCursor(kv::dbf::Table &handle) { table_.openInto(handle); }

    // Lets go of the files, which a restore or a repair replaces; the next
    // call opens them again.
    void closeTables() { table_.close(); }

private:
    // A handle of its own on the orders of the interval, in date order.
    void openInterval(kv::dbf::Table &t, int ownOrg, const QDate &from, const QDate &to);
    // The shared handle on a live record; nullptr when there is none.
    kv::dbf::Table *at(uint32_t recNo);

    TDMform &dm_;
    NumberingService &numbering_;
    OwnedTable table_;
};

} // namespace kv::storage
