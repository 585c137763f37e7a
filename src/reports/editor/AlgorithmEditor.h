#pragma once
// The editor of an algorithm text: language highlighting, the caret's line
// and column, Ctrl+F with the find dialog, and the caret put on a line
// that the check names.
#include <QPlainTextEdit>
#include <functional>

namespace kv::reports {

class FindReplaceDialog;

class AlgorithmEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AlgorithmEditor(QWidget *parent = nullptr);

    // "line : column", both from 1.
    QString caretText() const;
    // Puts the caret at the start of the line (from 1) and shows it.
    void goToLine(int line);
    // Looks for the text from the caret on; false when it is not found.
    bool find(const QString &text, QTextDocument::FindFlags flags);
    // Shows "Не могу найти" in a box titled "Поиск выполнен"; tests answer.
    std::function<void(const QString &title, const QString &text)> notFound;

    void showFind();

signals:
    void caretMoved(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FindReplaceDialog *findDialog_ = nullptr;
};

} // namespace kv::reports
