/*
 * Keeps the program-wide pieces the balloons reach for in one function-local static: the data
 * module, the main window and the help callback. playDialogSound reads the sound file's name from
 * the data module's settings table and plays it.
 */
#include "MessageContext.h"

#include "DialogSounds.h"
#include "SettingsService.h"
#include "SoundPlayer.h"
#include "TDMform.h"

#include <QPointer>
#include <QWidget>

namespace kv::common {

namespace {
struct State {
    kv::storage::TDMform *dm = nullptr;
    // A QPointer, so mainWindow() gives null once that window has been destroyed.
    QPointer<QWidget> mainWindow;
    std::function<void(const QString &)> help;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

void MessageContext::setDataModule(kv::storage::TDMform *dm)
{
    state().dm = dm;
}
kv::storage::TDMform *MessageContext::dataModule()
{
    return state().dm;
}
void MessageContext::setMainWindow(QWidget *window)
{
    state().mainWindow = window;
}
QWidget *MessageContext::mainWindow()
{
    return state().mainWindow;
}
void MessageContext::setHelp(std::function<void(const QString &)> help)
{
    state().help = std::move(help);
}

void MessageContext::openHelp(const QString &topic)
{
    // Without a help callback a Help button does nothing.
    if (state().help)
        state().help(topic);
}

void MessageContext::playDialogSound(DialogSound which)
{
    kv::storage::TDMform *dm = state().dm;
    // Until setDataModule is called no sound plays.
    if (!dm)
        return;
    try {
        const QString file = DialogSoundFile(dm->settings().table(), which);
        if (!file.isEmpty())
            PlaySoundFile(file);
    } catch (...) {
        // A message must show even when the settings cannot be read.
    }
}

} // namespace kv::common
