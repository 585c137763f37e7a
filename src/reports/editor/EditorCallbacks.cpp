#include "EditorCallbacks.h"

#include "DesktopOpen.h"
#include "MessageDialogs.h"
#include "TPrintForm.h"

#include <QColorDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDialog>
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
    QObject::connect(list, &QListWidget::itemDoubleClicked, form, [form](QListWidgetItem *item) {
        QTextCursor c = form->editor()->textCursor();
        QTextCharFormat link = c.charFormat();
        link.setAnchor(true);
        link.setAnchorHref(item->text());
        c.insertText(item->text(), link);
        form->editor()->setFocus();
    });
}

} // namespace

TPrintForm *openDocumentWindow(const DocumentRequest &r, const PrintFormCallbacks &callbacks)
{
    auto *form = new TPrintForm(nullptr, callbacks);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setTitle(r.title);
    form->setLoadFile(r.path);
    form->setSaveBackFile(r.path);
    if (r.pageGiven) {
        form->setOrientation(r.orientation);
        form->setMargins(r.top, r.bottom, r.left, r.right);
    }
    if (r.templateMode) {
        addFieldList(form, r.fields);
        form->Execute(r.fields);
    } else {
        form->ExecuteOt();
    }
    return form;
}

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
            return QFileDialog::getOpenFileName(p, title, dir, filters.join(QStringLiteral(";;")));
        };
    if (!c.chooseColor)
        c.chooseColor = [](QWidget *p, const QColor &initial) { return QColorDialog::getColor(initial, p); };
    if (!c.chooseFont)
        c.chooseFont = [](QWidget *p, QFont &font) {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, font, p);
            if (ok)
                font = chosen;
            return ok;
        };
    if (!c.openDocument) {
        const PrintFormCallbacks pf = c.printForm;
        c.openDocument = [pf](const DocumentRequest &r) { return openDocumentWindow(r, pf); };
    }
    if (!c.openExternal)
        // The helper tells the user itself where the file is when nothing opens it.
        c.openExternal = [](const QString &path) {
            kv::common::OpenWithDesktop(nullptr, path);
            return true;
        };
    if (!c.help)
        c.help = [](const QString &) {};
    return c;
}

} // namespace kv::reports
