#pragma once
// Opening the cards of the reference books from the main window and the
// journals.
#include "CardMode.h"
#include "DocKind.h"

#include <cstdint>

namespace kv::docs {

class DocsHost;

// Opens the card of a reference book on a record as a child of the main
// window. Every call opens a card of its own. A record that is not there,
// or a kind without a card, is reported and nothing opens.
void OpenCard(DocsHost &host, kv::storage::DocKind kind, uint32_t recNo, CardMode mode);

} // namespace kv::docs
