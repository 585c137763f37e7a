/*
 * Connects the report editors to the main window. callbacks() packs closures over the main window
 * (tab registration, printing, help, definition editing) together with the lock flag and the user
 * level, and each command builds fresh callbacks before it opens its form. Editing is refused
 * while the OTEDIT setting is on, and a save rebuilds the reports menu. A materials window already
 * open for the same definition is reused.
 */
#include "ReportEditing.h"

#include "MessageContext.h"
#include "ReportDefinitions.h"
#include "SettingsService.h"
#include "TDMform.h"
#include "TForm1.h"
#include "TFormInfoDoc.h"
#include "TFormOtParms.h"
#include "TFormPrintForm.h"

#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kv::app {

ReportEditing::ReportEditing(TForm1 &main, kv::storage::TDMform &dm)
    : main_(main)
    , dm_(dm)
{
}

bool ReportEditing::editLocked() const
{
    return dm_.settings().flag(QStringLiteral("OTEDIT"));
}

kv::reports::EditorCallbacks ReportEditing::callbacks()
{
    kv::reports::EditorCallbacks c;
    // These lambdas capture this, so they are valid only while this ReportEditing exists.
    c.printForm.registerTab = [this](QWidget *window) { main_.OpenChild(window); };
    c.help = [](const QString &topic) { kv::common::MessageContext::openHelp(topic); };
    c.print = [this](kv::storage::DocKind kind, uint32_t doc, uint32_t definition) {
        return main_.PrintByKind(kind, doc, definition);
    };
    c.editDefinition = [this](uint32_t recNo) { return editDefinition(recNo); };
    // A snapshot: the flag is read once, when the callbacks are built, and not when an editor asks
    // later.
    c.definitionEditLocked = editLocked();
    c.userStatus = QString(main_.currentUser().level);
    return c;
}

bool ReportEditing::editDefinition(uint32_t recNo)
{
    // Checked before the form is built, so a locked editor opens nothing and reports not saved.
    if (editLocked())
        return false;
    kv::reports::TFormOtParms form(dm_, callbacks(), &main_);
    const bool saved = form.Execute(recNo);
    if (saved)
        main_.BuildReportsMenu();
    return saved;
}

void ReportEditing::chooseAndEdit()
{
    QStringList titles;
    std::vector<uint32_t> records;
    // Separators have no title to pick. titles and records stay index-aligned, so the chosen row
    // maps back to its record number.
    for (const kv::reports::ReportDefinition &d : dm_.reports().list()) {
        if (d.isSeparator())
            continue;
        titles << d.title;
        records.push_back(d.recNo);
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        &main_, QStringLiteral("Свойства отчета"), QStringLiteral("Отчет:"), titles, 0, false, &ok);
    // Mapping back by title takes the first equal title, so two definitions sharing a title both
    // resolve to the earlier record. A cancelled dialog leaves ok false and edits nothing.
    const int index = int(titles.indexOf(chosen));
    if (ok && index >= 0)
        editDefinition(records[size_t(index)]);
}

void ReportEditing::openMaterials(uint32_t recNo)
{
    for (QMdiSubWindow *w : main_.mdiArea()->subWindowList()) {
        auto *open = qobject_cast<kv::reports::TFormInfoDoc *>(w->widget());
        if (open && open->definition() == recNo) {
            main_.mdiArea()->setActiveSubWindow(w);
            w->showNormal();
            return;
        }
    }
    // The form has no parent. When Execute reports failure it is deleted here; on success this
    // code keeps no pointer to it.
    auto *form = new kv::reports::TFormInfoDoc(dm_, callbacks());
    if (!form->Execute(recNo))
        delete form;
}

void ReportEditing::openPrintForms(kv::storage::DocKind kind, uint32_t docRecNo)
{
    // The form lives on the stack with the main window as parent, so it is destroyed when this
    // method returns.
    kv::reports::TFormPrintForm form(dm_, callbacks(), &main_);
    form.Execute(kind, docRecNo);
}

} // namespace kv::app
