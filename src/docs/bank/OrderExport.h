#pragma once
// Export of payment orders of one own organisation to the client-bank
// exchange file: the orders picked by number, by a date interval or by
// record, one document section each, behind a header with the dates and
// the payer's accounts. What is written is read back and compared before
// the file is replaced.
#include "ExchangeSection.h"
#include "PaymentOrder.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <vector>

namespace kv::storage {
class TDMform;
}

namespace kv::bank {

class OrderExport {
public:
    struct Selection {
        int org = 0;
        QList<qint64> numbers; // empty: every number
        QDate from, to; // invalid: no bound
    };

    // The orders of an export handed one by one to a sink, by date and
    // number.
    using OrderSink = std::function<void(const kv::storage::PaymentOrder &)>;
    using OrderSource = std::function<void(const OrderSink &)>;
    // The orders of the selection read from the table as the sink takes
    // them; only one day's orders are held at a time, to put them in
    // number order.
    static OrderSource interval(kv::storage::TDMform &dm, const Selection &selection);
    // Orders held already (the marked ones); the list must outlive the source.
    static OrderSource list(const std::vector<kv::storage::PaymentOrder> &orders);

    // The orders of the organisation in the selection, by date and number.
    static std::vector<kv::storage::PaymentOrder> select(kv::storage::TDMform &dm, const Selection &selection);
    // The orders at these record numbers of PP (marked in the journal).
    static std::vector<kv::storage::PaymentOrder> records(kv::storage::TDMform &dm, const QList<uint32_t> &recNos);

    // The file of the orders; the interval of the header is from..to when
    // given, else that of the orders' dates.
    static ExchangeFile build(kv::storage::TDMform &dm, const std::vector<kv::storage::PaymentOrder> &orders,
        const QDate &from, const QDate &to, const QDateTime &created);

    // The bytes of the file, checked by reading them back: every value of
    // every section must return unchanged. Throws ExchangeError.
    static QByteArray encode(const ExchangeFile &file);
    // Writes the bytes to the path through a temporary file, so that a
    // failure leaves any earlier file whole. Throws ExchangeError.
    static void save(const QString &path, const QByteArray &bytes);

    // The whole export in one pass: each order's section is built as the
    // order comes, and written and checked by reading its bytes back with
    // the few sections before it, so that neither the orders nor their
    // sections are held; the header
    // (interval from..to when given, else that of the orders' dates) is
    // checked the same way. The file is replaced only when every section
    // passed. Returns the number of orders written; with none the file is
    // left alone. Throws ExchangeError.
    static size_t write(kv::storage::TDMform &dm, const OrderSource &orders, const QDate &from, const QDate &to,
        const QDateTime &created, const QString &path);

    // A name for the file: the organisation's code and the date.
    static QString proposedName(int org, const QDate &date);
};

} // namespace kv::bank
