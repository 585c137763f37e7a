/*
 * Runs the archive-save dialog. The user names an archive file, which defaults to today's day
 * name, and may give a password; the text explains the naming scheme and warns when that file
 * already exists in the archive directory. createArchive checks the name, closes the other child
 * windows through the callback, closes the data module's tables, runs ArchiveSave with progress
 * shown on the status gauge, optionally copies the result to a file the user chooses, and then
 * reopens the tables. askCopyName is a settable callable member, so the copy question can be
 * answered by something other than a file dialog.
 */
#include "TFormArchiv.h"

#include "ArchiveContents.h"
#include "ArchiveError.h"
#include "ArchiveSave.h"
#include "MessageDialogs.h"
#include "ShellPictures.h"
#include "StatusGauge.h"
#include "TDMform.h"
#include "ui_TFormArchiv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

namespace kv::app {

using kv::common::ShowError;
using kv::common::ShowInfo;

TFormArchiv::TFormArchiv(
    kv::storage::TDMform &dm, StatusGauge &gauge, std::function<void()> closeOthers, QWidget *parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFormArchiv>())
    , dm_(dm)
    , gauge_(gauge)
    , closeOthers_(std::move(closeOthers))
{
    // setupUi must run before the widget pointers are copied out of ui_.
    ui_->setupUi(this);
    setWindowIcon(ShellPictures::icon(Glyph::ArchiveSave));
    RichView1 = ui_->RichView1;
    EditName = ui_->EditName;
    EditPassword = ui_->EditPassword;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    BitBtn1->setIcon(ShellPictures::icon(Glyph::ArchiveSave));
    EditName->setText(ArchiveName());

    // An empty result, as from a cancelled file dialog, means createArchive skips the copy.
    askCopyName = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Сохранить архив"), suggested, QStringLiteral("Архив (*.zip)"));
    };
    // The explanation is rebuilt on every keystroke so the "already exists" warning follows the
    // typed name.
    connect(EditName, &QLineEdit::textChanged, this, [this] { showExplanation(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { createArchive(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    showExplanation();
}

TFormArchiv::~TFormArchiv() = default;

QString TFormArchiv::ArchiveName()
{
    return kv::storage::ArchiveContents::dayName(QDate::currentDate());
}

bool TFormArchiv::Execute()
{
    return exec() == QDialog::Accepted;
}

QString TFormArchiv::archivePath() const
{
    // The trimmed name is joined to the archive directory under the data root.
    return QDir(kv::storage::ArchiveContents::archiveDirectory(dm_.root())).filePath(EditName->text().trimmed());
}

void TFormArchiv::showExplanation()
{
    const QString path = QDir::toNativeSeparators(archivePath()).toHtmlEscaped();
    QString html
        = QStringLiteral("<p>&nbsp;&nbsp;Данная функция создает архивный файл с именем <b>ГГГГММДД.zip, </b>где<br>"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>ГГГГ</b> - текущий год,<br>"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>MM</b> -текущий месяц,<br>"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>ДД</b> - сегодняшний день.</p><p></p>"
                         "<p>&nbsp;Соответственно сегодня будет создан архив с именем <b>%1</b></p>")
              .arg(path);
    // The existence check uses the raw path, not the escaped one used in the text.
    if (QFileInfo::exists(archivePath()))
        html += QStringLiteral("<p style=\"color:#c00000;\"><b>Архив %1 уже существует!!!</b></p>").arg(path);
    RichView1->setHtml(html);
}

bool TFormArchiv::createArchive()
{
    const QString name = EditName->text().trimmed();
    // The name is a file in ARC: a path typed here must not send the
    // archive, or the later copy, anywhere else.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String("..")) {
        ShowError(EditName, QStringLiteral("Укажите имя файла архива без каталога"));
        return false;
    }
    // Other windows are closed first, then the tables, so nothing in the program has the data open
    // while ArchiveSave reads the data root.
    if (closeOthers_)
        closeOthers_();
    dm_.CloseAll();
    const QString path = archivePath();
    const QString status = QStringLiteral("Выполняется архивирование файлов...");
    gauge_.begin(status);
    // Both buttons stay disabled during the save and are re-enabled after it, whether it succeeded
    // or not.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    bool ok = true;
    try {
        kv::storage::ArchiveSave save(dm_.root());
        // Each progress step shows the percentage and appends the current file name to the status
        // text.
        save.setProgress([&](int percent, const QString &file) { gauge_.update(percent, status + file); });
        save.save(path, EditPassword->text().trimmed());
    } catch (const kv::storage::ArchiveError &e) {
        ok = false;
        gauge_.end();
        ShowError(BitBtn1, e.message());
    }
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    gauge_.end();

    if (ok) {
        // The copy is offered only after a successful save, with the new archive's path as the
        // suggested name.
        const QString chosen = askCopyName ? askCopyName(path) : QString();
        if (!chosen.isEmpty()) {
            bool copied = true;
            // When the chosen file is the archive itself, nothing is copied and only the success
            // message is shown.
            if (QFileInfo(chosen).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
                // Copied beside the target first: a failed copy leaves a file
                // already there as it was.
                const QString part = chosen + QStringLiteral(".part");
                // For example, choosing D:/x.zip writes to D:/x.zip.part first. An existing
                // D:/x.zip is removed only once that copy has succeeded, and the part file is then
                // renamed into its place.
                QFile::remove(part);
                copied = QFile::copy(path, part);
                if (copied) {
                    QFile::remove(chosen);
                    copied = QFile::rename(part, chosen);
                }
                // Removing the part file again clears it away if the rename failed.
                QFile::remove(part);
                if (!copied)
                    ShowError(BitBtn1,
                        QStringLiteral("Не могу скопировать архив в файл ") + QDir::toNativeSeparators(chosen));
            }
            if (copied)
                ShowInfo(BitBtn1,
                    QStringLiteral("Успешное завершение операции!\nСкопировали файл ")
                        + QDir::toNativeSeparators(chosen));
        }
    }
    // The tables are reopened whether the save succeeded or not; a failure to reopen is reported
    // with no parent widget.
    try {
        dm_.OpenAll();
    } catch (const std::exception &e) {
        ShowError(nullptr, QString::fromUtf8(e.what()));
    }
    // The text is refreshed so the warning now reports the archive just written.
    showExplanation();
    // The result reflects the save alone; the outcome of the copy does not change it.
    return ok;
}

} // namespace kv::app
