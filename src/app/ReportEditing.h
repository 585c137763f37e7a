#pragma once
// The main window's side of the definition editor, the printable-forms
// chooser and the attached materials: their callbacks (messages, the
// document window as a tab, the print path, the help) and the commands
// that open them.
#include "EditorCallbacks.h"

#include <QString>

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class TForm1;

class ReportEditing {
public:
    ReportEditing(TForm1 &main, kv::storage::TDMform &dm);

    kv::reports::EditorCallbacks callbacks();
    bool editLocked() const;
    // The editor on a definition, modal; the reports menu is rebuilt after
    // a save. True when saved.
    bool editDefinition(uint32_t recNo);
    // Lets the user pick a definition by title, then edits it.
    void chooseAndEdit();
    // The materials window of a definition; an open one is brought forward.
    void openMaterials(uint32_t recNo);
    // The forms chooser of a kind for one document.
    void openPrintForms(kv::storage::DocKind kind, uint32_t docRecNo);

private:
    TForm1 &main_;
    kv::storage::TDMform &dm_;
};

} // namespace kv::app
