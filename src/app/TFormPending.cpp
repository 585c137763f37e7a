/*
 * Builds a placeholder child window for a feature that is not available yet: a centred icon, the
 * caption in a larger bold font, and a grey note saying that the named feature comes in a later
 * version.
 */
#include "TFormPending.h"

#include "ShellPictures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kv::app {

TFormPending::TFormPending(const QString &caption, const QString &what, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(caption);
    // Closing the placeholder deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    // Stretches of 1 above and 2 below split the spare height one third to two thirds, so the
    // block sits above the middle.
    layout->addStretch(1);
    auto *picture = new QLabel(this);
    picture->setPixmap(ShellPictures::icon(Glyph::Window).pixmap(32, 32));
    picture->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(caption, this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(what + QStringLiteral("\nпоявится в одной из следующих версий программы."), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addStretch(2);
    resize(560, 360);
}

} // namespace kv::app
