#pragma once
// Index keys of the reference tables: codes of organisations and banks
// right-aligned in 5 characters (tags org1, bn1), and the keys of the
// unified reference, which always begin with the list key padded to 15.
#include "CodeKey.h"

#include <QString>

namespace kv::docs {

using kv::storage::CodeKey;

// The list key padded to 15 characters: a range on it selects one list.
QString SprOneListKey(const QString &listKey);
// List key and the number right-aligned in 3 (tag ONE_1).
QString SprOneNumberKey(const QString &listKey, int number);
// List key and the code padded to 20 (tag ONE_2), for exact seeks.
QString SprOneCodeKey(const QString &listKey, const QString &code);
// The key a search of the list seeks on the given tag: the typed text
// right-aligned in 3 for ONE_1, the trimmed text for ONE_2 and ONE_3.
QString SprOneSearchKey(const QString &tag, const QString &listKey, const QString &typed);

} // namespace kv::docs
