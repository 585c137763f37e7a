#pragma once
// The report window: the interval (month or day style), the sort choice,
// "По убыванию", "Выдавать только итоги", the organisation list, the note,
// the text-variant boxes and the commands "Выполнить", "Отменить",
// "Копировать", "Последний отчет", "Свойства отчета", "Документация".
// A run goes through ReportRun; its document opens in the document window.
#include "ReportDefinition.h"
#include "ReportWindowCallbacks.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextDocument;
class QTextEdit;

namespace kv::storage {
class TDMform;
}
namespace kv::lang {
class WorkstationSession;
}

namespace kv::reports {

class DayIntervalBox;
class MonthIntervalBox;
class ReportRun;
class TPrintForm;

class TFormReport : public QWidget {
    Q_OBJECT
public:
    // The window runs its reports in contexts of the session and reads the
    // own organisation there at each run.
    TFormReport(
        const kv::lang::WorkstationSession &session, const ReportWindowCallbacks &callbacks, QWidget *parent = nullptr);
    ~TFormReport() override;

    // Prepares the window for the definition at that record number (below
    // 1: the default calculation sheet) and shows it; false when there is
    // no such definition.
    bool Execute(int recNo);

    // Commands.
    void run();
    void cancel();
    void copyFiles();
    void openLastReport();
    // Opens the note in a document window; what is saved there becomes the
    // note, and is stored with the definition when this window closes.
    void editNote();
    // The document window of the note; null when it is not open.
    TPrintForm *noteWindow() const { return noteEditor_; }
    bool isRunning() const { return running_; }
    // The document window of the last run; null before one.
    TPrintForm *resultWindow() const { return result_; }
    const ReportDefinition &definition() const { return def_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadOrganisations();
    void setBusy(bool busy);
    // Opens the document window on a finished document (written to its
    // file once the window shows it) or, without one, on the file.
    void showResult(const QString &documentFile, std::unique_ptr<QTextDocument> finished = nullptr);
    // A new document window on the file, showing the document when given.
    TPrintForm *openDocumentWindow(const QString &documentFile, std::unique_ptr<QTextDocument> doc);
    // Shows a copy of the run's first sheet, read-only, while the run
    // writes the rest; the finished document replaces it.
    void showFirstSheet(const QTextDocument &partial);
    // Closes the first sheet's window of a run that gave no document.
    void dropFirstSheet();
    // Writes a finished document to its file; a failure is told, the
    // document stays where it is.
    void saveResult(const QTextDocument &doc, const QString &documentFile);
    void saveTextVariant(const QString &textFile);
    void takeEditedNote();
    // Stores an edited note and removes its file; false when the note
    // window stays open (the user cancelled its closing).
    bool finishNote();

    const kv::lang::WorkstationSession &session_;
    kv::storage::TDMform &dm_;
    ReportWindowCallbacks callbacks_;
    ReportDefinition def_;
    std::unique_ptr<ReportRun> engine_;
    bool running_ = false, cancelAsked_ = false;
    QDateTime started_;
    QStringList madeFiles_;
    TPrintForm *result_ = nullptr;
    QPointer<TPrintForm> firstSheet_; // shown while the running report is written
    TPrintForm *noteEditor_ = nullptr;
    QString noteFile_;
    QByteArray noteWritten_; // the note file as it was handed to the editor
    std::optional<QByteArray> editedNote_;

    QStackedWidget *interval_;
    MonthIntervalBox *months_;
    DayIntervalBox *days_;
    QComboBox *sort_;
    QCheckBox *descending_, *itogOnly_, *allOrgs_, *lookTxt_, *dosCodir_;
    QListWidget *orgs_;
    QTextEdit *note_;
    QLabel *noteLabel_;
    QLabel *status_, *elapsed_, *remaining_;
    QProgressBar *progress_;
    QPushButton *runButton_, *cancelButton_, *copyButton_, *lastButton_, *propsButton_, *docsButton_;
};

} // namespace kv::reports
