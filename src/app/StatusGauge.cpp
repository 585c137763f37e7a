/*
 * Lends the main window's progress bar to a long operation. begin() moves the bar into the status
 * bar with a text label, and update() sets both and lets the window repaint. end(), which the
 * destructor also runs, removes them and hands the bar back to its old parent. active_ makes calls
 * outside a begin/end pair do nothing.
 */
#include "StatusGauge.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

namespace kv::app {

StatusGauge::StatusGauge(QStatusBar *bar, QProgressBar *gauge)
    : bar_(bar)
    , gauge_(gauge)
{
}

StatusGauge::~StatusGauge()
{
    end();
}

void StatusGauge::begin(const QString &text)
{
    // A second begin(), or a missing bar or gauge, leaves the object inactive.
    if (active_ || !bar_ || !gauge_)
        return;
    active_ = true;
    oldParent_ = gauge_->parentWidget();
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    bar_->insertWidget(0, gauge_);
    gauge_->show();
    // A label, not a status message: a message would cover the gauge.
    label_ = new QLabel(bar_);
    label_->setObjectName(QStringLiteral("GaugeText"));
    bar_->insertWidget(1, label_, 1);
    label_->show();
    update(0, text);
}

void StatusGauge::update(int percent, const QString &text)
{
    if (!active_)
        return;
    // Out-of-range values are clamped, for example 130 to 100.
    gauge_->setValue(std::clamp(percent, 0, 100));
    label_->setText(text);
    // The work runs on this thread: the gauge is painted between files.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StatusGauge::end()
{
    if (!active_)
        return;
    active_ = false;
    if (bar_ && gauge_)
        bar_->removeWidget(gauge_);
    // The label is deleted on every end(), and the next begin() creates a new one.
    delete label_;
    if (gauge_) {
        gauge_->hide();
        if (oldParent_)
            gauge_->setParent(oldParent_);
    }
}

QString StatusGauge::text() const
{
    return label_ ? label_->text() : QString();
}

int StatusGauge::value() const
{
    return gauge_ ? gauge_->value() : 0;
}

} // namespace kv::app
