/*
 * Hands out shell glyphs, building each icon on its first request and keeping it in icons_ for
 * later calls.
 */
#include "TFormPicture.h"

namespace kv::app {

TFormPicture::TFormPicture(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormPicture"));
    hide();
}

QIcon TFormPicture::glyph(Glyph which)
{
    auto it = icons_.find(which);
    if (it == icons_.end())
        it = icons_.emplace(which, ShellPictures::icon(which)).first;
    return it->second;
}

} // namespace kv::app
