#pragma once
// Paragraph commands of the document editor: alignment, indent steps,
// numbered and bullet lists, paragraph background.
#include <QColor>
#include <QTextCursor>
#include <QTextListFormat>

namespace kv::reports {

class ParagraphCommands {
public:
    static constexpr double kIndentStep = 20;
    static constexpr double kIndentMax = 200;
    static constexpr double kListIndent = 24;

    static void setAlignment(QTextCursor &cursor, Qt::Alignment align);
    // One step more (+1) or less (-1), kept within 0 and 200 pixels.
    static void stepIndent(QTextCursor &cursor, int direction);
    // Makes the selected paragraphs a list of the style, joining a list of
    // the same format just before or after them; Undefined removes them
    // from their lists.
    static void setList(QTextCursor &cursor, QTextListFormat::Style style);
    static QTextListFormat listFormat(QTextListFormat::Style style);
    // An invalid colour makes the background transparent.
    static void setBackground(QTextCursor &cursor, const QColor &color);
};

} // namespace kv::reports
