/*
 * Builds a TPrintForm from a DocumentRequest, applying only the options the request sets or marks
 * as given. In template mode it also docks a list of field names beside the editor. The form goes
 * back to the caller. With deleteOnClose it deletes itself when closed, so the caller must not use
 * the pointer after that.
 */
#include "DocumentWindow.h"

#include "TPrintForm.h"

#include <QDockWidget>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace kv::reports {

namespace {

// The field list of template editing: a double click puts the field's name
// at the caret as a link, which the print path replaces by the value.
void addFieldList(TPrintForm *form, const QStringList &fields)
{
    auto *dock = new QDockWidget(QStringLiteral("Поля"), form);
    dock->setObjectName(QStringLiteral("DockFields"));
    auto *list = new QListWidget(dock);
    list->setObjectName(QStringLiteral("ListFields"));
    list->addItems(fields);
    dock->setWidget(list);
    form->addDockWidget(Qt::RightDockWidgetArea, dock);
    // The form is the context of the connection, so the link insertion ends with the form; the
    // list and the dock are its children.
    QObject::connect(list, &QListWidget::itemDoubleClicked, form, [form](QListWidgetItem *item) {
        QTextCursor c = form->editor()->textCursor();
        // The link starts from the caret's format, so the inserted name keeps the surrounding
        // font; the field's name is both the text and the href.
        QTextCharFormat link = c.charFormat();
        link.setAnchor(true);
        link.setAnchorHref(item->text());
        c.insertText(item->text(), link);
        // Focus goes back to the editor so typing can go on.
        form->editor()->setFocus();
    });
}

} // namespace

TPrintForm *openDocumentWindow(
    const DocumentRequest &r, const PrintFormCallbacks &callbacks, std::unique_ptr<QTextDocument> document)
{
    auto *form = new TPrintForm(r.owner, callbacks);
    if (r.ownWindow)
        form->setWindowFlag(Qt::Window);
    // A default, invalid QSize leaves the form's own size.
    if (r.size.isValid())
        form->resize(r.size);
    if (r.deleteOnClose)
        form->setAttribute(Qt::WA_DeleteOnClose);
    if (!r.name.isEmpty())
        form->setObjectName(r.name);
    form->setTitle(r.title);
    // Margins and orientation are applied only when the request marks them as given, so default
    // zeros never override the form's own values.
    if (r.marginsGiven)
        form->setMargins(r.top, r.bottom, r.left, r.right);
    if (r.orientationGiven)
        form->setOrientation(r.orientation);
    // The path is set even when a document is passed, and saveBack writes to that same path.
    form->setLoadFile(r.path);
    if (document)
        form->setDocument(std::move(document));
    if (r.saveBack)
        form->setSaveBackFile(r.path);
    if (r.readOnly)
        form->setReadOnly(true);
    // The field dock is added before Execute receives the same field list.
    if (r.templateMode) {
        addFieldList(form, r.fields);
        form->Execute(r.fields);
    } else {
        form->ExecuteOt();
    }
    return form;
}

} // namespace kv::reports
