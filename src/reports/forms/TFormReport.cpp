/*
 * Report window for one definition. Execute reads the definition, builds a ReportRun engine over
 * it and fills the interval, sort, option and organisation controls. run turns the controls into
 * ReportRunOptions and calls the engine on this thread, letting events in through the cancel and
 * progress callbacks. The outcome goes to a workbook opened on the desktop, a saved text file, or
 * a document window that may reuse the first-sheet preview. After each run the definition is read
 * again. The note is edited through a temporary file and saved to the definition at close.
 */
#include "TFormReport.h"

#include "DayIntervalBox.h"
#include "DesktopOpen.h"
#include "MonthIntervalBox.h"
#include "TCopyDiskForm.h"
#include "TFormParms.h"

#include "DocumentFile.h"
#include "DocumentWindow.h"
#include "FileTools.h"
#include "MassotFields.h"
#include "MessageDialogs.h"
#include "OrganisationService.h"
#include "PlainTextExport.h"
#include "ReportDefinitions.h"
#include "ReportLook.h"
#include "ReportRun.h"
#include "TDMform.h"
#include "TPrintForm.h"
#include "WindowTools.h"
#include "WorkstationSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <climits>

namespace kv::reports {

using namespace kv::common;

namespace {

// The minimum gap between event passes and progress repaints, which allows about 20 of each per
// second.
constexpr int kEventsEveryMs = 50;

QByteArray fileBytes(const QString &path)
{
    // An unreadable file gives empty bytes, which takeEditedNote treats as no change.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TFormReport::TFormReport(
    const kv::lang::WorkstationSession &session, const ReportWindowCallbacks &callbacks, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , dm_(*session.dataModule())
    , callbacks_(callbacks)
{
    setObjectName(QStringLiteral("FormReport"));
    setProperty("helpTopic", QStringLiteral("FormReport"));
    // Closing destroys the window, so closeEvent alone decides whether a close may go ahead.
    setAttribute(Qt::WA_DeleteOnClose);
    // Missing dialog callbacks get defaults, so the rest of the class calls these six without
    // checking them.
    if (!callbacks_.askParameters)
        callbacks_.askParameters = [this](std::vector<InfoParm> &parms, const QString &title) {
            TFormParms form(parms, title, this);
            return form.Execute();
        };
    if (!callbacks_.openFile)
        callbacks_.openFile = [this](const QString &path) { kv::common::OpenWithDesktop(this, path); };
    if (!callbacks_.askCancel)
        callbacks_.askCancel = [this](const QString &q) { return AskYesNo(cancelButton_, q); };
    if (!callbacks_.showError)
        callbacks_.showError = [this](const QString &m) { ShowError(runButton_, m); };
    if (!callbacks_.showWarning)
        callbacks_.showWarning = [this](const QString &m) { ShowWarning(runButton_, m); };
    if (!callbacks_.saveTextFile)
        callbacks_.saveTextFile = [this](const QString &proposed) {
            return QFileDialog::getSaveFileName(
                this, QStringLiteral("Сохранить текстовый файл"), proposed, QStringLiteral("Текстовый (*.txt)"));
        };
    if (!callbacks_.copyFiles)
        callbacks_.copyFiles = [this](const QStringList &files, const QString &suggested) {
            // The program root is shown when the suggested directory does not exist.
            TCopyDiskForm form(files, dm_.root(), this);
            return form.Execute(suggested);
        };
    buildUi();
}

TFormReport::~TFormReport() = default;

void TFormReport::buildUi()
{
    months_ = new MonthIntervalBox(true, this);
    days_ = new DayIntervalBox(this);
    interval_ = new QStackedWidget(this);
    interval_->setObjectName(QStringLiteral("PanelInterval"));
    interval_->addWidget(months_);
    interval_->addWidget(days_);
    auto *intervalBox = new QGroupBox(QStringLiteral("Интервал"), this);
    intervalBox->setObjectName(QStringLiteral("GroupInterval"));
    (new QVBoxLayout(intervalBox))->addWidget(interval_);

    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("ComboSort"));
    descending_ = new QCheckBox(QStringLiteral("По убыванию"), this);
    descending_->setObjectName(QStringLiteral("CheckDescent"));
    itogOnly_ = new QCheckBox(QStringLiteral("Выдавать только итоги"), this);
    itogOnly_->setObjectName(QStringLiteral("CheckItogOnly"));
    lookTxt_ = new QCheckBox(QStringLiteral("Показать текстовый файл"), this);
    lookTxt_->setObjectName(QStringLiteral("CheckLookTxt"));
    dosCodir_ = new QCheckBox(QStringLiteral("DOS-кодировка"), this);
    dosCodir_->setObjectName(QStringLiteral("CheckDos"));
    allOrgs_ = new QCheckBox(QStringLiteral("Все организации"), this);
    allOrgs_->setObjectName(QStringLiteral("CheckAllOrgs"));
    orgs_ = new QListWidget(this);
    orgs_->setObjectName(QStringLiteral("ListOrgs"));
    noteLabel_ = new QLabel(QStringLiteral("Примечание:"), this);
    noteLabel_->setObjectName(QStringLiteral("LabelNote"));
    noteLabel_->setCursor(Qt::PointingHandCursor);
    // The label and the note's viewport are watched by eventFilter for hover, click and double
    // click.
    noteLabel_->installEventFilter(this);
    note_ = new QTextEdit(this);
    note_->setObjectName(QStringLiteral("EditNote"));
    note_->setReadOnly(true);
    note_->viewport()->installEventFilter(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LabelStatus"));
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(QStringLiteral("LabelElapsed"));
    remaining_ = new QLabel(this);
    remaining_->setObjectName(QStringLiteral("LabelRemaining"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setVisible(false);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    runButton_ = button(QStringLiteral("Выполнить"), "BitBtnRun");
    cancelButton_ = button(QStringLiteral("Отменить"), "BitBtnCancel");
    copyButton_ = button(QStringLiteral("Копировать"), "BitBtnCopy");
    lastButton_ = button(QStringLiteral("Последний отчет"), "BitBtnLast");
    propsButton_ = button(QStringLiteral("Свойства отчета"), "BitBtnProps");
    docsButton_ = button(QStringLiteral("Документация"), "BitBtnDocs");
    QPushButton *helpButton = button(QStringLiteral("Справка"), "BitBtnHelp");
    // Copy is enabled only once a run produces files.
    copyButton_->setEnabled(false);

    auto *choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Сортировка:"), this), 0, 0);
    choices->addWidget(sort_, 0, 1);
    choices->addWidget(descending_, 1, 1);
    choices->addWidget(itogOnly_, 2, 1);
    choices->addWidget(lookTxt_, 3, 1);
    choices->addWidget(dosCodir_, 4, 1);
    auto *orgBox = new QVBoxLayout;
    orgBox->addWidget(allOrgs_);
    orgBox->addWidget(orgs_);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(intervalBox);
    left->addLayout(choices);
    left->addStretch();
    top->addLayout(left, 1);
    top->addLayout(orgBox, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {runButton_, cancelButton_, copyButton_, lastButton_, propsButton_, docsButton_, helpButton})
        buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(new QLabel(QStringLiteral("прошло"), this));
    progressRow->addWidget(elapsed_);
    progressRow->addWidget(new QLabel(QStringLiteral("осталось"), this));
    progressRow->addWidget(remaining_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(noteLabel_);
    layout->addWidget(note_, 1);
    layout->addLayout(progressRow);
    layout->addWidget(status_);

    connect(runButton_, &QPushButton::clicked, this, &TFormReport::run);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (callbacks_.help)
            callbacks_.help(property("helpTopic").toString());
    });
    connect(cancelButton_, &QPushButton::clicked, this, &TFormReport::cancel);
    connect(copyButton_, &QPushButton::clicked, this, &TFormReport::copyFiles);
    connect(lastButton_, &QPushButton::clicked, this, &TFormReport::openLastReport);
    connect(propsButton_, &QPushButton::clicked, this, [this] {
        // Nothing happens when editing is locked, when no editor is given, or when the editor
        // closes without saving.
        if (callbacks_.definitionEditLocked || !callbacks_.editDefinition || !callbacks_.editDefinition(def_.recNo))
            return;
        // The window goes on with the definition as saved.
        if (const auto saved = dm_.reports().read(def_.recNo)) {
            def_ = *saved;
            engine_ = std::make_unique<ReportRun>(dm_, def_);
            setWindowTitle(def_.title);
        }
    });
    connect(docsButton_, &QPushButton::clicked, this, [this] {
        if (callbacks_.openMaterials)
            callbacks_.openMaterials(def_.recNo);
    });
    // This reacts to user clicks only, so the setChecked call in loadOrganisations leaves the
    // items alone.
    connect(allOrgs_, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < orgs_->count(); ++i)
            orgs_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
}

bool TFormReport::Execute(int recNo)
{
    ReportDefinitions &defs = dm_.reports();
    // A record number below 1 means the default sheet; without one, the window is never shown.
    if (recNo < 1) {
        recNo = int(defs.findDefaultSheet());
        if (recNo < 1) {
            callbacks_.showError(QStringLiteral("Не нахожу \"Расчетную ведомость\""));
            return false;
        }
    }
    const auto def = defs.read(uint32_t(recNo));
    // An unreadable record makes Execute return false without any message.
    if (!def)
        return false;
    def_ = *def;
    engine_ = std::make_unique<ReportRun>(dm_, def_);
    setWindowTitle(def_.title);
    itogOnly_->setChecked(def_.itogOnly);
    // Look variant 1 is the text variant, and only it offers the text-file and DOS choices.
    const bool textVariant = def_.look.varOt == 1;
    lookTxt_->setVisible(textVariant);
    dosCodir_->setVisible(textVariant);
    lookTxt_->setChecked(def_.look.lookTxt);
    dosCodir_->setChecked(def_.look.dosCodir);
    if (!def_.isReport()) {
        // Routines have no interval, so the whole "Интервал" group is hidden and the two buttons
        // are renamed.
        interval_->parentWidget()->setVisible(false);
        lastButton_->setText(QStringLiteral("Последний протокол"));
        propsButton_->setText(QStringLiteral("Свойства алгоритма"));
    }
    interval_->setCurrentWidget(engine_->monthStyle() ? static_cast<QWidget *>(months_) : days_);
    // The last report can be opened when output goes to workbooks, which are looked up per
    // interval, or when the last document file exists.
    lastButton_->setEnabled(engine_->spreadsheetOutput() || QFileInfo::exists(engine_->lastDocumentFile()));
    propsButton_->setEnabled(!callbacks_.definitionEditLocked);
    QDate from, to;
    engine_->defaultInterval(from, to);
    months_->setKeys(from.toString(QStringLiteral("yyyyMM")), to.toString(QStringLiteral("yyyyMM")));
    days_->setDates(from, to);
    const QStringList choices = engine_->sortChoices();
    sort_->addItems(choices);
    sort_->setEnabled(!choices.isEmpty());
    if (!choices.isEmpty())
        sort_->setCurrentIndex(def_.sort >= 0 && def_.sort < choices.size() ? def_.sort : 0);
    descending_->setVisible(engine_->offersDescending());
    descending_->setChecked(def_.descent);
    // When the engine forces totals only, the box is checked and locked.
    if (engine_->totalsOnlyForced()) {
        itogOnly_->setChecked(true);
        itogOnly_->setEnabled(false);
    }
    engine_->checkTemplates(callbacks_.showWarning);
    if (!def_.note.isEmpty()) {
        try {
            DocumentFile::decode(def_.note, DocumentKind::Native, *note_->document());
        } catch (...) {
            note_->setPlainText(QString());
        }
    }
    loadOrganisations();
    if (callbacks_.registerTab)
        callbacks_.registerTab(this);
    show();
    // Told once the window shows, where the balloon can point at it.
    if (engine_->routineLacksReportKind())
        callbacks_.showWarning(QStringLiteral("Для алгоритма не указан тип отчета"));
    return true;
}

void TFormReport::loadOrganisations()
{
    orgs_->clear();
    // Every organisation starts checked, with its code kept in the item for run to read back.
    for (const auto &org : dm_.organisations().list(true)) {
        auto *item = new QListWidgetItem(org.name, orgs_);
        item->setData(Qt::UserRole, org.code);
        item->setCheckState(Qt::Checked);
    }
    allOrgs_->setChecked(true);
}

void TFormReport::setBusy(bool busy)
{
    // running_ guards run, editNote, cancel and closing. The override cursor is pushed and popped
    // once per call, so each setBusy(true) needs a matching setBusy(false).
    running_ = busy;
    for (QPushButton *b : {runButton_, docsButton_, propsButton_, lastButton_})
        b->setEnabled(!busy);
    if (!busy) {
        // The properties and last-report buttons follow their own rules rather than simply being
        // enabled again.
        propsButton_->setEnabled(!callbacks_.definitionEditLocked);
        lastButton_->setEnabled(engine_->spreadsheetOutput() || QFileInfo::exists(engine_->lastDocumentFile()));
    }
    progress_->setVisible(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFormReport::run()
{
    // Events let in during a run could press Run again, and running_ stops such a nested run.
    if (running_ || !engine_)
        return;
    ReportRunOptions o;
    if (engine_->monthStyle()) {
        o.from = months_->startDate();
        o.to = months_->endDate();
    } else {
        o.from = days_->from();
        o.to = days_->to();
    }
    // The sort index is -1 when the engine offers no sort choices.
    o.sortIndex = sort_->count() > 0 ? sort_->currentIndex() : -1;
    o.descending = descending_->isChecked();
    o.itogOnly = itogOnly_->isChecked();
    // isVisible is false while the window itself is hidden, so the definition's text variant is
    // also checked.
    if (lookTxt_->isVisible() || def_.look.varOt == 1) {
        o.lookTxt = lookTxt_->isChecked();
        o.dosCodir = dosCodir_->isChecked();
    }
    QList<int> codes;
    for (int i = 0; i < orgs_->count(); ++i)
        if (orgs_->item(i)->checkState() == Qt::Checked)
            codes << orgs_->item(i)->data(Qt::UserRole).toInt();
    o.organisations = codes;
    o.ownOrganisation = session_.ownOrganisation();
    o.host = session_.host();
    // The parameter window is titled with the current definition's title.
    o.askParameters = [this](std::vector<InfoParm> &p) { return callbacks_.askParameters(p, def_.title); };
    o.warning = callbacks_.showWarning;
    // The document is written after the document window shows it.
    o.saveDocument = false;
    // Events are let in and the progress shown a few times a second: once
    // per order they cost a large register more than its walk.
    QElapsedTimer events, shown;
    o.cancelRequested = [this, &events] {
        if (!events.isValid() || events.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            events.start();
        }
        // The flag is cleared before asking, so answering no lets the run go on, and a later click
        // asks again.
        if (!cancelAsked_)
            return false;
        cancelAsked_ = false;
        return callbacks_.askCancel(
            QStringLiteral("Хотите прервать\nвыполнение отчета \n\"") + windowTitle() + QStringLiteral("\" ?"));
    };
    o.progress = [this, &shown](qint64 done, qint64 total, const QString &status) {
        // The final call, where done reaches total, is always drawn, so the bar ends full.
        if (shown.isValid() && shown.elapsed() < kEventsEveryMs && done < total)
            return;
        shown.start();
        // The bar takes int values, so larger counts are clamped.
        progress_->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        progress_->setValue(int(std::min<qint64>(done, INT_MAX)));
        status_->setText(status);
        ShowProgressTimes(elapsed_, remaining_, started_, progress_);
        // Painted also where the run lets no input in (the output pass).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    o.firstSheet = [this](const QTextDocument &partial) { showFirstSheet(partial); };
    // The start time used by the elapsed and remaining estimates.
    started_ = QDateTime::currentDateTime();
    status_->setText(
        def_.isReport() ? QStringLiteral("Выполняется отчет...") : QStringLiteral("Выполняется расчет..."));
    setBusy(true);
    // This blocks until the engine returns; the window stays responsive only through the callbacks
    // above.
    ReportRunResult r = engine_->run(o);
    setBusy(false);
    status_->clear();
    // The definition changed (interval, choices): read it again for the next run.
    if (const auto fresh = dm_.reports().read(def_.recNo)) {
        def_ = *fresh;
        engine_ = std::make_unique<ReportRun>(dm_, def_);
    }
    // The preview window stays only when it will receive the finished document, that is, when a
    // completed run goes to the document window.
    if (r.status != ReportRunResult::Status::Done || !r.spreadsheetFile.isEmpty()
        || (r.textVariant && !lookTxt_->isChecked()))
        dropFirstSheet();
    switch (r.status) {
    case ReportRunResult::Status::Refused:
        // A refusal without a message is silent.
        if (!r.message.isEmpty())
            callbacks_.showError(r.message);
        return;
    case ReportRunResult::Status::Failed:
        callbacks_.showError(r.message);
        return;
    case ReportRunResult::Status::Cancelled:
        return;
    case ReportRunResult::Status::Done:
        break;
    }
    // A report that found nothing says so instead of a blank document.
    if (def_.isReport() && r.selected == 0 && r.spreadsheetFile.isEmpty()) {
        callbacks_.showWarning(
            QStringLiteral("За период %1 ничего не найдено").arg(engine_->intervalLabel(o.from, o.to)));
        return;
    }
    // For workbook output the document is still saved, then the workbook opens in the desktop
    // program.
    if (!r.spreadsheetFile.isEmpty()) {
        saveResult(*r.document, r.documentFile);
        callbacks_.openFile(r.spreadsheetFile);
    } else if (r.textVariant && !lookTxt_->isChecked()) {
        saveResult(*r.document, r.documentFile);
        saveTextVariant(r.textFile);
    } else {
        if (r.textVariant)
            saveTextVariant(r.textFile);
        showResult(r.documentFile, std::move(r.document));
    }
    // Files the run produced enable Copy and open the copy dialog right away.
    if (!r.madeFiles.isEmpty()) {
        madeFiles_ = r.madeFiles;
        copyButton_->setEnabled(true);
        copyFiles();
    }
}

void TFormReport::saveTextVariant(const QString &textFile)
{
    // The proposal is the stored text-file name, and an empty answer cancels.
    const QString chosen = callbacks_.saveTextFile(def_.look.nameTxt);
    if (chosen.isEmpty())
        return;
    // QFile::copy does not overwrite, so the target is removed first for both branches.
    QFile::remove(chosen);
    if (dosCodir_->isChecked()) {
        // The engine writes UTF-8; the DOS variant goes through code page 866.
        QFile in(textFile);
        if (in.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(in.readAll());
            // A temporary file beside the engine's text file, removed after the conversion.
            QFile tmp(textFile + QStringLiteral(".1251"));
            if (tmp.open(QIODevice::WriteOnly)) {
                tmp.write(PlainTextExport::encode(text, PlainTextExport::Encoding::Windows1251));
                tmp.close();
                ConvertFileToDos(tmp.fileName(), chosen);
                QFile::remove(tmp.fileName());
            }
        }
    } else {
        QFile::copy(textFile, chosen);
    }
    // The chosen name, cut to 100 characters, becomes the next proposal.
    dm_.reports().saveText(def_.recNo, massot::kNameTxt, chosen.left(100));
}

void TFormReport::saveResult(const QTextDocument &doc, const QString &documentFile)
{
    QString error;
    // On failure the document window still holds the report.
    if (!ReportRun::saveDocument(doc, documentFile, &error))
        callbacks_.showError(error
            + QStringLiteral("\nОтчет остается в окне документа, его можно сохранить командой \"Сохранить как\"."));
    lastButton_->setEnabled(engine_->spreadsheetOutput() || QFileInfo::exists(engine_->lastDocumentFile()));
}

TPrintForm *TFormReport::openDocumentWindow(const QString &documentFile, std::unique_ptr<QTextDocument> doc)
{
    // The callbacks are copied, so the fallback tab registrar does not change the stored ones.
    PrintFormCallbacks cb = callbacks_.printForm;
    if (!cb.registerTab)
        cb.registerTab = callbacks_.registerTab;
    DocumentRequest request;
    // The window name carries the definition number.
    request.name = QStringLiteral("PrintFormReport%1").arg(def_.number);
    request.title = QStringLiteral("Отчет: ") + def_.title + QLatin1Char(' ');
    const QMarginsF m = ReportLook::DefMargin(def_.look);
    // Margins count as given only if one is non-zero; when all are zero the window keeps its own.
    request.marginsGiven = m.left() + m.top() + m.right() + m.bottom() > 0;
    request.top = m.top(), request.bottom = m.bottom(), request.left = m.left(), request.right = m.right();
    request.orientationGiven = true;
    request.orientation = def_.look.orient;
    request.path = documentFile;
    request.readOnly = def_.editRep;
    TPrintForm *form = kv::reports::openDocumentWindow(request, cb, std::move(doc));
    // result_ tracks the latest window and is cleared only if that same window is destroyed.
    result_ = form;
    connect(form, &QObject::destroyed, this, [this, form] {
        if (result_ == form)
            result_ = nullptr;
    });
    return form;
}

void TFormReport::showFirstSheet(const QTextDocument &partial)
{
    std::unique_ptr<QTextDocument> copy(partial.clone());
    // The clone is a separate document, so the preview does not change while the engine goes on
    // filling the original, and no undo history carries over.
    copy->clearUndoRedoStacks();
    TPrintForm *form = openDocumentWindow(engine_->lastDocumentFile(), std::move(copy));
    // The preview is read-only until the finished document replaces it.
    form->setReadOnly(true);
    form->setStatusText(QStringLiteral("Отчет формируется..."));
    // Kept so showResult can reuse the window or dropFirstSheet can close it.
    firstSheet_ = form;
    // Painted now; input waits for the whole document.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormReport::dropFirstSheet()
{
    // If the user already closed the preview, the pointer is null and nothing is closed.
    if (firstSheet_)
        firstSheet_->close();
    firstSheet_.clear();
}

void TFormReport::showResult(const QString &documentFile, std::unique_ptr<QTextDocument> finished)
{
    // With no document, the window loads documentFile itself, as for the last report.
    if (!finished) {
        openDocumentWindow(documentFile, nullptr);
        return;
    }
    QPointer<TPrintForm> shown = firstSheet_;
    // Cleared first, so a later run starts without a preview.
    firstSheet_.clear();
    if (shown) {
        // The window of the first sheet goes on with the whole document.
        shown->replaceShownDocument(std::move(finished));
        // The finished report takes the definition's read-only setting.
        shown->setReadOnly(def_.editRep);
    } else {
        shown = openDocumentWindow(documentFile, std::move(finished));
    }
    // The first page is painted before the file is written: a large
    // register takes seconds to write, and the user waits for the page.
    // Input waits too, so the file gets the document as the run made it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The report is saved from the window's document only if the window still exists.
    if (shown)
        saveResult(*shown->document(), documentFile);
}

void TFormReport::cancel()
{
    // During a run the request is only recorded, and the engine's next cancel poll asks the user.
    if (running_) {
        cancelAsked_ = true;
        return;
    }
    close();
}

void TFormReport::copyFiles()
{
    if (madeFiles_.isEmpty())
        return;
    // The directory used (empty for a diskette) is stored, cut to 100 characters, and suggested
    // next time.
    const QString used = callbacks_.copyFiles(madeFiles_, def_.pathCopy);
    dm_.reports().saveText(def_.recNo, massot::kPathCopy, used.left(100));
    def_.pathCopy = used;
}

void TFormReport::openLastReport()
{
    if (!engine_)
        return;
    if (engine_->spreadsheetOutput()) {
        // The workbook of the interval the boxes show now.
        const QString file = engine_->monthStyle() ? engine_->spreadsheetFile(months_->startDate(), months_->endDate())
                                                   : engine_->spreadsheetFile(days_->from(), days_->to());
        if (QFileInfo::exists(file))
            callbacks_.openFile(file);
        else
            callbacks_.showWarning(QStringLiteral("Не нахожу документ ") + file);
        return;
    }
    if (QFileInfo::exists(engine_->lastDocumentFile()))
        showResult(engine_->lastDocumentFile());
}

void TFormReport::closeEvent(QCloseEvent *event)
{
    // Closing during a run becomes a cancel request, and the window stays open.
    if (running_) {
        cancelAsked_ = true;
        event->ignore();
        return;
    }
    // A note editor that refuses to close keeps this window open too.
    if (!finishNote()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TFormReport::eventFilter(QObject *watched, QEvent *event)
{
    // "Примечание:" is underlined while the mouse is over it; a click on it
    // or a double click on the note opens the note for editing.
    if (watched == noteLabel_) {
        if (event->type() == QEvent::Enter)
            noteLabel_->setText(QStringLiteral("<u>Примечание:</u>"));
        else if (event->type() == QEvent::Leave)
            noteLabel_->setText(QStringLiteral("Примечание:"));
        else if (event->type() == QEvent::MouseButtonRelease)
            editNote();
    } else if (watched == note_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        editNote();
        // The double click is consumed, so the read-only box does not also select a word.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormReport::editNote()
{
    // The note cannot be edited during a run or before Execute has built the engine.
    if (running_ || !engine_)
        return;
    // Only one note window is open at a time.
    if (noteEditor_) {
        noteEditor_->activateWindow();
        return;
    }
    noteFile_ = engine_->noteFile();
    QDir().mkpath(QFileInfo(noteFile_).absolutePath());
    QString error;
    // The shown note is written to the engine's note file, whose directory is made first, and that
    // file becomes the editor's file.
    if (!DocumentFile::save(noteFile_, DocumentKind::Native, *note_->document(), &error)) {
        callbacks_.showError(error);
        return;
    }
    // The bytes as written, so takeEditedNote can tell whether the editor changed them.
    noteWritten_ = fileBytes(noteFile_);
    PrintFormCallbacks cb = callbacks_.printForm;
    if (!cb.registerTab)
        cb.registerTab = callbacks_.registerTab;
    DocumentRequest request;
    request.name = QStringLiteral("PrintFormNote%1").arg(def_.number);
    request.title = QStringLiteral("Примечание: ") + def_.title + QLatin1Char(' ');
    request.path = noteFile_;
    request.saveBack = true;
    TPrintForm *form = kv::reports::openDocumentWindow(request, cb);
    noteEditor_ = form;
    // The note window writes its file back as it closes, before it is
    // destroyed: what it wrote is the note from then on.
    connect(form, &QObject::destroyed, this, [this] {
        noteEditor_ = nullptr;
        takeEditedNote();
    });
}

void TFormReport::takeEditedNote()
{
    const QByteArray now = fileBytes(noteFile_);
    // An empty or unchanged file means there is nothing to take.
    if (now.isEmpty() || now == noteWritten_)
        return;
    // Kept for finishNote, which writes it to the definition; noteWritten_ moves on, so the same
    // bytes are not taken twice.
    editedNote_ = now;
    noteWritten_ = now;
    try {
        DocumentFile::decode(now, DocumentKind::Native, *note_->document());
    } catch (...) {
        note_->setPlainText(QString());
    }
}

bool TFormReport::finishNote()
{
    if (noteEditor_) {
        TPrintForm *editor = noteEditor_;
        // A refused close keeps both windows open.
        if (!editor->close())
            return false;
        // Closed: it is destroyed later; take what it wrote now.
        disconnect(editor, &QObject::destroyed, this, nullptr);
        noteEditor_ = nullptr;
        takeEditedNote();
    }
    // The note is saved only when it differs from the stored one, and a failed save shows the
    // error while the close still goes on.
    if (editedNote_ && *editedNote_ != def_.note) {
        try {
            dm_.reports().saveNote(def_.recNo, *editedNote_);
            def_.note = *editedNote_;
        } catch (const std::exception &e) {
            callbacks_.showError(QString::fromStdString(e.what()));
        }
    }
    // The edit is dropped and the temporary file removed, whatever the outcome.
    editedNote_.reset();
    if (!noteFile_.isEmpty())
        QFile::remove(noteFile_);
    return true;
}

} // namespace kv::reports
