/*
 * Shows the storage layer's messages, warnings and sounds, and reports index repair progress in a
 * TIndexForm. The listener creates that form on the first repair call and deletes it in its
 * destructor. repairStarted and repairProgress both create the form when needed, while
 * repairFinished only finishes a form that already exists.
 */
#include "ShellListener.h"

#include "MessageDialogs.h"
#include "SoundPlayer.h"
#include "TIndexForm.h"
#include "TfRgnDialog.h"

#include <QMessageBox>

namespace kv::app {

using namespace kv::common;

ShellListener::ShellListener() = default;

ShellListener::~ShellListener()
{
    delete indexForm_;
}

TIndexForm *ShellListener::indexForm()
{
    // Created only when first needed, so a session without repairs never builds the form.
    if (!indexForm_)
        indexForm_ = new TIndexForm;
    return indexForm_;
}

void ShellListener::showMessage(const QString &text)
{
    TfRgnDialog(MsgKind::Plain, text, int(MsgButton::Ok)).run();
}

void ShellListener::showCaptionedMessage(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok);
    box.exec();
}

void ShellListener::showWarning(const QString &text)
{
    ShowWarning(nullptr, text);
}

void ShellListener::playSound(const QString &path)
{
    PlaySoundFile(path);
}

void ShellListener::repairStarted(const QString &table, const QString &caption, int maximum)
{
    indexForm()->start(table, caption, maximum);
}

void ShellListener::repairProgress(int value)
{
    indexForm()->progress(value);
}

void ShellListener::repairFinished()
{
    // Finishing before any start does not create the form.
    if (indexForm_)
        indexForm_->finish();
}

} // namespace kv::app
