/*
 * Fills the empty entries of a copy of the callbacks with plain Qt dialogs and helpers; entries
 * that are already set are kept as they are.
 */
#include "EditorCallbacks.h"

#include "DesktopOpen.h"
#include "MessageDialogs.h"
#include "TPrintForm.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace kv::reports {

EditorCallbacks EditorCallbacks::withDefaults() const
{
    EditorCallbacks c = *this;
    if (!c.showError)
        c.showError = [](QWidget *p, const QString &m) { kv::common::ShowError(p, m); };
    if (!c.showWarning)
        c.showWarning = [](QWidget *p, const QString &m) { kv::common::ShowWarning(p, m); };
    if (!c.askYesNo)
        c.askYesNo = [](QWidget *p, const QString &q) { return kv::common::AskYesNo(p, q); };
    if (!c.openFileName)
        c.openFileName = [](QWidget *p, const QString &title, const QStringList &filters, const QString &dir) {
            // Qt separates filters with ";;", and the dialog preselects the first one.
            return QFileDialog::getOpenFileName(p, title, dir, filters.join(QStringLiteral(";;")));
        };
    if (!c.chooseColor)
        c.chooseColor = [](QWidget *p, const QColor &initial) { return QColorDialog::getColor(initial, p); };
    if (!c.chooseFont)
        c.chooseFont = [](QWidget *p, QFont &font) {
            bool ok = false;
            // The font passed in is changed only when the user confirms; on cancel it is left
            // alone and false is returned.
            const QFont chosen = QFontDialog::getFont(&ok, font, p);
            if (ok)
                font = chosen;
            return ok;
        };
    if (!c.openDocument) {
        // printForm is copied now, so later changes to the returned copy's printForm do not reach
        // the documents this default opens.
        const PrintFormCallbacks pf = c.printForm;
        // What the editor opens is its own file: edits go back into it.
        c.openDocument = [pf](DocumentRequest r) {
            // r is the lambda's own copy of the request, so the caller's request is not changed.
            r.saveBack = true;
            r.deleteOnClose = true;
            return openDocumentWindow(r, pf);
        };
    }
    if (!c.openExternal)
        // The helper tells the user itself where the file is when nothing opens it.
        c.openExternal = [](const QString &path) {
            kv::common::OpenWithDesktop(nullptr, path);
            // Always reports success, whether or not a program opened the file.
            return true;
        };
    if (!c.help)
        c.help = [](const QString &) {};
    return c;
}

} // namespace kv::reports
