#pragma once
// "Архивирование данных": saves the tables, memo files and templates into
// the day's archive in ARC, with or without a password, then offers to copy
// it elsewhere. Laid out in TFormArchiv.ui. Modal; the other windows and the tables are closed while it
// works and the tables are reopened in every case.
#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace Ui {
class TFormArchiv;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class StatusGauge;

class TFormArchiv : public QDialog {
    Q_OBJECT
public:
    // closeOthers closes every other child window of the main window;
    // gauge is the main window's progress in its status bar.
    TFormArchiv(
        kv::storage::TDMform &dm, StatusGauge &gauge, std::function<void()> closeOthers, QWidget *parent = nullptr);
    ~TFormArchiv() override;

    bool Execute();
    // The day's name of the archive, "ГГГГММДД.zip".
    static QString ArchiveName();
    // "Создать архив"; true when the archive was written.
    bool createArchive();
    QString archivePath() const;

    // Asks where to copy the finished archive; empty when cancelled. The
    // save-file dialog by default; tests answer it.
    std::function<QString(const QString &suggested)> askCopyName;

    QTextBrowser *RichView1;
    QLineEdit *EditName;
    QLineEdit *EditPassword;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void showExplanation();

    std::unique_ptr<Ui::TFormArchiv> ui_;
    kv::storage::TDMform &dm_;
    StatusGauge &gauge_;
    std::function<void()> closeOthers_;
};

} // namespace kv::app
