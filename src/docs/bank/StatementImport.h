#pragma once
// Import of a bank statement in the client-bank exchange format. Orders of
// the own organisation found in it (same number, date, sum, payer's and
// payee's accounts) get the day of their execution in DAT_EXEC; the
// statement's incoming payments are listed. Nothing else changes.
#include "ExchangeSection.h"

#include <QDate>
#include <vector>

namespace kv::storage {
class TDMform;
}

namespace kv::bank {

class StatementImport {
public:
    struct Match {
        uint32_t recNo = 0;
        qint64 number = 0;
        QDate date;
        qint64 kopecks = 0;
        QDate executed;
        bool alreadyMarked = false; // the same day was there before
    };
    struct Incoming {
        QString number, payer, payerInn, payerAccount, purpose;
        QDate date, received;
        qint64 kopecks = 0;
    };
    struct Plan {
        QStringList accounts; // the statement's own accounts
        int entries = 0; // documents in the statement
        std::vector<Match> matches;
        std::vector<Incoming> incoming;
        std::vector<ExchangeSection> unmatched; // outgoing entries with no order here
    };

    // Reads the statement and finds the orders of the organisation it
    // names; changes nothing. Throws ExchangeError for a damaged file.
    static Plan plan(kv::storage::TDMform &dm, int org, const ExchangeFile &statement);
    // Marks the orders found; returns how many records changed.
    static int apply(kv::storage::TDMform &dm, const Plan &plan);

    // "В выписке не найдено ни одного платежного поручения ..." when nothing
    // matched, else an empty text.
    static QString nothingMatched(const Plan &plan);
};

} // namespace kv::bank
