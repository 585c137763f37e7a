#pragma once
// The start-up window: a borderless window cut to the shape of its
// picture, showing the progress of the start-up check and, once it is
// done, the time it took. The checks run on the first activation; from
// the moment the filter table has been checked a key or a click closes
// the window, and the timer closes it five seconds after the start.
#include <QDialog>
#include <QImage>
#include <QTime>
#include <functional>

class QLabel;
class QTimer;

namespace kv::app {

class TFormPict : public QDialog {
    Q_OBJECT
public:
    // checks: runs the start-up check and the login, reporting through the
    // window's setProgress/setDone; returns the continue flag.
    using Checks = std::function<bool(TFormPict &)>;
    explicit TFormPict(Checks checks, QWidget *parent = nullptr);

    // Shows the window modally; the continue flag.
    bool Execute();

    void setProgress(const QString &text);
    void setDone();
    bool isDone() const { return done_; }
    bool continueFlag() const { return continue_; }
    void setContinue(bool on) { continue_ = on; }
    QString progressText() const;
    QString elapsedText() const;
    // The timer's work: close at once when the start failed, else show the
    // elapsed time and close after five whole seconds.
    void TimerTick();
    // A key, a click or Esc: closes once the filter table has been checked.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }
    // Tests make the five seconds pass at once.
    void setStartTime(const QTime &t) { start_ = t; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void reject() override;

private:
    void runChecks();

    Checks checks_;
    QImage picture_;
    QLabel *Label1;
    QLabel *Label2;
    QTimer *Timer1;
    QTime start_;
    bool continue_ = true;
    bool done_ = false;
    bool ran_ = false;
    bool checking_ = false;
    bool closeRequested_ = false;
};

} // namespace kv::app
