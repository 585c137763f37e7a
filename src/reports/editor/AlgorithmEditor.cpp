/*
 * A plain-text editor for algorithm texts, in a fixed-width font without wrapping, with the
 * language highlighter attached to its document. Every caret move emits caretMoved with the "line
 * : column" text. Ctrl+F opens one find dialog, made on first use and reused afterwards, whose
 * findNext drives find from the caret.
 */
#include "AlgorithmEditor.h"

#include "AlgorithmHighlighter.h"
#include "FindReplaceDialog.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBlock>

namespace kv::reports {

AlgorithmEditor::AlgorithmEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    new AlgorithmHighlighter(document());
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { emit caretMoved(caretText()); });
    notFound = [this](const QString &title, const QString &text) { QMessageBox::information(this, title, text); };
}

QString AlgorithmEditor::caretText() const
{
    const QTextCursor c = textCursor();
    return QString::number(c.blockNumber() + 1) + QStringLiteral(" : ") + QString::number(c.positionInBlock() + 1);
}

void AlgorithmEditor::goToLine(int line)
{
    // A line below 1 goes to the first line; a line past the end leaves the caret where it is.
    const QTextBlock block = document()->findBlockByNumber(std::max(line, 1) - 1);
    if (!block.isValid())
        return;
    QTextCursor c(block);
    setTextCursor(c);
    ensureCursorVisible();
    setFocus();
}

bool AlgorithmEditor::find(const QString &text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return false;
    // The search starts at the current cursor, so a repeated search moves past the last match. It
    // does not wrap to the start: after the last match it reports not found.
    const QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) {
        if (notFound)
            notFound(QStringLiteral("Поиск выполнен"), QStringLiteral("Не могу найти"));
        return false;
    }
    setTextCursor(found);
    return true;
}

void AlgorithmEditor::showFind()
{
    if (!findDialog_) {
        findDialog_ = new FindReplaceDialog(false, this);
        connect(findDialog_, &FindReplaceDialog::findNext, this,
            [this] { find(findDialog_->findText(), findDialog_->flags()); });
    }
    // A selected text becomes the text to find.
    if (textCursor().hasSelection())
        findDialog_->setFindText(textCursor().selectedText());
    findDialog_->show();
    findDialog_->raise();
}

void AlgorithmEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        showFind();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace kv::reports
