/*
 * Progress window driven by repeated Progress calls. Position 0 sets the bar range, title and text
 * and shows the window. Each call moves the bar and lets the window paint, and the call at the
 * last position closes it.
 */
#include "TFormProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kv::reports {

TFormProgress::TFormProgress(const QString &caption, const QString &firstLine, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , caption_(caption)
    , firstLine_(firstLine)
{
    setObjectName(QStringLiteral("FormProgress"));
    auto *layout = new QVBoxLayout(this);
    lines_ = new QLabel(this);
    lines_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    layout->addWidget(lines_);
    layout->addWidget(bar_);
    resize(360, 120);
}

void TFormProgress::Progress(int total, int position, const QString &title)
{
    if (position == 0) {
        // With a total of 10 the bar spans 1..9 and the window closes at position 9.
        bar_->setRange(1, std::max(1, total - 1));
        const QString caption = title.isEmpty() ? caption_ : title;
        setWindowTitle(caption);
        lines_->setText(QStringLiteral("\n") + firstLine_ + QLatin1Char('\n') + caption);
        show();
    }
    bar_->setValue(position);
    // The window is painted while the fill runs on this thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A total of 1 or less closes the window on its first call.
    if (position >= total - 1)
        close();
}

int TFormProgress::value() const
{
    return bar_->value();
}

QString TFormProgress::text() const
{
    return lines_->text();
}

} // namespace kv::reports
