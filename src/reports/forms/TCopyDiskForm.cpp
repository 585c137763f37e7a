/*
 * Modal copy dialog over a fixed list of files. Execute picks the first target: an existing
 * suggested directory, otherwise drive A with the program directory greyed out. It then runs the
 * dialog and returns result_. write copies every file into the chosen directory or the root of the
 * mounted diskette and leaves the dialog open. Only the directory branch sets result_, while a
 * diskette clears it, so Execute returns the last directory written to or an empty text.
 */
#include "TCopyDiskForm.h"

#include "MessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace kv::reports {

using namespace kv::common;

TCopyDiskForm::TCopyDiskForm(const QStringList &files, const QString &programDir, QWidget *parent)
    : QDialog(parent)
    , files_(files)
    , programDir_(programDir)
{
    setObjectName(QStringLiteral("CopyDiskForm"));
    setWindowTitle(QStringLiteral("Копирование на  дискету"));
    auto *caption = new QLabel(QStringLiteral("Файлы для копирования ( %1 ) :").arg(files.size()), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListFiles"));
    for (const QString &f : files)
        list_->addItem(QFileInfo(f).fileName());
    auto *group = new QGroupBox(QStringLiteral("Выберите куда копировать: "), this);
    driveA_ = new QRadioButton(QStringLiteral("Дискета А"), group);
    driveB_ = new QRadioButton(QStringLiteral("Дискета B"), group);
    toPath_ = new QRadioButton(QStringLiteral("Путь ===>"), group);
    toPath_->setObjectName(QStringLiteral("RadioPath"));
    path_ = new QLineEdit(group);
    path_->setObjectName(QStringLiteral("EditPath"));
    auto *g = new QVBoxLayout(group);
    g->addWidget(driveA_);
    g->addWidget(driveB_);
    auto *row = new QHBoxLayout;
    row->addWidget(toPath_);
    row->addWidget(path_, 1);
    g->addLayout(row);
    writeButton_ = new QPushButton(QStringLiteral("Записать"), this);
    writeButton_->setObjectName(QStringLiteral("BitBtnWrite"));
    cancelButton_ = new QPushButton(QStringLiteral("Отменить"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(writeButton_);
    buttons->addWidget(cancelButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(list_);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The path box is editable only while the path choice is checked.
    connect(toPath_, &QRadioButton::toggled, path_, &QLineEdit::setEnabled);
    connect(writeButton_, &QPushButton::clicked, this, &TCopyDiskForm::write);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QString TCopyDiskForm::Execute(const QString &suggested)
{
    if (!suggested.trimmed().isEmpty() && QFileInfo(suggested.trimmed()).isDir()) {
        toPath_->setChecked(true);
        path_->setText(suggested.trimmed());
    } else {
        driveA_->setChecked(true);
        path_->setText(programDir_);
        path_->setEnabled(false);
    }
    exec();
    // The result is returned however the dialog ends.
    return result_;
}

bool TCopyDiskForm::write()
{
    // Both buttons stay disabled while copying, and every return path enables them again.
    writeButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    QString target;
    if (toPath_->isChecked()) {
        target = path_->text().trimmed();
        result_ = target;
        // The directory is created if it is missing, together with all its parents.
        QDir().mkpath(target);
    } else {
        // A diskette drive is a mounted medium named A or B; without one
        // the user is asked to insert it.
        const QString drive = driveA_->isChecked() ? QStringLiteral("A:") : QStringLiteral("B:");
        // Drive A is looked up at /media/floppy and drive B at /media/floppy1.
        const QStorageInfo medium(
            QStringLiteral("/media/floppy") + (driveA_->isChecked() ? QString() : QStringLiteral("1")));
        if (!medium.isValid() || !medium.isReady() || medium.bytesAvailable() <= 0) {
            ShowWarning(writeButton_,
                QStringLiteral("Вставьте дискету в дисковод ") + drive
                    + QStringLiteral(" , затем нажмите на <Продолжить>"));
            writeButton_->setEnabled(true);
            cancelButton_->setEnabled(true);
            return false;
        }
        target = medium.rootPath();
        result_.clear();
    }
    bool lastOk = false;
    for (const QString &file : files_) {
        const QString to = QDir(target).filePath(QFileInfo(file).fileName());
        // QFile::copy does not overwrite, so an existing file of the same name is removed first.
        QFile::remove(to);
        QFile source(file);
        // Each failure shows its own error, but the success message below depends only on the copy
        // of the last file.
        lastOk = source.copy(to);
        if (!lastOk)
            ShowError(writeButton_, QStringLiteral("Ошибка копирования\r") + source.errorString());
    }
    if (lastOk)
        ShowInfo(writeButton_, QStringLiteral("Файл скопирован. Успешное завершение операции."));
    writeButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    // Returns true for any completed copying pass, whatever each single copy gave.
    return true;
}

} // namespace kv::reports
