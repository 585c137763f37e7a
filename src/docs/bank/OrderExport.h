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

    // A name for the file: the organisation's code and the date.
    static QString proposedName(int org, const QDate &date);
};

} // namespace kv::bank
