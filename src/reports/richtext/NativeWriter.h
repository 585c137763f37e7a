#pragma once
// Serializes a QTextDocument in the native format (layout in NativeFormat.h).
#include "NativeOutput.h"
#include "PageSetup.h"
#include <QHash>
#include <QStringList>
#include <QTextFrame>
#include <functional>
#include <optional>

class QTextDocument;
class QTextBlock;
class QTextList;
class QTextTable;

namespace kv::reports {

class NativeWriter {
public:
    static QByteArray write(const QTextDocument &doc, const std::optional<PageSetup> &page = std::nullopt);

private:
    explicit NativeWriter(const QTextDocument &doc)
        : doc_(doc)
    {
    }
    QByteArray run(const std::optional<PageSetup> &page);
    void writeItems(QTextFrame::iterator it, QTextFrame::iterator end);
    void writeItem(const QTextFrame::iterator &it);
    // Where an item starts: a block's position, a frame's first position.
    static int itemPosition(const QTextFrame::iterator &it);
    // A count written before the items it counts: room first, the number
    // once they are written.
    qsizetype beginCount();
    void endCount(qsizetype at, uint32_t count);
    void writeTable(QTextTable *table);
    void writeBlock(const QTextBlock &block);
    uint32_t formatIndex(const QTextFormat &format);
    // The same through the document's own format number, which equal
    // formats share: each distinct format is encoded once, not once per
    // block, fragment and cell. owner tells apart formats whose value
    // depends on more than the number (the cells of one table).
    uint32_t formatIndex(int documentIndex, quint64 owner, const std::function<QTextFormat()> &format);
    int32_t listIndex(QTextList *list);

    const QTextDocument &doc_;
    NativeOutput body_;
    NativeOutput formats_;
    QHash<QByteArray, uint32_t> formatIds_;
    QHash<quint64, uint32_t> documentFormatIds_;
    QList<QTextList *> lists_;
    QStringList images_;
};

} // namespace kv::reports
