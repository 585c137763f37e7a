#pragma once
// The kinds of documents that print through a form: the table and tag of
// each, the system key of its form and the caption the messages name.
#include <QString>

namespace kv::reports {

struct PrintKind {
    QString kind; // "PP", "ORG", "BANK", "KBK"
    QString table; // its table in DBF
    QString tag; // the tag the table is opened with
    QString formKey; // ID_SYSTEM of its forms
    QString caption; // for "Не нахожу отчет"
};

class PrintKinds {
public:
    // The kind by its key (letter case ignored); null for another.
    static const PrintKind *find(const QString &kind);
    // «Не нахожу отчет "caption"».
    static QString missingForm(const PrintKind &kind);
};

} // namespace kv::reports
