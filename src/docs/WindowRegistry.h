#pragma once
// The child windows by what they show, so that a window asked for again is
// brought to the front instead of opened twice: a journal by its kind and
// own organisation, a chooser by the window it serves, a card or editor by
// its record, the single service windows by their role. Windows register
// themselves through their host; a destroyed window drops out.
#include "DocKind.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace kv::docs {

enum class WindowRole {
    Journal,
    Chooser,
    Card,
    OrderEditor,
    ReferenceList,
    ReferenceEntry,
    Settings,
    Users,
    Reindex,
};

struct WindowKey {
    WindowRole role = WindowRole::Journal;
    std::optional<kv::storage::DocKind> kind;
    int ownOrg = 0; // the own organisation a journal's documents belong to; 0 for all or none
    QString record; // the card's code, the editor's record number, the list's key, the chooser's caller
    bool operator==(const WindowKey &) const = default;
};

class WindowRegistry {
public:
    // Registers the window under key, or gives a registered one its new key.
    void add(QWidget *window, const WindowKey &key)
    {
        prune();
        for (Entry &e : entries_)
            if (e.window == window) {
                e.key = key;
                return;
            }
        entries_.push_back({window, key});
    }
    // The key of a registered window; none for another.
    std::optional<WindowKey> keyOf(const QWidget *window) const
    {
        for (const Entry &e : entries_)
            if (e.window && e.window == window)
                return e.key;
        return std::nullopt;
    }

private:
    struct Entry {
        QPointer<QWidget> window;
        WindowKey key;
    };
    void prune()
    {
        std::erase_if(entries_, [](const Entry &e) { return e.window.isNull(); });
    }
    std::vector<Entry> entries_;
};

} // namespace kv::docs
