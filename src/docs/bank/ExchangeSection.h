#pragma once
// One section of the client-bank exchange file: its kind (the text after
// "СекцияДокумент=", or "РасчСчет" for an account section) and its
// key=value lines in file order.
#include <QString>
#include <utility>
#include <vector>

namespace kv::bank {

struct ExchangeSection {
    QString kind;
    int line = 0; // where the section starts in the file read; 0 when built
    std::vector<std::pair<QString, QString>> values;

    // The value of the first line with the key; "" when none.
    QString value(const QString &key) const;
    bool has(const QString &key) const;
    // Appends a line; an empty value is left out (the format has no empty keys).
    void add(const QString &key, const QString &value);
};

// The whole file: the header lines, the account sections and the documents.
struct ExchangeFile {
    ExchangeSection header;
    std::vector<ExchangeSection> accounts;
    std::vector<ExchangeSection> documents;
};

} // namespace kv::bank
