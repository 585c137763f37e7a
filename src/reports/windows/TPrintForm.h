#pragma once
// "Форма для печати": the window in which every finished document is shown,
// edited, saved, previewed and printed. The caller loads or fills the
// document and says how the window is to save it; the window does not know
// where the document came from.
#include "PageSetup.h"
#include "PrintFormCallbacks.h"
#include <QMainWindow>
#include <QTextDocument>
#include <QTextFormat>
#include <functional>
#include <memory>

class QFontComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QTextEdit;

namespace Ui {
class TPrintForm;
}

namespace kv::reports {

class FindReplaceDialog;
class FontSizeBox;
class TPreviewForm;
struct PrintFormActions;

class TPrintForm : public QMainWindow {
    Q_OBJECT
public:
    // The types of Save as, in the order of the dialog's list (1-based).
    enum SaveType { SaveRtf = 1, SaveExcel = 2, SaveNative = 3, SaveText = 4, SaveUnicodeText = 5, SavePdf = 6 };

    explicit TPrintForm(QWidget *parent = nullptr, const PrintFormCallbacks &callbacks = {});
    ~TPrintForm() override;

    // What the caller sets before showing the window.
    void setTitle(const QString &title) { setWindowTitle(title); }
    void setLoadFile(const QString &path) { loadFile_ = path; }
    // Shows a finished document instead of reading the load file; the load
    // file stays the file the document belongs to. The window owns it.
    void setDocument(std::unique_ptr<QTextDocument> doc) { handed_ = std::move(doc); }
    // Puts a finished document in place of the one shown (the start of a
    // report shown while the rest was written), as a handed document is
    // shown; the window's files stay as they are.
    void replaceShownDocument(std::unique_ptr<QTextDocument> doc);
    void setCurrentFileName(const QString &path) { callerCurrentFile_ = path; }
    void setSaveBackFile(const QString &path) { saveBackFile_ = path; }
    void setMargins(double top, double bottom, double left, double right);
    void setOrientation(int code) { page_.landscape = PageSetup::landscapeFromCode(code); }
    void setReadOnly(bool readOnly);
    QTextEdit *editor() const { return editor_; }
    QTextDocument *document() const;

    // Prepares and shows the window; the current file becomes the save-back
    // file. Reports, printed forms, help files and attached materials.
    void ExecuteOt(const QString &sourceWindowName = QString(), const QString &sourceEditorName = QString());
    // Template editing: keeps the report's output field names, so that a
    // click on a hyperlink checks its field.
    void Execute(const QStringList &fieldNames);

    QString currentFile() const { return currentFile_; }
    const PageSetup &pageSetup() const { return page_; }
    QString statusText() const;
    void setStatusText(const QString &text);
    QString caretText() const;
    PrintFormActions &actions() const { return *actions_; }

    // Commands; the dialogs come through the callbacks.
    bool Save();
    bool SaveAs(int preselectedType = SaveRtf);
    void NewDocument();
    void Open();
    void Print();
    // Opens the preview on this window's pages; null for an empty document.
    TPreviewForm *Preview();
    // The same without dialogs, as the commands carry them out.
    bool saveAsFile(const QString &path, int type);
    bool openFile(const QString &path, int type);
    bool findNext(const QString &text, QTextDocument::FindFlags flags, bool replacing);
    void replaceOne(const QString &text, const QString &replacement, QTextDocument::FindFlags flags);
    int replaceAll(const QString &text, const QString &replacement, QTextDocument::FindFlags flags);
    bool insertPicture(const QString &path);
    void checkFieldLink(const QString &fieldName);
    void applyFontSize(double points);
    void applyFontFamily(const QString &family);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void buildUi();
    void connectActions();
    void updateFormatState();
    void updateEditState();
    void changeCharFormat(const std::function<void(QTextCharFormat &)> &change);
    void askBackground(bool paragraph);
    void showFind(bool replacing);
    void saveBack();
    bool isLoadFile(const QString &path) const;
    // Before the first write over a load file that could not be read, the
    // file is kept beside it as ".bak".
    void keepDamagedOriginal(const QString &path);
    bool loadInto(const QString &path, int kind, QTextDocument &doc, QString *error);
    void replaceDocument(QTextDocument *doc);
    bool askSaveChanges();
    void showError(const QString &detail);

    PrintFormCallbacks cb_;
    std::unique_ptr<Ui::TPrintForm> ui_;
    QTextEdit *editor_ = nullptr;
    std::unique_ptr<PrintFormActions> actions_; // the QActions themselves are children of the window
    QFontComboBox *fontBox_ = nullptr;
    FontSizeBox *sizeBox_ = nullptr;
    QLabel *statusText_ = nullptr;
    QLabel *caretText_ = nullptr;
    QProgressBar *gauge_ = nullptr;
    FindReplaceDialog *findDialog_ = nullptr;
    FindReplaceDialog *replaceDialog_ = nullptr;

    QString loadFile_;
    std::unique_ptr<QTextDocument> handed_;
    QString callerCurrentFile_;
    QString currentFile_;
    QString saveBackFile_;
    QString sourceWindow_;
    QString sourceEditor_;
    PageSetup page_;
    QStringList fields_;
    bool templateMode_ = false;
    bool readOnly_ = false;
    bool loadFailed_ = false; // the load file could not be read: never saved over blindly
    QString loadedFrom_; // the file the shown document was read from
    bool savedToFile_ = false; // "Сохранить" wrote the current file
    bool updatingState_ = false;
};

} // namespace kv::reports
