#pragma once
// The kinds of documents that print through a form: the system key of each
// one's form and the caption the messages name.
#include <QString>

namespace kv::reports {

struct PrintKind {
    QString kind; // "PP", "ORG", "BANK", "KBK"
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
