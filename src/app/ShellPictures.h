#pragma once
// The pictures of the shell, drawn by the program: the start-up picture and
// the exit confirmation's (both on the magenta key colour the window
// outline is cut from), and the glyphs of menu items and toolbar buttons.
#include "DocKind.h"

#include <QIcon>
#include <QImage>

namespace kv::app {

enum class Glyph {
    New,
    Open,
    Copy,
    Delete,
    Find,
    Print,
    Forms,
    Exit,
    Reindex,
    Lock,
    Calculator,
    Site,
    Settings,
    ArchiveSave,
    ArchiveRestore,
    PasswordOn,
    PasswordOff,
    Help,
    About,
    PaymentOrders,
    Organisations,
    Banks,
    OwnCard,
    Kbk,
    Computer,
    User,
    Report,
    Window,
};

class ShellPictures {
public:
    static QColor keyColor() { return QColor(255, 0, 255); }
    static QImage startupPicture();
    static QImage exitPicture();
    // Where the start-up window's labels go on its picture.
    static QRect startupTextArea();
    static QIcon icon(Glyph glyph);
    // The glyph of a kind's journal, its menu item and tool-bar button.
    static Glyph journalGlyph(kv::storage::DocKind kind);
};

} // namespace kv::app
