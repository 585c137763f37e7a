#pragma once
// The reference of the language as a Markdown text made from the
// language's own tables: the statement words, the dotted words and every
// standard and application function with its names, argument count and
// one line of description. The help document of the functions is built
// from it, so the two never disagree.
#include <QString>

namespace kv::lang {

class LanguageReference {
public:
    static QString markdown();
    static QString groupName(int group, bool application);
};

} // namespace kv::lang
