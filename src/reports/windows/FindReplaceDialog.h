#pragma once
// The find dialog and the find-and-replace dialog: text, direction, case
// and whole words; the buttons ask the document window to act.
#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv::reports {

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(bool withReplace, QWidget *parent = nullptr);
    void setFindText(const QString &text);
    QString findText() const;
    QString replaceText() const;
    QTextDocument::FindFlags flags() const;

signals:
    void findNext();
    void replaceOne();
    void replaceAll();

private:
    QLineEdit *find_;
    QLineEdit *replace_ = nullptr;
    QCheckBox *case_;
    QCheckBox *words_;
    QRadioButton *up_;
};

} // namespace kv::reports
