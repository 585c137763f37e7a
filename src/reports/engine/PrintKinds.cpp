/*
 * Looks a printable document kind up by its key in the kinds' descriptor table, and builds the
 * message for a kind whose form cannot be found.
 */
#include "PrintKinds.h"

namespace kv::reports {

const PrintKind *PrintKinds::find(const QString &kind)
{
    const std::optional<kv::storage::DocKind> k = kv::storage::docKindFromKey(kind);
    // The result points into the descriptor table, not at a copy. An unknown key gives null.
    return k ? &kv::storage::docKindInfo(*k) : nullptr;
}

QString PrintKinds::missingForm(const PrintKind &kind)
{
    return QStringLiteral("Не нахожу отчет \"") + kind.printCaption + QLatin1Char('"');
}

} // namespace kv::reports
