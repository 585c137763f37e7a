#pragma once
// The commands of the document window by role. The actions themselves,
// with caption, shortcut, hint (the caption again) and whether they
// toggle, are laid out in TPrintForm.ui.
#include <QAction>
#include <QActionGroup>
#include <QList>

namespace Ui {
class TPrintForm;
}

namespace kv::reports {

struct PrintFormActions {
    PrintFormActions(const Ui::TPrintForm &ui, QObject *owner);

    QAction *newDoc, *open, *save, *saveAs, *saveExcel, *preview, *print;
    QAction *find, *replace, *cut, *copy, *paste, *del, *selectAll, *undo, *redo;
    QAction *alignLeft, *alignCenter, *alignRight, *alignJustify;
    QAction *numbering, *bullets, *indentLess, *indentMore;
    QAction *bold, *italic, *underline, *strikeOut, *font, *textColor, *textBackground, *paragraphBackground;
    QAction *pageBreak, *picture;
    QActionGroup *alignment; // the four alignment buttons, one down at a time

    QList<QAction *> all() const;
};

} // namespace kv::reports
