#pragma once
// Long tables are kept in the document as consecutive tables of a few
// hundred rows, each after the first marked as continuing the one before.
// The editor lays a document out piece by piece, but a table only whole:
// a register of ten thousand rows in one table froze the window for
// seconds, in pieces its first page shows at once. Printing, RTF and the
// exports join the pieces back into one table; on screen each piece is
// pulled up over the seam so that no double border shows.
#include <QTextFrame>
#include <QTextTable>

namespace kv::reports {

// Rows of a piece; rows bound by a merged cell may make one longer.
constexpr int kTableChunkRows = 200;

// The property of a table format that marks a continuation.
constexpr int kTableContinues = QTextFormat::UserProperty + 0x4B56;

inline bool continuesTable(const QTextFrame *frame)
{
    const auto *table = qobject_cast<const QTextTable *>(frame);
    return table && table->format().boolProperty(kTableContinues);
}

// Makes `format` the format of a continuation: no page break or heading
// rows of its own, and pulled up by `seam` pixels over the borders that
// would otherwise meet twice.
inline void markContinuation(QTextTableFormat &format, double seam)
{
    format.setProperty(kTableContinues, true);
    format.clearProperty(QTextFormat::PageBreakPolicy);
    format.clearProperty(QTextFormat::TableHeaderRowCount);
    format.setTopMargin(-seam);
}

// The empty paragraph the document keeps between a table and its
// continuation: it is not part of the text.
inline bool isTableJoint(const QTextFrame::iterator &it)
{
    if (it.atEnd() || it.currentFrame() || it.currentBlock().length() != 1)
        return false;
    QTextFrame::iterator next = it;
    ++next;
    return !next.atEnd() && continuesTable(next.currentFrame());
}

} // namespace kv::reports
