#pragma once
// The main window's progress gauge lent to a long operation: placed in the
// status bar with a text beside it while the work runs, given back (hidden,
// under its old parent) at the end.
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace kv::app {

class StatusGauge {
public:
    StatusGauge(QStatusBar *bar, QProgressBar *gauge);
    ~StatusGauge();
    StatusGauge(const StatusGauge &) = delete;
    StatusGauge &operator=(const StatusGauge &) = delete;

    void begin(const QString &text);
    // Shows the progress (0..100) and the text, and lets the window paint.
    void update(int percent, const QString &text);
    void end();

    QString text() const;
    int value() const;
    bool shown() const { return active_; }

private:
    QPointer<QStatusBar> bar_;
    QPointer<QProgressBar> gauge_;
    QPointer<QWidget> oldParent_;
    QPointer<QLabel> label_;
    bool active_ = false;
};

} // namespace kv::app
