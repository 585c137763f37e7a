#pragma once
// What the report window asks of the application: a tab for itself and
// for the document window, and the dialogs (replaced in tests).
#include "PrintFormCallbacks.h"
#include "ReportRecords.h"

#include <functional>
#include <vector>

namespace kv::reports {

struct ReportWindowCallbacks {
    std::function<void(QWidget *window)> registerTab;
    // The parameter window; default: TFormParms.
    std::function<bool(std::vector<InfoParm> &parms, const QString &title)> askParameters;
    // "Хотите прервать ..."; default: the question balloon.
    std::function<bool(const QString &question)> askCancel;
    // The save dialog of the text variant; default: the file dialog.
    std::function<QString(const QString &proposed)> saveTextFile;
    // The copy window; default: TCopyDiskForm. Returns the directory used.
    std::function<QString(const QStringList &files, const QString &suggested)> copyFiles;
    // Errors and warnings; default: the message balloons.
    std::function<void(const QString &message)> showError;
    std::function<void(const QString &message)> showWarning;
    // Opens a workbook in the desktop's spreadsheet application; default:
    // the desktop's default program.
    std::function<void(const QString &path)> openFile;
    // Callbacks of the document windows the report opens.
    PrintFormCallbacks printForm;
    // The settings forbid editing definitions ("Свойства отчета" disabled).
    bool definitionEditLocked = false;
    // "Свойства отчета": the definition editor on a record; true when saved.
    std::function<bool(uint32_t recNo)> editDefinition;
    // "Документация": the attached materials of a definition.
    std::function<void(uint32_t recNo)> openMaterials;
    // "Справка": the help document of a topic.
    std::function<void(const QString &topic)> help;
};

} // namespace kv::reports
