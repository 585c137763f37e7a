#include "PrintFormActions.h"

namespace kv::reports {

namespace {

QAction *make(QObject *owner, const char *name, const QString &caption, const QKeySequence &key = QKeySequence(),
              bool checkable = false)
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(caption);
    a->setStatusTip(caption);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(checkable);
    return a;
}

} // namespace

PrintFormActions::PrintFormActions(QObject *owner)
{
    newDoc = make(owner, "actNew", QStringLiteral("Создать"), QKeySequence(Qt::CTRL | Qt::Key_N));
    open = make(owner, "actOpen", QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O));
    save = make(owner, "actSave", QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs = make(owner, "actSaveAs", QStringLiteral("Сохранить как"));
    saveExcel = make(owner, "actSaveExcel", QStringLiteral("Сохранить в EXCEL"));
    preview = make(owner, "actPreview", QStringLiteral("Предварительный просмотр"));
    print = make(owner, "actPrint", QStringLiteral("Печать"), QKeySequence(Qt::Key_F5));
    find = make(owner, "actFind", QStringLiteral("Найти"), QKeySequence(Qt::CTRL | Qt::Key_F));
    replace = make(owner, "actReplace", QStringLiteral("Найти и заменить"), QKeySequence(Qt::CTRL | Qt::Key_G));
    cut = make(owner, "actCut", QStringLiteral("Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X));
    copy = make(owner, "actCopy", QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    paste = make(owner, "actPaste", QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    del = make(owner, "actDelete", QStringLiteral("Удалить"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    selectAll = make(owner, "actSelectAll", QStringLiteral("Выделить все"), QKeySequence(Qt::CTRL | Qt::Key_A));
    undo = make(owner, "actUndo", QStringLiteral("Отменить ввод"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = make(owner, "actRedo", QStringLiteral("Повторить ввод"));
    alignLeft = make(owner, "actAlignLeft", QStringLiteral("По левому краю"), {}, true);
    alignCenter = make(owner, "actAlignCenter", QStringLiteral("По центру"), {}, true);
    alignRight = make(owner, "actAlignRight", QStringLiteral("По правому краю"), {}, true);
    alignJustify = make(owner, "actAlignJustify", QStringLiteral("По ширине"), {}, true);
    numbering = make(owner, "actNumbering", QStringLiteral("Нумерация"), {}, true);
    bullets = make(owner, "actBullets", QStringLiteral("Маркеры"), {}, true);
    indentLess = make(owner, "actIndentLess", QStringLiteral("Уменьшить отступ"));
    indentMore = make(owner, "actIndentMore", QStringLiteral("Увеличить отступ"));
    bold = make(owner, "actBold", QStringLiteral("Полужирный"), {}, true);
    italic = make(owner, "actItalic", QStringLiteral("Курсив"), {}, true);
    underline = make(owner, "actUnderline", QStringLiteral("Подчеркнутый"), {}, true);
    strikeOut = make(owner, "actStrikeOut", QStringLiteral("Перечеркнутый"), {}, true);
    font = make(owner, "actFont", QStringLiteral("Выбор шрифта"));
    textColor = make(owner, "actTextColor", QStringLiteral("Цвет текста"));
    textBackground = make(owner, "actTextBackground", QStringLiteral("Цвет фона текста"));
    paragraphBackground = make(owner, "actParagraphBackground", QStringLiteral("Цвет фона параграфа"));
    pageBreak = make(owner, "actPageBreak", QStringLiteral("Разрыв страницы"));
    picture = make(owner, "actPicture", QStringLiteral("Вставить картинку"));
    alignment = new QActionGroup(owner);
    for (QAction *a : {alignLeft, alignCenter, alignRight, alignJustify})
        alignment->addAction(a);
    alignLeft->setChecked(true);
}

QList<QAction *> PrintFormActions::all() const
{
    return {newDoc, open, save, saveAs, saveExcel, preview, print, find, replace, cut, copy, paste, del,
            selectAll, undo, redo, alignLeft, alignCenter, alignRight, alignJustify, numbering, bullets,
            indentLess, indentMore, bold, italic, underline, strikeOut, font, textColor, textBackground,
            paragraphBackground, pageBreak, picture};
}

} // namespace kv::reports
