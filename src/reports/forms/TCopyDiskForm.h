#pragma once
// "Копирование на  дискету": copies the files a report run made to a
// diskette or a chosen directory; returns the directory used.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kv::reports {

class TCopyDiskForm : public QDialog {
    Q_OBJECT
public:
    // programDir: shown in the directory box when the suggestion does not exist.
    TCopyDiskForm(const QStringList &files, const QString &programDir, QWidget *parent = nullptr);

    // Shows the window; returns the directory finally used (empty for a
    // diskette or when nothing was written).
    QString Execute(const QString &suggested);
    // "Записать": copies every file in list order; false when the target
    // is a drive without a disk.
    bool write();
    QString result() const { return result_; }
    QLineEdit *pathEdit() const { return path_; }
    QRadioButton *pathChoice() const { return toPath_; }

private:
    QStringList files_;
    QString programDir_, result_;
    QListWidget *list_;
    QRadioButton *driveA_, *driveB_, *toPath_;
    QLineEdit *path_;
    QPushButton *writeButton_, *cancelButton_;
};

} // namespace kv::reports
