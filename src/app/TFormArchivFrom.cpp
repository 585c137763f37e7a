/*
 * Restores the whole data set from a ZIP archive the user picks. The constructor takes the widgets
 * from the layout into public pointers, keeps the restore button enabled only while the field
 * names an existing file, and shows the warning text. restoreArchive closes the other windows and
 * flushes their pending deletions, then closes every table. It runs ArchiveRestore with the typed
 * password while feeding the status gauge, and reopens all tables whatever happened. The outcome
 * is shown in the text area and, on failure, also in an error message; failed_ carries the result
 * between these steps and out through failed().
 */
#include "TFormArchivFrom.h"

#include "ArchiveError.h"
#include "ArchiveRestore.h"
#include "MessageDialogs.h"
#include "ShellPictures.h"
#include "StatusGauge.h"
#include "TDMform.h"
#include "ui_TFormArchivFrom.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

namespace kv::app {

using kv::common::ShowError;
using kv::storage::ArchiveError;

TFormArchivFrom::TFormArchivFrom(
    kv::storage::TDMform &dm, StatusGauge &gauge, std::function<void()> closeOthers, QWidget *parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFormArchivFrom>())
    , dm_(dm)
    , gauge_(gauge)
    , closeOthers_(std::move(closeOthers))
{
    ui_->setupUi(this);
    setWindowIcon(ShellPictures::icon(Glyph::ArchiveRestore));
    RichView1 = ui_->RichView1;
    FilenameEdit1 = ui_->FilenameEdit1;
    BrowseButton = ui_->BrowseButton;
    EditPassword = ui_->EditPassword;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    BitBtn1->setIcon(ShellPictures::icon(Glyph::ArchiveRestore));

    // The restore button follows the trimmed path on every edit: it is enabled only when QFileInfo
    // finds a regular file, so a folder or a half-typed name leaves it off.
    const auto enable = [this] { BitBtn1->setEnabled(QFileInfo(FilenameEdit1->text().trimmed()).isFile()); };
    connect(FilenameEdit1, &QLineEdit::textChanged, this, enable);
    connect(BrowseButton, &QToolButton::clicked, this, [this] {
        // The open dialog starts in the data root while the field is empty, otherwise at the typed
        // path; a cancelled dialog returns an empty name and leaves the field as it was.
        const QString start = FilenameEdit1->text().isEmpty() ? dm_.root() : FilenameEdit1->text();
        const QString name = QFileDialog::getOpenFileName(
            this, QStringLiteral("Файл архива"), start, QStringLiteral("Файл формата ZIP (*.zip)"));
        if (!name.isEmpty())
            FilenameEdit1->setText(name);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { restoreArchive(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Called once by hand because textChanged does not fire for the initial text, so the button
    // starts in the right state.
    enable();
    showExplanation();
}

TFormArchivFrom::~TFormArchivFrom() = default;

bool TFormArchivFrom::Execute()
{
    return exec() == QDialog::Accepted;
}

void TFormArchivFrom::showExplanation()
{
    RichView1->setHtml(QStringLiteral(
        "<p>&nbsp;&nbsp;Данная функция позволяет загрузить данные из архива, который ранее был создан функцией "
        "<b>\"Сохранить в архиве\". </b>В результате работы данной функции </p>"
        "<p align=\"center\" style=\"color:#c00000; font-size:14pt;\"><b>все текущие данные будут уничтожены!!! "
        "</b></p>"
        "<p>Рекомендуется сделать <b>архивную копию </b>перед загрузкой данных из архива.</p>"
        "<p>&nbsp;&nbsp;Если, все же, Вы намерены продолжить выполнение данной функции, выберите файл <b>архива </b>"
        "и нажмите кнопочку <u style=\"color:#008000;\">\"Извлечь из архива\"</u></p>"));
}

void TFormArchivFrom::showResult(bool ok, const QString &reason)
{
    if (ok)
        RichView1->setHtml(
            QStringLiteral("<div style=\"background-color:#ffffe1;\"><br><br>"
                           "<p align=\"center\" style=\"font-size:13pt;\">Успешное завершение операции!!! </p>"
                           "<br><br></div>"));
    else
        RichView1->setHtml(QStringLiteral("<br><br><p align=\"center\" style=\"color:#c00000; font-size:13pt;\">"
                                          "<b>Ошибка при распаковке файлов!!! </b></p><p align=\"center\">")
            + reason.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>"));
    // The pale background is put on the whole browser for a success and removed for a failure, so
    // an earlier result's colour does not linger.
    RichView1->setStyleSheet(ok ? QStringLiteral("QTextBrowser { background: #ffffe1; }") : QString());
}

bool TFormArchivFrom::restoreArchive()
{
    if (closeOthers_)
        closeOthers_();
    // A closed window is deleted, and lets go of its own tables, only when
    // the event loop comes round: this workstation's journal would still
    // hold PP and the restore would take it for another workstation's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The file is checked again because restoreArchive is public and may run without the button; a
    // missing file returns false before any table is closed.
    const QString archive = FilenameEdit1->text().trimmed();
    if (!QFileInfo(archive).isFile())
        return false;
    // Every table of this process lets go of its files: they are replaced.
    dm_.CloseEveryTable();
    // Reset so that a failure from an earlier press does not decide this run.
    failed_ = false;
    // The outcome of an earlier press must not stand beside this one's.
    showExplanation();
    RichView1->setStyleSheet(QString());
    const QString status = QStringLiteral("Выполняется распаковка файлов...");
    gauge_.begin(status);
    // Both buttons stay disabled while files are replaced, so neither a second restore nor a
    // reject can start in the middle.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    QString error;
    try {
        kv::storage::ArchiveRestore restore(dm_.root(), dm_.computerId());
        // Each progress report sets the percent and appends the current file's name to the fixed
        // status text.
        restore.setProgress([&](int percent, const QString &file) { gauge_.update(percent, status + file); });
        restore.restore(archive, EditPassword->text().trimmed());
    } catch (const ArchiveError &e) {
        failed_ = true;
        // A damaged archive gets a leading line of its own before the message; any other kind of
        // ArchiveError shows its message alone.
        error = e.kind() == ArchiveError::Kind::Damaged ? QStringLiteral("Ошибка при распаковке архива\n") + e.message()
                                                        : e.message();
    }
    // The gauge is ended on both paths, before the tables are reopened.
    gauge_.end();
    try {
        // Tables without an index get it rebuilt here, with the reindex window.
        dm_.OpenAll();
    } catch (const std::exception &e) {
        // Files replaced but not readable: not a success either.
        if (!failed_)
            error = QString::fromUtf8(e.what());
        failed_ = true;
    }
    // Re-enabled by the same rule as the text handler, since the archive may have been removed
    // meanwhile.
    BitBtn1->setEnabled(QFileInfo(FilenameEdit1->text().trimmed()).isFile());
    BitBtn2->setEnabled(true);
    showResult(!failed_, error);
    // restored runs only after a success and after OpenAll, so its handler sees the reopened
    // tables; errors are anchored at the restore button.
    if (failed_)
        ShowError(BitBtn1, error);
    else if (restored)
        restored();
    return !failed_;
}

} // namespace kv::app
