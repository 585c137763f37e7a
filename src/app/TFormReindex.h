#pragma once
// The index repair window ("Восстановление индексных файлов "): the tables
// of the repair list with check marks; "Восстановить" rebuilds the indexes
// of the marked ones after closing the other windows and the tables.
// The controls are laid out in TFormReindex.ui; the members point into it.
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace Ui {
class TFormReindex;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class TFormReindex : public QWidget {
    Q_OBJECT
public:
    // closeOthers closes every other child window of the main window.
    TFormReindex(kv::storage::TDMform &dm, std::function<void()> closeOthers, QWidget *parent = nullptr);
    ~TFormReindex() override;

    int markedCount() const;
    QString statusText() const;
    void setMarked(int row, bool on);
    // "Восстановить"; false when a table could not be rebuilt.
    bool rebuildMarked();

    QListWidget *CheckListBox1;
    QCheckBox *CheckBox1;
    QTextBrowser *RichView1;
    QLabel *StatusBar1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void marksChanged();
    void showSuccess();

    std::unique_ptr<Ui::TFormReindex> ui_;
    kv::storage::TDMform &dm_;
    std::function<void()> closeOthers_;
    bool updating_ = false;
};

} // namespace kv::app
