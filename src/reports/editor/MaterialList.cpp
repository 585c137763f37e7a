/*
 * Edits the in-memory list of attached materials. Every mutator ignores an out-of-range index, and
 * rename and setPath set the changed flag only when the value really differs, so the flag tells
 * whether the INFO memo has to be rewritten.
 */
#include "MaterialList.h"

#include "EntryNaming.h"

namespace kv::reports {

int MaterialList::add()
{
    items_.push_back({QStringLiteral("Новый"), QString()});
    changed_ = true;
    return int(items_.size()) - 1;
}

void MaterialList::rename(int index, const QString &name)
{
    if (!valid(index) || items_[size_t(index)].name == name)
        return;
    items_[size_t(index)].name = name;
    changed_ = true;
}

void MaterialList::setPath(int index, const QString &path)
{
    if (!valid(index) || items_[size_t(index)].path == path)
        return;
    items_[size_t(index)].path = path;
    changed_ = true;
}

void MaterialList::choose(int index, const QString &relativePath)
{
    if (!valid(index) || relativePath.isEmpty())
        return;
    setPath(index, relativePath);
    QString file = relativePath;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes, and the part after the last slash is kept. For example
    // "Help\\guide.rtf" gives "guide.rtf" and then the name "guide"; with no slash, lastIndexOf
    // gives -1 and the whole text is kept.
    file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    rename(index, file.left(std::max<qsizetype>(0, file.size() - 4)));
}

int MaterialList::remove(int index)
{
    // An invalid index changes nothing and still reports a row to select: 0, or -1 when the list
    // is empty.
    if (!valid(index))
        return items_.empty() ? -1 : 0;
    changed_ = true;
    return removeEntry(items_, index);
}

} // namespace kv::reports
