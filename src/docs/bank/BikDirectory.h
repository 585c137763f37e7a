#pragma once
// The Bank of Russia's electronic BIK directory (an ED807 XML document, as
// published or inside its ZIP archive), read in the encoding the document
// declares into one entry a participant.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace kv::bank {

struct BikEntry {
    QString bik, name, ks, address, index, tnp, nnp;
    bool removed = false; // deleted in a change list or with a leaving date
    int line = 0;
};

struct BikDirectory {
    QDate date;
    bool full = true; // a full directory; false for a list of changes
    std::vector<BikEntry> entries;

    // Throws ExchangeError naming the line and element of the first fault.
    static BikDirectory read(const QByteArray &bytes);
    // The XML document of a ZIP archive (the first entry named *.xml);
    // other bytes are returned as they are. Throws ExchangeError.
    static QByteArray unpack(const QByteArray &bytes);
};

} // namespace kv::bank
