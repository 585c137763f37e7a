#pragma once
// What the document window needs from the rest of the program: the main
// window's tabs, the source window to refresh after a save-back, the
// message helpers, and the standard dialogs. Every entry may be left empty;
// withDefaults() fills the empty ones with plain Qt dialogs and no-ops, and
// tests put their own answers in.
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace kv::reports {

class TPrintForm;

struct PrintFormCallbacks {
    std::function<void(QWidget *window)> registerTab;
    std::function<void(QWidget *window)> removeTab;
    // A click on a link of a read-only document (the help's cross
    // references); default: nothing.
    std::function<void(const QString &href)> openLink;
    // Brings the open child window of that name (letter case ignored) to the
    // front and reloads the load file into its editor of that name.
    std::function<void(const QString &windowName, const QString &editorName, const QString &loadFile)> refreshSource;
    // ShowError of the message helpers.
    std::function<void(QWidget *parent, const QString &message)> showError;

    std::function<QMessageBox::StandardButton(
        QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons)>
        ask;
    std::function<void(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)> message;
    // File dialogs take filters as "Name|*.ext"; filterIndex is the chosen
    // type in and out.
    std::function<QString(QWidget *parent, const QString &title, const QStringList &filters, int *filterIndex)>
        saveFileName;
    std::function<QString(QWidget *parent, const QString &title, const QStringList &filters, int *filterIndex)>
        openFileName;
    std::function<QColor(QWidget *parent, const QColor &initial)> chooseColor;
    // Shows the print dialog for pages 1..pageCount; false when cancelled.
    std::function<bool(QWidget *parent, QPrinter &printer, int pageCount)> printDialog;

    PrintFormCallbacks withDefaults() const;
    // Where "Печать в файл" offers to write a document of that name: the
    // user's documents folder, the name made fit for a file, ".pdf".
    static QString printFileFor(const QString &docName);
};

} // namespace kv::reports
