#pragma once
// What the data module tells the user, shown by the shell: messages as
// balloons, the captioned start-up notice as a message box, sounds through
// the sound player and index rebuilds in the progress window.
#include "DataModuleListener.h"

#include <QPointer>

namespace kv::app {

class TIndexForm;

class ShellListener : public kv::storage::DataModuleListener {
public:
    ShellListener();
    ~ShellListener() override;

    void showMessage(const QString &text) override;
    void showCaptionedMessage(const QString &caption, const QString &text) override;
    void showWarning(const QString &text) override;
    void playSound(const QString &path) override;
    void repairStarted(const QString &table, const QString &caption, int maximum) override;
    void repairProgress(int value) override;
    void repairFinished() override;

    // Created hidden at start, shown for each rebuild.
    TIndexForm *indexForm();

private:
    QPointer<TIndexForm> indexForm_;
};

} // namespace kv::app
