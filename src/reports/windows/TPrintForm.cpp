/*
 * The rich-text document window: a QTextEdit inside a main window with file, edit, paragraph and
 * font commands, find/replace, picture insertion, printing and preview, and on close a save-back
 * of its text to a file. Execute (template mode with field names) and ExecuteOt (with a source
 * window to refresh) both run prepare, which picks the document to show and resets the modified
 * mark, undo state and status. Character formatting goes through changeCharFormat.
 * updateFormatState mirrors the caret's format into the tool bar after each cursor or format
 * change. Closing asks to save, writes back, refreshes the source window and removes the tab. All
 * dialogs and messages go through PrintFormCallbacks, completed with defaults at construction.
 */
#include "TPrintForm.h"

#include "DocumentFile.h"
#include "DocumentSearch.h"
#include "FindReplaceDialog.h"
#include "FontSizeBox.h"
#include "ImageNames.h"
#include "ParagraphCommands.h"
#include "PrintFormActions.h"
#include "PrintJob.h"
#include "PrintLayout.h"
#include "StyleConversion.h"
#include "TPreviewForm.h"
#include "TextStyleList.h"
#include "ui_TPrintForm.h"
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QUrl>

namespace kv::reports {

namespace {

const QStringList kSaveFilters
    = {QStringLiteral("RTF (Built-In RichView Export)|*.rtf"), QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx"),
        QStringLiteral("RichView Format Files (*.rvf)|*.rvf"), QStringLiteral("Text (*.txt)|*.txt"),
        QStringLiteral("Unicode Text (*.txt)|*.txt"), QStringLiteral("PDF (*.pdf)|*.pdf")};
// kSaveExtensions is indexed by save type, which is the filter's position plus one (see SaveAs).
// Entry 0 is therefore empty, and entry n matches filter n-1: type 1 gives ".rtf", type 6 gives
// ".pdf".
const char *const kSaveExtensions[] = {"", ".rtf", ".xlsx", ".rvf", ".txt", ".txt", ".pdf"};
const QStringList kOpenFilters
    = {QStringLiteral("RTF (Built-In RichView Import)|*.rtf"), QStringLiteral("RichView Format Files (*.rvf)|*.rvf")};

// Any type not listed, including 0, gives Unknown, and saveAsFile then writes nothing.
DocumentKind kindOfSaveType(int type)
{
    switch (type) {
    case TPrintForm::SaveRtf:
        return DocumentKind::Rtf;
    case TPrintForm::SaveExcel:
        return DocumentKind::Xlsx;
    case TPrintForm::SaveNative:
        return DocumentKind::Native;
    case TPrintForm::SaveText:
        return DocumentKind::Text1251;
    case TPrintForm::SaveUnicodeText:
        return DocumentKind::TextUnicode;
    case TPrintForm::SavePdf:
        return DocumentKind::Pdf;
    default:
        return DocumentKind::Unknown;
    }
}

// ".RTF" as RTF and ".RVF" in the native format; other files are not loaded.
int loadKindOf(const QString &path)
{
    // The match ignores letter case: "report.Rtf" gives "RTF". The int result lets -1 mean "do not
    // load".
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("RTF"))
        return int(DocumentKind::Rtf);
    if (ext == QLatin1String("RVF"))
        return int(DocumentKind::Native);
    return -1;
}

// Counts windows over the whole process, giving each a distinct object name: PrintForm1,
// PrintForm2, and so on.
int counter = 0;

// Tool bar pictures come from the icon theme. Without a desktop session
// Qt knows no theme and no place to look for one: then the system's icons
// are searched, with Adwaita behind whatever theme there is.
bool ensureIconTheme()
{
    // The system folder is appended only once, however many windows are built.
    const QString system = QStringLiteral("/usr/share/icons");
    if (!QIcon::themeSearchPaths().contains(system))
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << system);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    // Adwaita becomes the fallback when none is set, or when the current themes lack
    // "document-open". The final check decides between picture buttons and text buttons.
    if (QIcon::fallbackThemeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("document-open")))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return QIcon::hasThemeIcon(QStringLiteral("document-open"));
}

} // namespace

TPrintForm::TPrintForm(QWidget *parent, const PrintFormCallbacks &callbacks)
    : QMainWindow(parent)
    , cb_(callbacks.withDefaults())
    , ui_(std::make_unique<Ui::TPrintForm>())
{
    setObjectName(QStringLiteral("PrintForm%1").arg(++counter));
    setWindowTitle(QStringLiteral("Форма для печати"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    connectActions();
}

TPrintForm::~TPrintForm() = default;

QTextDocument *TPrintForm::document() const
{
    return editor_->document();
}

void TPrintForm::buildUi()
{
    const bool pictures = ensureIconTheme();
    ui_->setupUi(this);
    // With pictures the buttons show them and the captions become hints;
    // without, the captions stand on the buttons.
    for (QToolBar *bar : {ui_->FileBar, ui_->FontBar})
        bar->setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    editor_ = ui_->rve;
    // The viewport filter passes mouse releases to eventFilter, which handles link and field
    // clicks.
    editor_->viewport()->installEventFilter(this);
    // The document is a child of the editor, so it is deleted with it unless replaceDocument swaps
    // it out first.
    QTextDocument *doc = new QTextDocument(editor_);
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    editor_->setDocument(doc);

    actions_ = std::make_unique<PrintFormActions>(*ui_, this);
    addActions(actions_->all());

    // Boxes in a tool bar and labels in a status bar are placed here: the
    // form file holds neither.
    fontBox_ = new QFontComboBox(ui_->FontBar);
    fontBox_->setObjectName(QStringLiteral("FontName"));
    sizeBox_ = new FontSizeBox(ui_->FontBar);
    // Both widgets go ahead of the bold button, in this order: font box, then size box.
    ui_->FontBar->insertWidget(actions_->bold, fontBox_);
    ui_->FontBar->insertWidget(actions_->bold, sizeBox_);

    statusText_ = new QLabel(this);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    caretText_ = new QLabel(this);
    caretText_->setObjectName(QStringLiteral("CaretText"));
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setMaximumWidth(150);
    gauge_->hide(); // shown only while a conversion runs
    statusBar()->addWidget(statusText_, 1);
    statusBar()->addWidget(caretText_);
    statusBar()->addPermanentWidget(gauge_);

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

void TPrintForm::connectActions()
{
    PrintFormActions &a = *actions_;
    connect(a.newDoc, &QAction::triggered, this, &TPrintForm::NewDocument);
    connect(a.open, &QAction::triggered, this, &TPrintForm::Open);
    connect(a.save, &QAction::triggered, this, &TPrintForm::Save);
    connect(a.saveAs, &QAction::triggered, this, [this] { SaveAs(SaveRtf); });
    connect(a.saveExcel, &QAction::triggered, this, [this] { SaveAs(SaveExcel); });
    connect(a.preview, &QAction::triggered, this, &TPrintForm::Preview);
    connect(a.print, &QAction::triggered, this, &TPrintForm::Print);
    connect(a.find, &QAction::triggered, this, [this] { showFind(false); });
    connect(a.replace, &QAction::triggered, this, [this] { showFind(true); });
    connect(a.cut, &QAction::triggered, editor_, &QTextEdit::cut);
    connect(a.copy, &QAction::triggered, editor_, &QTextEdit::copy);
    connect(a.paste, &QAction::triggered, editor_, &QTextEdit::paste);
    connect(a.del, &QAction::triggered, this, [this] { editor_->textCursor().removeSelectedText(); });
    connect(a.selectAll, &QAction::triggered, editor_, &QTextEdit::selectAll);
    connect(a.undo, &QAction::triggered, editor_, &QTextEdit::undo);
    connect(a.redo, &QAction::triggered, editor_, &QTextEdit::redo);
    auto align = [this](Qt::Alignment al) {
        QTextCursor c = editor_->textCursor();
        ParagraphCommands::setAlignment(c, al);
    };
    // AlignAbsolute keeps left and right fixed whatever the layout direction. updateFormatState
    // reads these back, and treats trailing as right.
    connect(a.alignLeft, &QAction::triggered, this, [=] { align(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(a.alignCenter, &QAction::triggered, this, [=] { align(Qt::AlignHCenter); });
    connect(a.alignRight, &QAction::triggered, this, [=] { align(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(a.alignJustify, &QAction::triggered, this, [=] { align(Qt::AlignJustify); });
    auto list = [this](QAction *action, QTextListFormat::Style style) {
        QTextCursor c = editor_->textCursor();
        // The action's state after the click decides. A checked action asks for its list style; an
        // unchecked one passes ListStyleUndefined. updateFormatState then sets the checks from the
        // list the cursor actually ends up in.
        ParagraphCommands::setList(c, action->isChecked() ? style : QTextListFormat::ListStyleUndefined);
        updateFormatState();
    };
    connect(a.numbering, &QAction::triggered, this, [=] { list(a.numbering, QTextListFormat::ListDecimal); });
    connect(a.bullets, &QAction::triggered, this, [=] { list(a.bullets, QTextListFormat::ListDisc); });
    connect(a.indentLess, &QAction::triggered, this, [this] {
        QTextCursor c = editor_->textCursor();
        ParagraphCommands::stepIndent(c, -1);
    });
    connect(a.indentMore, &QAction::triggered, this, [this] {
        QTextCursor c = editor_->textCursor();
        ParagraphCommands::stepIndent(c, +1);
    });
    connect(a.bold, &QAction::triggered, this, [this](bool on) {
        changeCharFormat([on](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(a.italic, &QAction::triggered, this,
        [this](bool on) { changeCharFormat([on](QTextCharFormat &f) { f.setFontItalic(on); }); });
    connect(a.underline, &QAction::triggered, this,
        [this](bool on) { changeCharFormat([on](QTextCharFormat &f) { f.setFontUnderline(on); }); });
    connect(a.strikeOut, &QAction::triggered, this,
        [this](bool on) { changeCharFormat([on](QTextCharFormat &f) { f.setFontStrikeOut(on); }); });
    connect(a.font, &QAction::triggered, this, [this] {
        bool ok = false;
        // The size is clamped to 1..72 points. A pixel-sized font reports -1 points and so becomes
        // 1.
        const QFont font = QFontDialog::getFont(&ok, editor_->currentFont(), this, QStringLiteral("Шрифт"));
        if (ok)
            changeCharFormat([&](QTextCharFormat &f) {
                f.setFontFamilies(QStringList {font.family()});
                f.setFontPointSize(std::clamp(font.pointSizeF(), 1.0, 72.0));
                f.setFontWeight(font.weight());
                f.setFontItalic(font.italic());
                f.setFontUnderline(font.underline());
                f.setFontStrikeOut(font.strikeOut());
            });
    });
    connect(a.textColor, &QAction::triggered, this, [this] {
        // The dialog opens at the caret's text color. An invalid color means the choice was
        // cancelled, and nothing changes.
        const QColor c = cb_.chooseColor(this, editor_->textCursor().charFormat().foreground().color());
        if (c.isValid())
            changeCharFormat([c](QTextCharFormat &f) { f.setForeground(c); });
    });
    connect(a.textBackground, &QAction::triggered, this, [this] { askBackground(false); });
    connect(a.paragraphBackground, &QAction::triggered, this, [this] { askBackground(true); });
    connect(a.pageBreak, &QAction::triggered, this, [this] {
        QTextCursor c = editor_->textCursor();
        QTextBlockFormat f;
        // The new paragraph inserted at the caret starts on a new page.
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(f);
    });
    connect(a.picture, &QAction::triggered, this, [this] {
        int type = 0;
        const QString path = cb_.openFileName(this, QStringLiteral("Вставка картинки"),
            {QStringLiteral("Graphics(*.bmp;*.wmf;*.emf;*.ico;*.jpg;*.jpeg)|*.bmp;*.wmf;*.emf;*.ico;*.jpg;*.jpeg"),
                QStringLiteral("All(*.*)|*.*")},
            &type);
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            insertPicture(path);
    });

    connect(fontBox_, &QFontComboBox::textActivated, this, &TPrintForm::applyFontFamily);
    connect(sizeBox_, &FontSizeBox::sizeChosen, this, &TPrintForm::applyFontSize);
    // Both caret moves and format changes resync the tool bar.
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &TPrintForm::updateFormatState);
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, &TPrintForm::updateFormatState);
    connect(editor_, &QTextEdit::copyAvailable, this, &TPrintForm::updateEditState);
    connect(editor_, &QTextEdit::undoAvailable, a.undo, &QAction::setEnabled);
    connect(editor_, &QTextEdit::redoAvailable, a.redo, &QAction::setEnabled);
    connect(editor_, &QTextEdit::textChanged, this, [this] {
        // The mark is shown only while the document counts as modified. Saving and prepare clear
        // it.
        if (document()->isModified())
            statusText_->setText(QStringLiteral("Изменено"));
    });
    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        // The menu is built on each request from the window's shared actions, so their enabled
        // states apply inside it too.
        menu.addActions({actions_->cut, actions_->copy, actions_->paste, actions_->del});
        menu.addSeparator();
        menu.addActions({actions_->preview, actions_->print});
        menu.addSeparator();
        menu.addActions({actions_->find, actions_->replace});
        menu.exec(editor_->viewport()->mapToGlobal(pos));
    });
    // Nothing is selected at first, so cut, copy and delete start disabled.
    updateEditState();
}

void TPrintForm::setMargins(double top, double bottom, double left, double right)
{
    // The margins are only stored here. They take effect at the next print, preview or save that
    // lays out pages through page_.
    page_.topMm = top, page_.bottomMm = bottom, page_.leftMm = left, page_.rightMm = right;
}

void TPrintForm::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // readOnly_ also disables cut and delete, enables link clicks, and skips the save question on
    // close.
    editor_->setReadOnly(readOnly);
}

QString TPrintForm::statusText() const
{
    return statusText_->text();
}
void TPrintForm::setStatusText(const QString &text)
{
    statusText_->setText(text);
}

QString TPrintForm::caretText() const
{
    return caretText_->text();
}

bool TPrintForm::loadInto(const QString &path, int kind, QTextDocument &doc, QString *error)
{
    // The default font is set before loading, so text without a font of its own gets Arial 12, as
    // new documents do.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    return DocumentFile::load(path, DocumentKind(kind), doc, error);
}

void TPrintForm::replaceDocument(QTextDocument *doc)
{
    // The old document is deleted later, so events still being handled for it can finish. Passing
    // the same document again keeps it.
    QTextDocument *old = document();
    doc->setParent(editor_);
    editor_->setDocument(doc);
    if (old != doc)
        old->deleteLater();
}

// A handed document wins over the load file. A load file with another extension is skipped without
// a message. A failed load keeps the present document and sets loadFailed_, so a later save over
// that file first keeps a ".bak" copy.
void TPrintForm::prepare()
{
    // 2: the handed document, or else the load file by extension.
    if (handed_) {
        replaceDocument(handed_.release());
        if (!loadFile_.isEmpty())
            currentFile_ = QFileInfo(loadFile_).absoluteFilePath();
    } else if (!loadFile_.isEmpty() && QFileInfo::exists(loadFile_)) {
        const int kind = loadKindOf(loadFile_);
        if (kind >= 0) {
            auto *doc = new QTextDocument(editor_);
            QString error;
            if (loadInto(loadFile_, kind, *doc, &error)) {
                replaceDocument(doc);
                currentFile_ = QFileInfo(loadFile_).absoluteFilePath();
                // loadedFrom_ records the file actually read. saveBack compares it with the
                // save-back file to skip rewriting unchanged text.
                loadedFrom_ = currentFile_;
            } else {
                delete doc;
                loadFailed_ = true;
                showError(error);
            }
        }
    }
    // 3: the caller's current file, when it exists.
    if (!callerCurrentFile_.isEmpty() && QFileInfo::exists(callerCurrentFile_))
        currentFile_ = QFileInfo(callerCurrentFile_).absoluteFilePath();
    // 4
    editor_->setFocus();
    // The mark is cleared after the swap, so loading does not count as a change. Undo and redo are
    // then set from the new document's own stack.
    document()->setModified(false);
    editor_->moveCursor(QTextCursor::Start);
    actions_->undo->setEnabled(document()->isUndoAvailable());
    actions_->redo->setEnabled(document()->isRedoAvailable());
    statusText_->clear();
    updateFormatState();
}

void TPrintForm::replaceShownDocument(std::unique_ptr<QTextDocument> doc)
{
    // prepare may set currentFile_ from the load file or the caller's file. The file current
    // before the swap is restored afterwards.
    const QString current = currentFile_;
    handed_ = std::move(doc);
    prepare();
    currentFile_ = current;
}

void TPrintForm::ExecuteOt(const QString &sourceWindowName, const QString &sourceEditorName)
{
    sourceWindow_ = sourceWindowName;
    sourceEditor_ = sourceEditorName;
    templateMode_ = false;
    prepare();
    // In this mode Save writes to the save-back file. With no save-back file, Save opens Save As.
    currentFile_ = saveBackFile_.isEmpty() ? QString() : QFileInfo(saveBackFile_).absoluteFilePath();
    cb_.registerTab(this);
    show();
}

void TPrintForm::Execute(const QStringList &fieldNames)
{
    fields_ = fieldNames;
    templateMode_ = true;
    prepare();
    cb_.registerTab(this);
    show();
}

void TPrintForm::showError(const QString &detail)
{
    // With an empty detail only the heading is shown. Otherwise the detail follows on a second
    // line.
    cb_.message(this, QStringLiteral("Ошибка"),
        detail.isEmpty() ? QStringLiteral("Ошибка") : QStringLiteral("Ошибка\n") + detail, QMessageBox::Critical);
}

bool TPrintForm::Save()
{
    // Without a current file, Save As opens with RTF preselected. Because Save As leaves
    // currentFile_ empty, the next Save asks again.
    if (currentFile_.isEmpty())
        return SaveAs(SaveRtf);
    keepDamagedOriginal(currentFile_);
    QString error;
    if (!DocumentFile::saveByExtension(currentFile_, *document(), &error, page_)) {
        showError(error);
        return false;
    }
    document()->setModified(false);
    statusText_->clear();
    // savedToFile_ tells saveBack that the file was written here, so the source window is
    // refreshed even when nothing is left to write.
    savedToFile_ = true;
    return true;
}

bool TPrintForm::SaveAs(int preselectedType)
{
    // The save type is one more than the dialog's 0-based filter index. It is converted down
    // before the dialog and back up after it.
    int type = preselectedType - 1;
    const QString path = cb_.saveFileName(this, QStringLiteral("Сохранить как"), kSaveFilters, &type);
    if (path.isEmpty())
        return false;
    return saveAsFile(path, type + 1);
}

bool TPrintForm::saveAsFile(const QString &path, int type)
{
    DocumentKind kind = kindOfSaveType(type);
    if (kind == DocumentKind::Unknown)
        return false;
    QString name = path;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty()) {
        // A name without an extension gets the chosen type's extension: "report" with type 6
        // becomes "report.pdf".
        name += QLatin1String(kSaveExtensions[type]);
    } else {
        // The extension typed decides what is written, so that "x.pdf" is a
        // PDF whatever type the list showed; either text type stays text.
        const DocumentKind typed = kindForExtension(name);
        if (typed == DocumentKind::Unknown) {
            showError(QStringLiteral("Не умею записывать файлы с расширением .%1: укажите .rtf, .xlsx, .rvf, .txt "
                                     "или .pdf")
                          .arg(suffix));
            return false;
        }
        // A typed extension giving Text1251 leaves a chosen Unicode Text type alone. Any other
        // known extension replaces the chosen type.
        if (!(typed == DocumentKind::Text1251 && kind == DocumentKind::TextUnicode))
            kind = typed;
    }
    // The gauge is shown only for the length of the save and stays at 0 meanwhile.
    gauge_->show();
    gauge_->setValue(0);
    QString error;
    // A PDF carries the document's title.
    document()->setMetaInformation(QTextDocument::DocumentTitle, windowTitle());
    const bool ok = DocumentFile::save(name, kind, *document(), &error, page_);
    gauge_->hide();
    if (!ok)
        showError(error);
    // Save as leaves the current file and the modified mark alone.
    return ok;
}

bool TPrintForm::askSaveChanges()
{
    // With nothing to lose, closing and New go ahead without asking.
    if (readOnly_ || !document()->isModified())
        return true;
    const auto answer = cb_.ask(this, QStringLiteral("Файл был изменен"), QStringLiteral("Сохранить изменения?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // Save returns false when its Save As dialog is cancelled or the write fails, so the caller
    // stops.
    if (answer == QMessageBox::Yes)
        return Save(); // a cancelled or failed save keeps the window open
    return true;
}

void TPrintForm::NewDocument()
{
    if (!askSaveChanges())
        return;
    // Clearing the current file makes the next Save ask for a name.
    currentFile_.clear();
    statusText_->clear();
    setWindowTitle(QStringLiteral("Новый"));
    auto *doc = new QTextDocument(editor_);
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    replaceDocument(doc);
    editor_->setCurrentCharFormat(TextStyleList::defaults().formatOf(0));
    updateFormatState();
}

void TPrintForm::Open()
{
    int type = 0;
    const QString path = cb_.openFileName(this, QStringLiteral("Открыть"), kOpenFilters, &type);
    if (!path.isEmpty())
        openFile(path, type + 1);
}

bool TPrintForm::openFile(const QString &path, int type)
{
    // Filter position 1 (".rvf") loads the native format; any other position loads RTF. The chosen
    // filter decides here, not the extension.
    const int kind = type == 2 ? int(DocumentKind::Native) : int(DocumentKind::Rtf);
    auto *doc = new QTextDocument(editor_);
    QString error;
    if (!loadInto(path, kind, *doc, &error)) {
        delete doc;
        showError(error);
        return false;
    }
    // The current file and the modified mark stay as they were.
    const bool modified = document()->isModified();
    replaceDocument(doc);
    document()->setModified(modified);
    return true;
}

void TPrintForm::Print()
{
    // An empty document, or one that lays out to no pages, prints nothing and shows no dialog.
    if (document()->isEmpty())
        return;
    const auto pages = PrintLayout::paginate(*document(), page_);
    if (pages->pageCount() < 1)
        return;
    QPrinter printer(QPrinter::HighResolution);
    PrintLayout::prepareDevice(printer, page_);
    // The job, and a PDF printed to file, are named after the document.
    printer.setDocName(windowTitle().trimmed().isEmpty() ? QStringLiteral("Документ") : windowTitle().trimmed());
    if (!cb_.printDialog(this, printer, pages->pageCount()))
        return;
    pages->print(printer);
}

TPreviewForm *TPrintForm::Preview()
{
    // The job is shared, so the preview keeps the pages after this window closes.
    auto job = std::make_shared<PrintJob>();
    PrintLayout::prepareDevice(job->printer, page_);
    job->pages = PrintLayout::paginate(*document(), page_);
    // The emptiness checks run after paginating. On failure the job is simply dropped.
    if (document()->isEmpty() || job->pages->pageCount() < 1)
        return nullptr;
    // The preview is a child of this window's parent rather than of this window, so closing this
    // window does not delete it.
    auto *preview = new TPreviewForm(job, cb_, parentWidget());
    preview->Execute(this);
    return preview;
}

void TPrintForm::changeCharFormat(const std::function<void(QTextCharFormat &)> &change)
{
    // The document's style list is read, the change is applied to the cursor through it, and the
    // list is attached back. Without a selection, the resulting format becomes the editor's
    // current format, so the next typed text uses it.
    TextStyleList styles = TextStyleList::of(*document());
    QTextCursor c = editor_->textCursor();
    const QTextCharFormat f = StyleConversion::apply(c, styles, change);
    if (!c.hasSelection())
        editor_->setCurrentCharFormat(f);
    styles.attachTo(*document());
    updateFormatState();
}

void TPrintForm::applyFontSize(double points)
{
    changeCharFormat([points](QTextCharFormat &f) { f.setFontPointSize(points); });
}

void TPrintForm::applyFontFamily(const QString &family)
{
    changeCharFormat([family](QTextCharFormat &f) { f.setFontFamilies(QStringList {family}); });
}

void TPrintForm::askBackground(bool paragraph)
{
    const QString question = paragraph ? QStringLiteral("Сделать фон выбранного параграфа прозрачным?\n"
                                                        "(Да - сделать прозрачным; Нет - выбрать цвет)")
                                       : QStringLiteral("Сделать фон выбранного текста прозрачным?\n"
                                                        "(Да - Сделать прозрачным; Нет - выбрать цвет)");
    const auto answer = cb_.ask(
        this, QStringLiteral("Фон текста"), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return;
    // A default QColor is invalid. Here it stands for "transparent": the paragraph gets it as its
    // background, or the text background is cleared.
    QColor color; // transparent
    if (answer == QMessageBox::No) {
        QTextCursor c = editor_->textCursor();
        const QBrush current = paragraph ? c.blockFormat().background() : c.charFormat().background();
        // When there is no background brush, the dialog opens at white.
        color = cb_.chooseColor(this, current.style() == Qt::NoBrush ? QColor(Qt::white) : current.color());
        if (!color.isValid())
            return;
    }
    if (paragraph) {
        QTextCursor c = editor_->textCursor();
        ParagraphCommands::setBackground(c, color);
    } else {
        changeCharFormat([color](QTextCharFormat &f) {
            if (color.isValid())
                f.setBackground(color);
            else
                f.clearBackground();
        });
    }
}

void TPrintForm::updateEditState()
{
    const bool selected = editor_->textCursor().hasSelection();
    actions_->cut->setEnabled(selected && !readOnly_);
    actions_->copy->setEnabled(selected);
    actions_->del->setEnabled(selected && !readOnly_);
}

void TPrintForm::updateFormatState()
{
    // Setting checks, the font box or the size box can emit signals that lead back here. The flag
    // stops that re-entry.
    if (updatingState_)
        return;
    updatingState_ = true;
    const QTextCursor c = editor_->textCursor();
    const QTextCharFormat f = c.charFormat();
    // Any weight above Medium shows as bold: DemiBold checks the button, Medium does not. The bold
    // action itself sets only Bold or Normal.
    actions_->bold->setChecked(f.fontWeight() > QFont::Medium);
    actions_->italic->setChecked(f.fontItalic());
    actions_->underline->setChecked(f.fontUnderline());
    actions_->strikeOut->setChecked(f.fontStrikeOut());
    const QStringList families = f.fontFamilies().toStringList();
    // A format without a family shows the document's default font.
    const QString family = families.isEmpty() ? document()->defaultFont().family() : families.first();
    {
        const QSignalBlocker block(fontBox_);
        fontBox_->setCurrentFont(QFont(family));
    }
    // A point size of 0 means none is set, so the default size is shown.
    sizeBox_->showSize(f.fontPointSize() > 0 ? f.fontPointSize() : document()->defaultFont().pointSizeF());
    const Qt::Alignment al = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // The checks are tried in this order: center, justify, right (or trailing), and left
    // otherwise, which also covers "no alignment". Checking one action of the exclusive group
    // unchecks the others.
    if (al & Qt::AlignHCenter)
        actions_->alignCenter->setChecked(true);
    else if (al & Qt::AlignJustify)
        actions_->alignJustify->setChecked(true);
    else if (al & (Qt::AlignRight | Qt::AlignTrailing))
        actions_->alignRight->setChecked(true);
    else
        actions_->alignLeft->setChecked(true);
    const QTextList *list = c.currentList();
    const auto style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    actions_->numbering->setChecked(style == QTextListFormat::ListDecimal);
    actions_->bullets->setChecked(style == QTextListFormat::ListDisc);
    // Both numbers are 1-based: the start of the third paragraph shows "3 : 1".
    caretText_->setText(QStringLiteral("%1 : %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
    updateEditState();
    updatingState_ = false;
}

void TPrintForm::showFind(bool replacing)
{
    // The reference goes to whichever member pointer applies, so a dialog made here is stored and
    // reused on later calls.
    FindReplaceDialog *&dialog = replacing ? replaceDialog_ : findDialog_;
    if (!dialog) {
        dialog = new FindReplaceDialog(replacing, this);
        FindReplaceDialog *d = dialog;
        connect(d, &FindReplaceDialog::findNext, this,
            [this, d, replacing] { findNext(d->findText(), d->flags(), replacing); });
        connect(d, &FindReplaceDialog::replaceOne, this,
            [this, d] { replaceOne(d->findText(), d->replaceText(), d->flags()); });
        connect(d, &FindReplaceDialog::replaceAll, this,
            [this, d] { replaceAll(d->findText(), d->replaceText(), d->flags()); });
    }
    if (replacing) // the selected text up to its first line break
        dialog->setFindText(editor_->textCursor().selectedText().section(QChar(0x2029), 0, 0));
    dialog->show();
    dialog->raise();
}

bool TPrintForm::findNext(const QString &text, QTextDocument::FindFlags flags, bool replacing)
{
    // The search starts from the current cursor. A null cursor means no match.
    const QTextCursor found = DocumentSearch::find(*document(), text, editor_->textCursor(), flags);
    if (found.isNull()) {
        if (replacing)
            cb_.message(
                this, QStringLiteral("Поиск и замена"), QStringLiteral("Строка не найдена"), QMessageBox::Information);
        else
            cb_.message(
                this, QStringLiteral("Поиск выполнен"), QStringLiteral("Не могу найти"), QMessageBox::Information);
        return false;
    }
    editor_->setTextCursor(found);
    return true;
}

void TPrintForm::replaceOne(const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    QTextCursor c = editor_->textCursor();
    // The replacement happens only while the selection still matches. Either way the search then
    // moves on, so repeated clicks step through the matches.
    if (DocumentSearch::selectionMatches(c, text, flags)) {
        c.insertText(replacement);
        editor_->setTextCursor(c);
    }
    findNext(text, flags, true);
}

int TPrintForm::replaceAll(const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    const int count = DocumentSearch::replaceAll(*document(), text, replacement, flags, editor_->textCursor());
    cb_.message(this, QStringLiteral("Поиск и замена"), QStringLiteral("%1 строк заменены").arg(count),
        QMessageBox::Information);
    return count;
}

bool TPrintForm::insertPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    // An unreadable file shows a message and inserts nothing.
    if (image.isNull()) {
        cb_.message(this, QStringLiteral("Error"), QStringLiteral("Не могу прочитать картинку из файла ") + path,
            QMessageBox::Critical);
        return false;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString name = imageNameFor(file.readAll());
    // The image is stored in the document under a name made from the file's bytes. The inserted
    // format refers to that name at the image's pixel size.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(image.width());
    f.setHeight(image.height());
    editor_->textCursor().insertImage(f);
    return true;
}

void TPrintForm::checkFieldLink(const QString &fieldName)
{
    // The clicked name is trimmed and compared without letter case. When no field matches, an
    // error is shown.
    for (const QString &f : fields_)
        if (f.compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return;
    cb_.showError(this,
        QStringLiteral("Не нахожу поле с именем \"") + fieldName + QStringLiteral("\"\nВозможно, оно было удалено."));
}

bool TPrintForm::eventFilter(QObject *watched, QEvent *event)
{
    // In a read-only document outside template mode, a click on a link goes to openLink and is
    // consumed there.
    if (!templateMode_ && readOnly_ && watched == editor_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QString href = editor_->anchorAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!href.isEmpty()) {
            cb_.openLink(href);
            return true;
        }
    }
    // In template mode a click on a link checks its field name, and the click still passes on to
    // the editor.
    if (templateMode_ && watched == editor_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (!editor_->anchorAt(me->position().toPoint()).isEmpty()) {
            // The link's text is the field name.
            const QTextCursor at = editor_->cursorForPosition(me->position().toPoint());
            // The fragments of the clicked paragraph are walked to find the anchor fragment
            // holding the click position.
            for (auto it = at.block().begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (frag.charFormat().isAnchor() && frag.contains(at.position())) {
                    checkFieldLink(frag.text());
                    break;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TPrintForm::isLoadFile(const QString &path) const
{
    // Both paths are compared as absolute paths. An empty load file never matches.
    return !loadFile_.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(loadFile_).absoluteFilePath();
}

void TPrintForm::keepDamagedOriginal(const QString &path)
{
    // This happens only after a failed load, only for the load file, and once, since the flag is
    // then cleared.
    if (!loadFailed_ || !isLoadFile(path))
        return;
    // QFile::copy does not overwrite an existing file, so the old ".bak" is removed first.
    QFile::remove(path + QStringLiteral(".bak"));
    QFile::copy(path, path + QStringLiteral(".bak"));
    loadFailed_ = false;
}

void TPrintForm::saveBack()
{
    if (saveBackFile_.isEmpty())
        return;
    // An empty document the user never touched is not written: neither over
    // a damaged file that could not be shown nor as a new file where there
    // was none. When the user wrote something over a damaged file, the old
    // file is kept beside it as ".bak".
    if (!document()->isModified() && document()->isEmpty())
        return;
    // A document read from that very file and not changed since is not
    // written again: only what was changed goes back.
    const bool unchanged = !document()->isModified() && !loadedFrom_.isEmpty()
        && loadedFrom_ == QFileInfo(saveBackFile_).absoluteFilePath();
    // Text that is unchanged and was never saved here writes nothing and refreshes nothing. Text
    // that is unchanged but was saved by Save skips the write and still refreshes the source
    // window.
    if (unchanged && !savedToFile_)
        return;
    if (!unchanged) {
        keepDamagedOriginal(saveBackFile_);
        QString error;
        if (!DocumentFile::saveByExtension(saveBackFile_, *document(), &error, page_))
            showError(error);
    }
    // The source window is reloaded from the load file, not from the save-back file.
    if (!sourceWindow_.isEmpty())
        cb_.refreshSource(sourceWindow_, sourceEditor_, loadFile_);
}

void TPrintForm::closeEvent(QCloseEvent *event)
{
    // When the question is cancelled or the save fails, the close is ignored and the window stays
    // open.
    if (!askSaveChanges()) {
        event->ignore();
        return;
    }
    saveBack();
    cb_.removeTab(this);
    event->accept();
}

} // namespace kv::reports
