#pragma once
// What the message balloons need from the program: the data module whose
// settings record names the sounds, the main window a balloon without an
// anchor is centred on, and the help to open from a "Справка" button.
#include <QString>
#include <functional>

class QWidget;

namespace kv::storage {
class TDMform;
}

namespace kv::common {

enum class DialogSound;

class MessageContext {
public:
    static void setDataModule(kv::storage::TDMform *dm);
    static kv::storage::TDMform *dataModule();
    static void setMainWindow(QWidget *window);
    static QWidget *mainWindow();
    static void setHelp(std::function<void(const QString &topic)> help);
    static void openHelp(const QString &topic);

    // Plays the dialog's sound when the settings record switches it on.
    // Never fails: a closed or broken settings table plays nothing.
    static void playDialogSound(DialogSound which);
};

} // namespace kv::common
