/*
 * Runs the start-up checks inside a borderless modal window cut to the shape of its picture.
 * Execute shows the window, and the first showEvent queues runChecks, which calls the supplied
 * checks; they report through setProgress and setDone. After the checks, Timer1, a key, a click or
 * Esc ends the dialog through TimerTick or requestClose. The flags done_, checking_, continue_ and
 * closeRequested_ are shared by these paths and decide when the dialog ends and with which result.
 */
#include "TFormPict.h"

#include "PictureRegion.h"
#include "ShellPictures.h"
#include "TimeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace kv::app {

TFormPict::TFormPict(Checks checks, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , checks_(std::move(checks))
    , picture_(ShellPictures::startupPicture())
{
    setObjectName(QStringLiteral("FormPict"));
    setModal(true);
    setFixedSize(picture_.size());
    // The mask gives the window the picture's shape, and paintEvent fills that shape with the same
    // picture drawn at the origin.
    setMask(kv::common::RegionFromPicture(picture_));

    const QRect area = ShellPictures::startupTextArea();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    // Label1 takes three quarters of the text area's width; Label2 is placed later, to the right
    // of Label1's text.
    Label1->setGeometry(area.left(), area.top(), area.width() * 3 / 4, area.height());
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    Label2->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    Label2->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormPict::TimerTick);
}

bool TFormPict::Execute()
{
    // The flag is reset before each showing, so a flag cleared by an earlier run does not end this
    // one.
    continue_ = true;
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    exec();
    return continue_;
}

void TFormPict::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // ran_ limits the checks to the first showing, even if the window is shown again.
    if (!ran_) {
        ran_ = true;
        // After the window has painted once.
        QTimer::singleShot(0, this, &TFormPict::runChecks);
    }
}

void TFormPict::runChecks()
{
    start_ = QTime::currentTime();
    checking_ = true;
    bool ok = false;
    try {
        ok = checks_ ? checks_(*this) : true;
    } catch (...) {
        checking_ = false;
        continue_ = false;
        done_ = true;
        done(QDialog::Rejected);
        throw;
    }
    checking_ = false;
    // If the checks call setContinue(false), the start stops even when they return true.
    continue_ = continue_ && ok;
    done_ = true;
    Label2->setText(kv::common::SecondsToClock(std::max(0, start_.secsTo(QTime::currentTime()))));
    // Label2 sits 10 pixels after the end of Label1's text, on the same line.
    Label2->move(Label1->x() + Label1->fontMetrics().horizontalAdvance(Label1->text()) + 10, Label1->y());
    Label2->resize(Label2->sizeHint().width() + 4, Label1->height());
    Label2->show();
    if (!continue_ || closeRequested_) {
        // Queued: on some platforms showing the window already delivers the
        // posted call that runs the checks, before exec() has entered its
        // loop; closing right here would leave that loop waiting forever.
        const int result = continue_ ? QDialog::Accepted : QDialog::Rejected;
        QTimer::singleShot(0, this, [this, result] { done(result); });
        return;
    }
    Timer1->start();
}

void TFormPict::setProgress(const QString &text)
{
    Label1->setText(text);
    Label1->repaint();
    // User input is left out, so keys and clicks cannot reach requestClose while the checks run
    // synchronously.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormPict::setDone()
{
    done_ = true;
}

QString TFormPict::progressText() const
{
    return Label1->text();
}
QString TFormPict::elapsedText() const
{
    return Label2->isHidden() ? QString() : Label2->text();
}

void TFormPict::TimerTick()
{
    if (!done_)
        return;
    if (!continue_) {
        done(QDialog::Rejected);
        return;
    }
    // The value is clamped at zero when the clock reads earlier than start_. For a start at
    // 10:00:00, the tick at 10:00:05 gives 5 and keeps the window open; the tick at 10:00:06 gives
    // 6 and accepts.
    const int seconds = std::max(0, start_.secsTo(QTime::currentTime()));
    Label2->setText(kv::common::SecondsToClock(seconds));
    Label2->resize(Label2->sizeHint().width() + 4, Label1->height());
    if (seconds > 5)
        done(QDialog::Accepted);
}

void TFormPict::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void TFormPict::requestClose()
{
    // Before the filter table has been checked nothing closes the window;
    // after it, a close asked for while the last checks run waits for them.
    if (!done_)
        return;
    if (checking_)
        closeRequested_ = true;
    else
        done(continue_ ? QDialog::Accepted : QDialog::Rejected);
}

void TFormPict::keyPressEvent(QKeyEvent *event)
{
    // The event is accepted so it does not pass on to a parent widget.
    event->accept();
    requestClose();
}

void TFormPict::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    requestClose();
}

void TFormPict::reject()
{
    // Esc is a key like any other.
    requestClose();
}

} // namespace kv::app
