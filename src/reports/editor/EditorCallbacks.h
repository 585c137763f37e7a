#pragma once
// What the definition editor, the forms chooser and the materials window
// ask of the rest of the program: messages, the file, colour and font
// dialogs, the document window, the desktop's own programs, the print path
// and the help. withDefaults() fills empty entries with plain Qt dialogs;
// tests put their own answers in.
#include "DocKind.h"
#include "DocumentWindow.h"
#include "PrintFormCallbacks.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kv::reports {

class TPrintForm;

struct EditorCallbacks {
    std::function<void(QWidget *parent, const QString &message)> showError;
    std::function<void(QWidget *parent, const QString &message)> showWarning;
    std::function<bool(QWidget *parent, const QString &question)> askYesNo;
    // Filters as "Name (*.ext)"; the first filter is chosen. "" = cancelled.
    std::function<QString(QWidget *parent, const QString &title, const QStringList &filters, const QString &dir)>
        openFileName;
    // An invalid colour = cancelled.
    std::function<QColor(QWidget *parent, const QColor &initial)> chooseColor;
    std::function<bool(QWidget *parent, QFont &font)> chooseFont;
    // Opens the document window on a file; returns it (null when none).
    std::function<TPrintForm *(const DocumentRequest &request)> openDocument;
    // Opens a file with the desktop's program for its type.
    std::function<bool(const QString &path)> openExternal;
    std::function<void(const QString &topic)> help;

    // The forms chooser: prints a document with a definition; opens the
    // definition editor on a record (true when it saved).
    std::function<bool(kv::storage::DocKind kind, uint32_t docRecNo, uint32_t definition)> print;
    std::function<bool(uint32_t definition)> editDefinition;
    // The settings forbid editing definitions (OTEDIT).
    bool definitionEditLocked = false;
    // The user's status ("0" administrator, "1" accountant, ...); the access
    // group of the editor is enabled only for "0" and "1".
    QString userStatus = QStringLiteral("0");
    // Callbacks of the document windows opened by default.
    PrintFormCallbacks printForm;

    EditorCallbacks withDefaults() const;
};

} // namespace kv::reports
