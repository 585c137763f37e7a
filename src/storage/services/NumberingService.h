#pragma once
// Numbers of new documents and codes of new reference entries: one more
// than the last one stored. The table is opened for each question and
// closed again, so that what other workstations stored counts.
#include <QString>

namespace kv::storage {

class RecordStore;

class NumberingService {
public:
    explicit NumberingService(RecordStore &records)
        : records_(records)
    {
    }

    // The next number of a document kind (table KIND, tag KIND1 keyed by
    // str(own organisation,5) + str(year,4)) of an own organisation in a
    // year, right-aligned in 10; the cash documents count per cash desk.
    QString nextNumber(const QString &kind, int ownOrg, int year, const QString &cashId = QString());
    // The next code (COD) of a reference table.
    int nextCode(const QString &tableName);

private:
    RecordStore &records_;
};

} // namespace kv::storage
