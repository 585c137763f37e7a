/*
 * Shows a help document in a separate window that deletes itself when closed, with a read-only
 * cream-coloured text view above a close button. Execute builds the help file's path through the
 * data module and passes it to showFile. showFile creates the window, loads the file and brings
 * the window to the front. load either installs the document that DocumentFile reads or, when the
 * file is missing or unreadable, writes a centred message into the view.
 */
#include "TFormPrompt.h"

#include "DocumentFile.h"
#include "TDMform.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kv::docs {

TFormPrompt::TFormPrompt(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormPrompt"));
    // Closing by button or Escape frees the window, so a pointer returned by showFile or Execute
    // must not be used after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Подсказка"));
    resize(560, 420);

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("rve"));
    text_->setReadOnly(true);
    QPalette cream = text_->palette();
    cream.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xE8));
    text_->setPalette(cream);

    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
}

TFormPrompt *TFormPrompt::Execute(kv::storage::TDMform &dm, const QString &name, QWidget *parent)
{
    return showFile(
        dm.tablePath(QStringLiteral("Help"), name, QStringLiteral(".rvf")), QStringLiteral("Подсказка"), parent);
}

TFormPrompt *TFormPrompt::showFile(const QString &path, const QString &title, QWidget *parent)
{
    auto *prompt = new TFormPrompt(parent);
    prompt->setWindowTitle(title);
    prompt->load(path);
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    return prompt;
}

void TFormPrompt::load(const QString &path)
{
    QString message;
    if (QFileInfo::exists(path)) {
        // The document is parented to the view so it lives as long as the view once installed;
        // after a failed read it is deleted here before the message is written.
        auto *doc = new QTextDocument(text_);
        QString error;
        if (kv::reports::DocumentFile::load(path, *doc, &error)) {
            text_->setDocument(doc);
            return;
        }
        delete doc;
        message = error;
    } else {
        message = QStringLiteral("Не нахожу файл справки ") + QDir::toNativeSeparators(path);
    }
    // The message is either the reader's error text or the missing-file notice with native
    // separators, written as one centred paragraph into the view's current document.
    text_->clear();
    QTextCursor cursor(text_->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(message);
}

QString TFormPrompt::documentText() const
{
    return text_->toPlainText();
}

void TFormPrompt::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window the same way the button does; every other key goes to the base
    // class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::docs
