/*
 * Window for the materials attached to one report definition. open reads the definition, decodes
 * its materials memo into a MaterialList and fills the list widget. Selecting a row calls
 * showMaterial, which fills the name and path fields and loads the file into the read-only view.
 * Edits go into the MaterialList first and are then mirrored into the list widget's text. Nothing
 * is stored until closeEvent calls saveIfChanged, which encodes the list back into the INFO memo
 * of the record opened last.
 */
#include "TFormInfoDoc.h"

#include "InsDelKeys.h"

#include "DefinitionCodec.h"
#include "DocumentFile.h"
#include "MassotFields.h"
#include "ReportDefinitions.h"
#include "TDMform.h"
#include "TemplateFile.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kv::reports {

TFormInfoDoc::TFormInfoDoc(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent)
    : QWidget(parent)
    , dm_(dm)
    , cb_(callbacks.withDefaults())
{
    setObjectName(QStringLiteral("FormInfoDoc"));
    setProperty("helpTopic", QStringLiteral("FormInfoDoc"));
    // Closing deletes the window, so closeEvent is the last point at which the list can be saved.
    setAttribute(Qt::WA_DeleteOnClose);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListMaterials"));
    // The key filter is parented to the list and needs no other owner. Ins and Del run the same
    // methods as the two buttons.
    new InsDelKeys(
        list_, [this] { addMaterial(); }, [this] { deleteMaterial(); });
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *add = button(QStringLiteral("Добавить материал (Ins)"), "BtnAdd");
    QPushButton *del = button(QStringLiteral("Удалить материал (Del)"), "BtnDelete");
    auto *caption = new QLabel(QStringLiteral("<a href=\"open\">Материал:</a>"), this);
    caption->setObjectName(QStringLiteral("LabelMaterial"));
    caption->setToolTip(QStringLiteral("Открыть в редакторе"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EditName"));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("EditPath"));
    QPushButton *find = button(QStringLiteral("..."), "BtnFind");
    find->setToolTip(QStringLiteral("Найти файл справки"));
    QPushButton *edit = button(QStringLiteral("Открыть в редакторе"), "BtnOpen");
    view_ = new QTextBrowser(this);
    view_->setObjectName(QStringLiteral("ViewDocument"));
    view_->setReadOnly(true);

    auto *left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(list_, 1);
    left->addWidget(add);
    left->addWidget(del);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Название"), this), 0, 0);
    fields->addWidget(name_, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Документ"), this), 1, 0);
    fields->addWidget(path_, 1, 1);
    fields->addWidget(find, 1, 2);
    fields->addWidget(edit, 1, 3);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(view_, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    connect(add, &QPushButton::clicked, this, &TFormInfoDoc::addMaterial);
    connect(del, &QPushButton::clicked, this, &TFormInfoDoc::deleteMaterial);
    connect(caption, &QLabel::linkActivated, this, &TFormInfoDoc::openInEditor);
    connect(edit, &QPushButton::clicked, this, &TFormInfoDoc::openInEditor);
    connect(list_, &QListWidget::currentRowChanged, this, &TFormInfoDoc::showMaterial);
    // Works on the current row. With no row, MaterialList::rename ignores the -1 and there is no
    // current item, so nothing changes.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int i = list_->currentRow();
        materials_.rename(i, t);
        if (QListWidgetItem *item = list_->currentItem())
            item->setText(t);
    });
    // The path is stored trimmed and the view is reloaded on every keystroke, so a path still
    // being typed shows the loader's message until it names a readable file.
    connect(path_, &QLineEdit::textEdited, this, [this](const QString &t) {
        materials_.setPath(list_->currentRow(), t.trimmed());
        loadView(t.trimmed());
    });
    // The chosen file is stored relative to the program directory. choose also renames the entry
    // from the file name, so the list item's text is refreshed before showMaterial refills the
    // fields and the view.
    connect(find, &QPushButton::clicked, this, [this] {
        const int i = list_->currentRow();
        if (i < 0)
            return;
        const QString file = cb_.openFileName(this, QStringLiteral("Найти файл справки"),
            {QStringLiteral("RTF (Built-In RichView Import) (*.rtf)"), QStringLiteral("RichView Format Files (*.rvf)")},
            programDir());
        if (file.isEmpty())
            return;
        materials_.choose(i, TemplateFile::relativePath(file, programDir()));
        list_->item(i)->setText(materials_.items()[size_t(i)].name);
        showMaterial(i);
    });
    resize(820, 520);
}

// The data module's root, always ending in a slash; for example a root of "data" gives "data/".
QString TFormInfoDoc::programDir() const
{
    QString dir = dm_.root();
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// When read finds no definition, it returns false and leaves the window and recNo_ as they were.
// recNo_ is set only after a successful read.
bool TFormInfoDoc::open(uint32_t recNo)
{
    const auto def = dm_.reports().read(recNo);
    if (!def)
        return false;
    recNo_ = recNo;
    setWindowTitle(QStringLiteral("Справочные материалы: ") + def->title);
    // Building a fresh MaterialList resets the changed flag, so only edits made after opening
    // count as changes.
    materials_ = MaterialList(DefinitionCodec::loadMaterials(def->materials));
    {
        // Signals are blocked while the list is refilled, so currentRowChanged does not fire for
        // each added item. The first row is then selected, and showMaterial is called explicitly,
        // also for an empty list.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const AttachedMaterial &m : materials_.items())
            list_->addItem(m.name);
    }
    list_->setCurrentRow(materials_.size() > 0 ? 0 : -1);
    showMaterial(list_->currentRow());
    return true;
}

bool TFormInfoDoc::Execute(uint32_t recNo)
{
    if (!open(recNo))
        return false;
    if (cb_.printForm.registerTab)
        cb_.printForm.registerTab(this);
    show();
    raise();
    return true;
}

// An index outside the list, such as -1 after the last material is deleted, disables and clears
// both fields and empties the view.
void TFormInfoDoc::showMaterial(int index)
{
    loading_ = true;
    const bool any = index >= 0 && index < materials_.size();
    name_->setEnabled(any);
    path_->setEnabled(any);
    name_->setText(any ? materials_.items()[size_t(index)].name : QString());
    path_->setText(any ? materials_.items()[size_t(index)].path : QString());
    loading_ = false;
    if (any)
        loadView(materials_.items()[size_t(index)].path);
    else
        view_->clear();
}

// Resolves the stored path against the program directory. The messages name the full path, or the
// program directory when the full path comes back empty. A missing or wrong-format file shows a
// plain-text message instead of a document.
void TFormInfoDoc::loadView(const QString &stored)
{
    view_->clear();
    const QString full = TemplateFile::fullPath(stored, programDir());
    const QString shown = full.isEmpty() ? programDir() : full;
    switch (TemplateFile::kindOf(full, false)) {
    case TemplateFile::Kind::Missing:
        view_->setPlainText(TemplateFile::missingMessage(shown));
        return;
    case TemplateFile::Kind::WrongFormat:
        view_->setPlainText(TemplateFile::formatMessage(shown, QStringLiteral("rtf, rvf")));
        return;
    default:
        break;
    }
    // The document is parented to the view. If loading fails it is deleted at once, and the
    // loader's error text is shown instead.
    auto *doc = new QTextDocument(view_);
    QString error;
    if (DocumentFile::load(full, *doc, &error)) {
        view_->setDocument(doc);
    } else {
        delete doc;
        view_->setPlainText(error);
    }
}

// The entry "Новый" is added and selected before the file dialog opens. Cancelling the dialog
// keeps that entry with an empty path.
void TFormInfoDoc::addMaterial()
{
    const int i = materials_.add();
    list_->addItem(materials_.items()[size_t(i)].name);
    list_->setCurrentRow(i);
    const QString file = cb_.openFileName(this, QStringLiteral("Найти файл справки"),
        {QStringLiteral("RTF (Built-In RichView Import) (*.rtf)"), QStringLiteral("RichView Format Files (*.rvf)")},
        programDir());
    if (!file.isEmpty()) {
        materials_.choose(i, TemplateFile::relativePath(file, programDir()));
        list_->item(i)->setText(materials_.items()[size_t(i)].name);
    }
    showMaterial(i);
}

// Asks for confirmation first. List signals are blocked while the item is taken out and the next
// row is selected, so showMaterial then runs once, with the row MaterialList::remove returned (-1
// when the list became empty).
void TFormInfoDoc::deleteMaterial()
{
    const int i = list_->currentRow();
    if (i < 0)
        return;
    const QString question = QStringLiteral("Материал \"") + materials_.items()[size_t(i)].name
        + QStringLiteral("\n будет удален. Подтвердите удаление !");
    if (!cb_.askYesNo(this, question))
        return;
    const int next = materials_.remove(i);
    {
        const QSignalBlocker block(list_);
        delete list_->takeItem(i);
        list_->setCurrentRow(next);
    }
    showMaterial(next);
}

// Checks the file first and reports a missing or wrong-format file with its stored path. Otherwise
// it asks the document window to open the full path, titled with the material's name between two
// spaces.
void TFormInfoDoc::openInEditor()
{
    const int i = list_->currentRow();
    if (i < 0)
        return;
    const AttachedMaterial &m = materials_.items()[size_t(i)];
    const QString full = TemplateFile::fullPath(m.path, programDir());
    switch (TemplateFile::kindOf(full, false)) {
    case TemplateFile::Kind::Missing:
        cb_.showError(this, TemplateFile::missingMessage(m.path));
        return;
    case TemplateFile::Kind::WrongFormat:
        cb_.showError(this, TemplateFile::formatMessage(m.path, QStringLiteral("rtf, rvs")));
        return;
    default:
        break;
    }
    DocumentRequest r;
    r.title = QLatin1Char(' ') + m.name + QLatin1Char(' ');
    r.path = full;
    cb_.openDocument(r);
}

// Writes nothing when the list is unchanged or no definition has been opened (recNo_ still 0).
// After a write, the list is rebuilt from its own items, which clears the changed flag, so a
// second call writes nothing.
void TFormInfoDoc::saveIfChanged()
{
    if (!materials_.changed() || recNo_ == 0)
        return;
    dm_.reports().saveText(recNo_, kv::reports::massot::kInfo, DefinitionCodec::saveMaterials(materials_.items()));
    materials_ = MaterialList(materials_.items());
}

// A failed write is reported, but the close goes ahead, and the unsaved list is then lost along
// with the window.
void TFormInfoDoc::closeEvent(QCloseEvent *event)
{
    try {
        saveIfChanged();
    } catch (const std::exception &e) {
        cb_.showError(this, QStringLiteral("Не могу записать список материалов:\n") + QString::fromUtf8(e.what()));
    }
    QWidget::closeEvent(event);
}

} // namespace kv::reports
