#pragma once
// What differs between the journals of the four kinds: the table with its
// opening tag, whether the list is narrowed to one own organisation, the
// sort keys, the words of the delete question and the help topic.
#include <QString>
#include <QStringList>
#include <vector>

namespace kv::docs {

// A sort key: the field it orders by, its index tag and its caption.
struct JournalKey {
    QString field;
    QString tag;
    QString caption;
};

class JournalKind {
public:
    // The journal of a kind ("PP", "ORG", "BANK", "KBK"), or nullptr.
    static const JournalKind *find(const QString &kind);

    QString kind;
    QString table;
    QString openTag;
    bool ownScope = false; // the list holds the orders of one own organisation
    std::vector<JournalKey> keys;
    QStringList keyMenu; // captions of the key menu; empty: no key menu
    QString deleteWord; // "Платежное поручение", "Организация", ...
    QString deleteEnding; // the gender ending of "удален"
    QString printKey; // system key of the kind's printable form
    int helpTopic = 4;

    // Code keys (ORG and BANK key 0) take the typed code right-aligned in
    // the 5 characters of their tags; other keys take the text as typed.
    QString searchKey(int keyIndex, const QString &typed) const;
    // Where a chooser stands first: the code trimmed and right-aligned in 5
    // characters for ORG and BANK, the value unchanged for KBK.
    QString chooserKey(const QString &currentValue) const;
    // The own organisation's code right-aligned in 5 characters for the
    // order journal, else empty.
    QString scopePrefix(int ownOrg) const;
    // The column the record's code is shown by in the chooser's target
    // field: COD for organisations and banks, none for budget codes.
    bool hasCode() const;
};

} // namespace kv::docs
