#pragma once
// Every command of the document window, defined in one place: caption,
// shortcut, hint (the caption again) and whether it toggles.
#include <QAction>
#include <QActionGroup>
#include <QList>

namespace kv::reports {

struct PrintFormActions {
    explicit PrintFormActions(QObject *owner);

    QAction *newDoc, *open, *save, *saveAs, *saveExcel, *preview, *print;
    QAction *find, *replace, *cut, *copy, *paste, *del, *selectAll, *undo, *redo;
    QAction *alignLeft, *alignCenter, *alignRight, *alignJustify;
    QAction *numbering, *bullets, *indentLess, *indentMore;
    QAction *bold, *italic, *underline, *strikeOut, *font, *textColor, *textBackground, *paragraphBackground;
    QAction *pageBreak, *picture;
    QActionGroup *alignment;

    QList<QAction *> all() const;
};

} // namespace kv::reports
