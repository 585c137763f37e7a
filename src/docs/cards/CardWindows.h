#pragma once
// Opening the cards of the reference books from the main window and the
// journals.
#include <QString>
#include <cstdint>

namespace kv::docs {

class DocsHost;

// Opens the card of a kind ("ORG", "BANK", "KBK") on a record as a child
// of the main window: mode "n" new, "c" copy of the record, "k" change.
// Every call opens a card of its own. A record that is not there, or an
// unknown kind, is reported and nothing opens.
void OpenCard(DocsHost &host, const QString &kind, uint32_t recNo, const QString &mode);

} // namespace kv::docs
