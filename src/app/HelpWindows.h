#pragma once
// Help documents open as windows of their own above the window that asked
// for them. A child window of the work area would stay behind a modal
// dialog (the login, the definition editor, the forms chooser) or inside
// the still hidden main window, and adding one rearranges the children.
#include <QString>

class QWidget;

namespace kv::reports {
class TPrintForm;
}

namespace kv::app {

class HelpWindows {
public:
    // The window that asks for help: the modal dialog in front, else the
    // active window, else the main window when it is shown.
    static QWidget *owner(QWidget *mainWindow);
    // Shows the document read-only above its owner; one already open with
    // that title above that owner is brought to the front instead.
    static kv::reports::TPrintForm *show(const QString &path, const QString &title, QWidget *owner);
};

} // namespace kv::app
