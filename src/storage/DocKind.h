#pragma once
// The kinds of documents the program keeps (payment orders and the three
// reference books), each described once: its key in stored text and in
// the language, its table with the tags of its journal, the system key of
// its printable forms and the captions and words the windows show for it.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace kv::storage {

enum class DocKind { Orders, Organisations, Banks, BudgetCodes };

// A sort key of a kind's journal: the field it orders by, its index tag
// and its caption.
struct JournalKey {
    QString field;
    QString tag;
    QString caption;
};

struct DocKindInfo {
    DocKind kind;
    // The kind's name where text names it: report definitions, the
    // language's print calls, list settings, the command-line tools.
    QString key;
    QString table;
    QString openTag; // the order the journal opens in
    bool ownScope = false; // the list holds the documents of one own organisation
    bool hasCode = false; // records carry a numeric code (COD) in 5-character tags
    std::vector<JournalKey> keys;
    QStringList keyMenu; // captions of the journal's key menu; empty: no key menu
    QString keyMenuName; // the key menu's object name
    QString title; // the journal's caption ("Справочник банков")
    QString printKey; // ID_SYSTEM of the kind's printable forms
    QString printCaption; // what "Не нахожу отчет" names when printing from a journal
    QString cardPrintCaption; // the same from a card's print button
    QString deleteWord; // "Платежное поручение", "Организация", ...
    QString deleteEnding; // the gender ending of "удален"
    int helpTopic = 4;

    // Code keys (key 0 of a kind with codes) take the typed code
    // right-aligned in the 5 characters of their tags; other keys take
    // the text as typed.
    QString searchKey(int keyIndex, const QString &typed) const;
    // Where a chooser stands first: a code trimmed and right-aligned in 5
    // characters, another value unchanged.
    QString chooserKey(const QString &currentValue) const;
    // The own organisation's code right-aligned in 5 characters for a
    // kind kept per own organisation, else empty.
    QString scopePrefix(int ownOrg) const;
};

inline constexpr std::array<DocKind, 4> kAllDocKinds
    = {DocKind::Orders, DocKind::Organisations, DocKind::Banks, DocKind::BudgetCodes};

const DocKindInfo &docKindInfo(DocKind kind);
// The kind a stored or typed key names (blanks and letter case ignored).
std::optional<DocKind> docKindFromKey(const QString &key);
inline QString docKindKey(DocKind kind)
{
    return docKindInfo(kind).key;
}

} // namespace kv::storage
