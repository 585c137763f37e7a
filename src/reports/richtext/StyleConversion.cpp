/*
 * Changes one character property over a selection or at the cursor, and sends every changed format
 * through a TextStyleList so that equal formats share one list entry. apply first reads the
 * selection's runs and their new formats, then applies them inside one edit block, so the change
 * is undone as one step.
 */
#include "StyleConversion.h"

#include "TextStyleList.h"
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace kv::reports {

QTextCharFormat StyleConversion::apply(QTextCursor &cursor, TextStyleList &styles, const Change &change)
{
    // change edits a copy. findOrAppend returns the index of an equal format or of a newly added
    // one, and formatOf gives the list's format back.
    auto convert = [&](QTextCharFormat f) {
        change(f);
        return styles.formatOf(styles.findOrAppend(f));
    };
    if (!cursor.hasSelection()) {
        const QTextCharFormat f = convert(cursor.charFormat());
        cursor.setCharFormat(f);
        return f;
    }
    // Collect the runs first: changing formats splits and merges fragments.
    struct Run {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    QTextDocument *doc = cursor.document();
    // Runs are clipped to the selection. Image fragments are left alone, so they keep their image
    // format.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int s = std::max(from, frag.position());
            const int e = std::min(to, frag.position() + frag.length());
            if (s < e && !frag.charFormat().isImageFormat())
                runs.push_back({s, e, convert(frag.charFormat())});
        }
    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (const Run &r : runs) {
        edit.setPosition(r.start);
        edit.setPosition(r.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(r.format);
    }
    edit.endEditBlock();
    // When only images were selected there is no run, and the cursor's own format is returned.
    return runs.empty() ? cursor.charFormat() : runs.front().format;
}

} // namespace kv::reports
