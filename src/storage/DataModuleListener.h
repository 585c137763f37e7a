#pragma once
// What the data services tell the user. The windows implement it; tests
// record the calls. Every method has a silent default.
#include <QString>

namespace kv::storage {

class DataModuleListener {
public:
    virtual ~DataModuleListener() = default;

    // A plain message box (table creation failed, an index repair failed).
    virtual void showMessage(const QString &text) { (void)text; }
    // A message box with a caption and a question icon (start-up check).
    virtual void showCaptionedMessage(const QString &caption, const QString &text)
    {
        (void)caption;
        (void)text;
    }
    // The warning balloon of the message dialogs.
    virtual void showWarning(const QString &text) { (void)text; }
    // Plays a wave file asynchronously; a missing file is ignored.
    virtual void playSound(const QString &path) { (void)path; }

    // Index repair of one table: the progress window's caption and text, the
    // gauge (value of maximum) and its end.
    virtual void repairStarted(const QString &table, const QString &caption, int maximum)
    {
        (void)table;
        (void)caption;
        (void)maximum;
    }
    virtual void repairProgress(int value) { (void)value; }
    virtual void repairFinished() { }
};

} // namespace kv::storage
