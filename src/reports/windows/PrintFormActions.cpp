/*
 * Gives the generated form's actions short names in one place and groups the four alignment
 * actions. The actions belong to the UI; only the group is made here, with owner as its parent.
 */
#include "PrintFormActions.h"

#include "ui_TPrintForm.h"

namespace kv::reports {

PrintFormActions::PrintFormActions(const Ui::TPrintForm &ui, QObject *owner)
    : newDoc(ui.actNew)
    , open(ui.actOpen)
    , save(ui.actSave)
    , saveAs(ui.actSaveAs)
    , saveExcel(ui.actSaveExcel)
    , preview(ui.actPreview)
    , print(ui.actPrint)
    , find(ui.actFind)
    , replace(ui.actReplace)
    , cut(ui.actCut)
    , copy(ui.actCopy)
    , paste(ui.actPaste)
    , del(ui.actDelete)
    , selectAll(ui.actSelectAll)
    , undo(ui.actUndo)
    , redo(ui.actRedo)
    , alignLeft(ui.actAlignLeft)
    , alignCenter(ui.actAlignCenter)
    , alignRight(ui.actAlignRight)
    , alignJustify(ui.actAlignJustify)
    , numbering(ui.actNumbering)
    , bullets(ui.actBullets)
    , indentLess(ui.actIndentLess)
    , indentMore(ui.actIndentMore)
    , bold(ui.actBold)
    , italic(ui.actItalic)
    , underline(ui.actUnderline)
    , strikeOut(ui.actStrikeOut)
    , font(ui.actFont)
    , textColor(ui.actTextColor)
    , textBackground(ui.actTextBackground)
    , paragraphBackground(ui.actParagraphBackground)
    , pageBreak(ui.actPageBreak)
    , picture(ui.actPicture)
    , alignment(new QActionGroup(owner))
{
    // A QActionGroup is exclusive by default, so checking one alignment unchecks the others; left
    // is checked at the start.
    for (QAction *a : {alignLeft, alignCenter, alignRight, alignJustify})
        alignment->addAction(a);
    alignLeft->setChecked(true);
}

QList<QAction *> PrintFormActions::all() const
{
    // Lists each action once, in a fixed order; the alignment group itself is not included.
    return {newDoc, open, save, saveAs, saveExcel, preview, print, find, replace, cut, copy, paste, del, selectAll,
        undo, redo, alignLeft, alignCenter, alignRight, alignJustify, numbering, bullets, indentLess, indentMore, bold,
        italic, underline, strikeOut, font, textColor, textBackground, paragraphBackground, pageBreak, picture};
}

} // namespace kv::reports
