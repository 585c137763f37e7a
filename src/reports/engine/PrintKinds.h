#pragma once
// The kinds of documents that print through a form, as the language and
// the tools name them: the system key of each one's forms and the caption
// the messages name come from the kinds' descriptor table.
#include "DocKind.h"

#include <QString>

namespace kv::reports {

using PrintKind = kv::storage::DocKindInfo;

class PrintKinds {
public:
    // The kind by its key (letter case ignored); null for another.
    static const PrintKind *find(const QString &kind);
    // «Не нахожу отчет "caption"».
    static QString missingForm(const PrintKind &kind);
};

} // namespace kv::reports
