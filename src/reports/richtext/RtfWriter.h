#pragma once
// Writes a QTextDocument as RTF that Word and LibreOffice open looking the
// same: Windows-1251 with \u escapes, fonts, colours, paragraph formats,
// lists, hyperlinks, pictures as PNG, page breaks, and tables (nested ones
// too) with column widths, merged cells, shading and borders.
#include "PageSetup.h"
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextFrame>
#include <optional>

class QTextBlock;
class QTextDocument;
class QTextList;
class QTextTable;

namespace kv::reports {

class RtfWriter {
public:
    static QByteArray write(const QTextDocument &doc, const std::optional<PageSetup> &page = std::nullopt);

private:
    explicit RtfWriter(const QTextDocument &doc)
        : doc_(doc)
    {
    }
    QByteArray run(const std::optional<PageSetup> &page);
    void writeItems(QTextFrame::iterator begin, QTextFrame::iterator end, int level, bool endsCell);
    void writeParagraph(const QTextBlock &block, int level, const char *terminator, bool firstInCell);
    void writeTable(QTextTable *table, int level);
    void writeText(const QString &text);
    void writeImage(const QTextCharFormat &format);
    QByteArray charProps(const QTextCharFormat &format);
    QByteArray borderProps(const char *side, double width, QTextFrameFormat::BorderStyle style, const QBrush &brush);
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    int listIndex(QTextList *list);
    QByteArray header(const std::optional<PageSetup> &page) const;

    const QTextDocument &doc_;
    QByteArray out_;
    QStringList fonts_;
    QList<QColor> colors_;
    QList<QTextList *> lists_;
    bool pendingTableBreak_ = false;
};

} // namespace kv::reports
