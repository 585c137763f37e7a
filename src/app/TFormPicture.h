#pragma once
// The picture holder: created at start and never shown, it keeps the
// glyphs of the standard menu items and toolbar buttons.
#include "ShellPictures.h"

#include <QWidget>
#include <map>

namespace kv::app {

class TFormPicture : public QWidget {
    Q_OBJECT
public:
    explicit TFormPicture(QWidget *parent = nullptr);
    QIcon glyph(Glyph which);

private:
    std::map<Glyph, QIcon> icons_;
};

} // namespace kv::app
