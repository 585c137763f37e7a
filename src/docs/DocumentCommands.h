#pragma once
// The document commands a window offers the main window's "Файл" menu, by
// role. A window that has them implements this interface; the main window's
// items trigger the active window's actions, so captions, keys and hints
// are made once, by the window that does the work.
class QAction;

namespace kv::docs {

enum class DocumentCommand { New, Copy, Open, Delete, Find, Print, PrintForms };

class DocumentCommands {
public:
    virtual ~DocumentCommands() = default;
    // The window's action for a command; nullptr when it has none.
    virtual QAction *command(DocumentCommand which) const = 0;
};

} // namespace kv::docs
