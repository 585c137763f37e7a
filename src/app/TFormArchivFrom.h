#pragma once
// "Загрузить из архива": replaces the data set by the contents of an
// archive chosen by the user, with the archive's password. Laid out in
// TFormArchivFrom.ui. Modal; the other
// windows and the tables are closed while it works and the tables are
// reopened in every case, with fresh indexes after a restore.
#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace Ui {
class TFormArchivFrom;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class StatusGauge;

class TFormArchivFrom : public QDialog {
    Q_OBJECT
public:
    TFormArchivFrom(
        kv::storage::TDMform &dm, StatusGauge &gauge, std::function<void()> closeOthers, QWidget *parent = nullptr);
    ~TFormArchivFrom() override;

    bool Execute();
    // "Извлечь из  архива"; true when the data were replaced.
    bool restoreArchive();
    bool failed() const { return failed_; }

    // Called after a successful restore, once the tables are open again.
    std::function<void()> restored;

    QTextBrowser *RichView1;
    QLineEdit *FilenameEdit1;
    QToolButton *BrowseButton;
    QLineEdit *EditPassword;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void showExplanation();
    // The outcome in the explanation area; a failure with its reason.
    void showResult(bool ok, const QString &reason);

    std::unique_ptr<Ui::TFormArchivFrom> ui_;
    kv::storage::TDMform &dm_;
    StatusGauge &gauge_;
    std::function<void()> closeOthers_;
    bool failed_ = false;
};

} // namespace kv::app
