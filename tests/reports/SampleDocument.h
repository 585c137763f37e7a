/*
 * Builds one fixed rich-text QTextDocument for tests: fillSampleDocument moves a single
 * QTextCursor from the start to the end of the document and writes each feature in turn, and
 * font() supplies a fresh character format for every text run. samplePicture supplies the bitmap,
 * which is registered as a document resource under the same name the image format later refers to.
 * Order matters here. Each insertTable leaves the cursor inside the new table, so the cursor must
 * be moved to End before writing what follows. Cells are filled and shaded by grid position before
 * they are merged.
 */
#pragma once
// A document with every feature the rich-text layer keeps: character and
// paragraph formats, lists, a hyperlink, a picture, page breaks and tables
// with widths, merges, shading, borders and a nested table.
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace kvtest {

inline QImage samplePicture()
{
    // A 40x20 green image whose top-left 20x10 quarter is red, so the picture is not symmetric and
    // a mirrored or cropped copy looks different.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 0));
    QPainter p(&image);
    p.fillRect(0, 0, 20, 10, QColor(200, 30, 30));
    return image;
}

// Each call returns a new format holding only one family and one point size, so attributes a
// caller adds to one run never reach another.
inline QTextCharFormat font(const QString &family, double size)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList {family});
    f.setFontPointSize(size);
    return f;
}

inline void fillSampleDocument(QTextDocument &doc)
{
    // Sets the font used by any text that has no explicit family or size.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat title = font(QStringLiteral("Arial"), 14);
    title.setFontWeight(QFont::Bold);
    title.setForeground(QColor(0, 0, 255));
    // On an empty document the cursor sits in the only block, so the title paragraph is centred
    // without inserting a block first.
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Платежное поручение № 15"), title);

    c.insertBlock(QTextBlockFormat(), font(QStringLiteral("Arial"), 12));
    // f is reset from font() before each run, so bold, italic and the other attributes of one run
    // do not carry into the next.
    QTextCharFormat f = font(QStringLiteral("Times New Roman"), 10);
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Жирный "), f);
    f = font(QStringLiteral("Arial"), 12);
    f.setFontItalic(true);
    c.insertText(QStringLiteral("курсив "), f);
    f = font(QStringLiteral("Arial"), 12);
    f.setFontUnderline(true);
    c.insertText(QStringLiteral("подчеркнутый "), f);
    f = font(QStringLiteral("Arial"), 12);
    f.setFontStrikeOut(true);
    c.insertText(QStringLiteral("зачеркнутый "), f);
    f = font(QStringLiteral("Arial"), 12);
    f.setForeground(QColor(128, 0, 0));
    f.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("цветной "), f);
    f = font(QStringLiteral("Arial"), 12);
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), f);
    f = font(QStringLiteral("Arial"), 12);
    // An anchor run whose href is the bare word SUMMA; the leading blank belongs to the anchor
    // text.
    f.setAnchor(true);
    f.setAnchorHref(QStringLiteral("SUMMA"));
    f.setForeground(QColor(0, 0, 255));
    c.insertText(QStringLiteral(" SUMMA"), f);
    // Plain text with braces, a backslash and a tab, characters that an output format may need to
    // escape.
    c.insertText(QStringLiteral(" {скобки} \\ и\tтаб"), font(QStringLiteral("Arial"), 12));

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLeftMargin(20);
    right.setRightMargin(10);
    right.setTextIndent(15);
    right.setTopMargin(4);
    right.setBottomMargin(6);
    right.setBackground(QColor(230, 230, 255));
    // One paragraph carries alignment, left and right margins, first-line indent, space above and
    // below, and a background at once.
    c.insertBlock(right, font(QStringLiteral("Arial"), 12));
    c.insertText(QStringLiteral("Справа с отступами"), font(QStringLiteral("Arial"), 12));

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertBlock(QTextBlockFormat(), font(QStringLiteral("Arial"), 12));
    c.insertText(QStringLiteral("маркер один"), font(QStringLiteral("Arial"), 12));
    // createList makes the current block the first bullet item, and the next block is then added
    // to the same list.
    QTextList *list = c.createList(bullets);
    c.insertBlock();
    c.insertText(QStringLiteral("маркер два"), font(QStringLiteral("Arial"), 12));
    list->add(c.block());

    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // A new default block format has no list attached, so the numbered list starts on its own
    // instead of continuing the bullets.
    c.insertBlock(QTextBlockFormat(), font(QStringLiteral("Arial"), 12));
    c.insertText(QStringLiteral("первый"), font(QStringLiteral("Arial"), 12));
    QTextList *numbered = c.createList(numbers);
    c.insertBlock();
    c.insertText(QStringLiteral("второй"), font(QStringLiteral("Arial"), 12));
    numbered->add(c.block());

    c.insertBlock(QTextBlockFormat(), font(QStringLiteral("Arial"), 12));
    // The picture is stored in the document under kvimg-sample; the image format names the same
    // string, so the picture is taken from the document's resources. Its 40x20 size matches the
    // bitmap.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("kvimg-sample")), samplePicture());
    QTextImageFormat img;
    img.setName(QStringLiteral("kvimg-sample"));
    img.setWidth(40);
    img.setHeight(20);
    c.insertText(QStringLiteral("Картинка: "), font(QStringLiteral("Arial"), 12));
    c.insertImage(img);

    QTextBlockFormat broken;
    // The paragraph "Вторая страница" always starts a new page.
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken, font(QStringLiteral("Arial"), 12));
    c.insertText(QStringLiteral("Вторая страница"), font(QStringLiteral("Arial"), 12));

    // A 3x4 table with collapsed 1-unit borders, padding 3, no spacing and fixed column widths of
    // 100, 150, 80 and 120 (450 in all). Its first row is marked as a header row.
    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    tf.setBorder(1);
    tf.setCellPadding(3);
    tf.setCellSpacing(0);
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 150),
            QTextLength(QTextLength::FixedLength, 80), QTextLength(QTextLength::FixedLength, 120)});
    tf.setHeaderRowCount(1);
    QTextTable *t = c.insertTable(3, 4, tf);
    // The two empty entries are cells that the later merges cover: (0,1) is taken by the header
    // span and (2,3) by the two-row span.
    const QString texts[3][4] = {{QStringLiteral("Шапка 1-2"), {}, QStringLiteral("Сумма"), QStringLiteral("Дата")},
        {QStringLiteral("ИНН"), QStringLiteral("7701234567"), QStringLiteral("1234.56"), QStringLiteral("Две строки")},
        {QStringLiteral("Вложенная"), QStringLiteral("Б"), QStringLiteral("В"), {}}};
    // Text is written before the merges, so (row, column) still means the plain grid position.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col)
            if (!texts[r][col].isEmpty())
                t->cellAt(r, col).firstCursorPosition().insertText(texts[r][col], font(QStringLiteral("Arial"), 10));
    // The format is read from the cell first, so the header cell "Сумма" keeps its other
    // properties and gains a yellow background and a 3-unit red double bottom border.
    QTextTableCell shaded = t->cellAt(0, 2);
    QTextTableCellFormat sf = shaded.format().toTableCellFormat();
    sf.setBackground(QColor(255, 255, 0));
    sf.setBottomBorder(3);
    sf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Double);
    sf.setBottomBorderBrush(QColor(255, 0, 0));
    shaded.setFormat(sf);
    // The nested 1x2 table goes at the end of cell (2,0), after the text "Вложенная".
    QTextCursor inner = t->cellAt(2, 0).lastCursorPosition();
    QTextTableFormat nf;
    nf.setBorderCollapse(true);
    nf.setBorder(1);
    nf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 40), QTextLength(QTextLength::FixedLength, 40)});
    QTextTable *nested = inner.insertTable(1, 2, nf);
    nested->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("н1"), font(QStringLiteral("Arial"), 8));
    nested->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("н2"), font(QStringLiteral("Arial"), 8));
    // mergeCells(row, column, rows, columns): "Шапка 1-2" spans columns 0 and 1, and "Две строки"
    // spans rows 1 and 2 of column 3.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(1, 3, 2, 1);

    // After insertTable the cursor is inside the first table; moving to End puts it in the block
    // after the table, so the second table follows the first instead of going into a cell.
    c.movePosition(QTextCursor::End);
    QTextTableFormat second;
    second.setBorderCollapse(true);
    second.setBorder(1);
    second.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    second.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *t2 = c.insertTable(1, 1, second);
    t2->cellAt(0, 0).firstCursorPosition().insertText(
        QStringLiteral("Таблица с новой страницы"), font(QStringLiteral("Arial"), 12));
    // The cursor is moved to End again so that the closing paragraph goes after the second table
    // and takes the justified alignment.
    c.movePosition(QTextCursor::End);
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    c.setBlockFormat(justify);
    c.insertText(QStringLiteral("Конец."), font(QStringLiteral("Arial"), 12));
}

} // namespace kvtest
