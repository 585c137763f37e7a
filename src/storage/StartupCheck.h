#pragma once
// The check of the data directory before the main window shows anything:
// working directories, every table opened once (indexes rebuilt where they
// fail), the five tables with a built-in structure upgraded, the settings
// record made. The login that may follow belongs to the application.
#include <QString>
#include <functional>

namespace kv::storage {

class TDMform;

class StartupCheck {
public:
    using ProgressText = std::function<void(const QString &)>;

    explicit StartupCheck(TDMform &dm)
        : dm_(dm)
    {
    }

    // Progress texts as the checks advance.
    void setProgressText(ProgressText progress) { progress_ = std::move(progress); }
    // Called once the filter table has been checked: from then on the
    // start-up window may be closed by a key or a click.
    void setOnDone(std::function<void()> done) { done_ = std::move(done); }

    // Runs the checks; false when the start must fail (the users table has
    // the wrong structure). A missing table throws MissingTableError.
    bool run();

    static QString defaultOrganisationName();

private:
    void say(const QString &text);
    void checkSettings();

    TDMform &dm_;
    ProgressText progress_;
    std::function<void()> done_;
};

} // namespace kv::storage
