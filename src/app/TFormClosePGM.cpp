/*
 * Shows a frameless exit confirmation shaped like its picture, with "Да" and "Нет" near the
 * bottom-right corner. The window's size and mask come from the picture, paintEvent draws it, and
 * the mouse handlers move the window while the left button is held, using the offset taken at the
 * press. Execute centres it on the primary screen, focuses "Нет" and returns true only on accept.
 */
#include "TFormClosePGM.h"

#include "PictureRegion.h"
#include "ShellPictures.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace kv::app {

TFormClosePGM::TFormClosePGM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , picture_(ShellPictures::exitPicture())
{
    setObjectName(QStringLiteral("FormClosePGM"));
    setWindowTitle(QStringLiteral("Завершение работы"));
    setModal(true);
    setFixedSize(picture_.size());
    // The mask cuts the window to the picture's outline, so clicks outside that shape do not reach
    // it.
    setMask(kv::common::RegionFromPicture(picture_));
    const QString style = QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,30); border: 1px solid rgba(255,255,255,160);"
        " border-radius: 8px; padding: 4px 18px; font-weight: bold; }"
        "QPushButton:hover { background: rgba(255,255,255,60); }"
        "QPushButton:focus { border: 2px solid rgb(236,190,80); }");
    BitBtnYes = new QPushButton(QStringLiteral("Да"), this);
    BitBtnYes->setObjectName(QStringLiteral("BitBtnYes"));
    BitBtnNo = new QPushButton(QStringLiteral("Нет"), this);
    BitBtnNo->setObjectName(QStringLiteral("BitBtnNo"));
    for (QPushButton *b : {BitBtnYes, BitBtnNo}) {
        b->setStyleSheet(style);
        b->setFixedSize(100, 32);
        b->setAutoDefault(false);
    }
    // Both buttons sit 52 pixels above the bottom edge; at 100 pixels wide, "Да" spans from 230 to
    // 130 from the right edge and "Нет" from 120 to 20, leaving 10 pixels between them.
    BitBtnYes->move(width() - 230, height() - 52);
    BitBtnNo->move(width() - 120, height() - 52);
    connect(BitBtnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnNo, &QPushButton::clicked, this, &QDialog::reject);
    BitBtnNo->setFocus();
}

bool TFormClosePGM::Execute()
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Focus goes back to "Нет" at every showing, so the refusing answer is the focused one each
    // time.
    BitBtnNo->setFocus();
    return exec() == QDialog::Accepted;
}

void TFormClosePGM::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void TFormClosePGM::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // dragFrom_ is the press point relative to the window's top-left corner, so moving to the
        // cursor minus this offset keeps the grabbed point under the cursor.
        dragFrom_ = event->globalPosition().toPoint() - pos();
    }
}

void TFormClosePGM::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_)
        move(event->globalPosition().toPoint() - dragFrom_);
}

void TFormClosePGM::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
}

} // namespace kv::app
