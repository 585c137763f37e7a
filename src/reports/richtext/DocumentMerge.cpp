/*
 * Copies a whole source document into a target. It first brings over the image resources that the
 * source's picture fragments name, so those names resolve in the target. insert puts the source at
 * a cursor; append adds it at the end, starting on its own block.
 */
#include "DocumentMerge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace kv::reports {

namespace {

void copyImages(QTextDocument &target, const QTextDocument &source)
{
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl name(f.toImageFormat().name());
            // When the target already holds a resource under this name, the target's picture is
            // kept.
            if (!target.resource(QTextDocument::ImageResource, name).isValid())
                target.addResource(
                    QTextDocument::ImageResource, name, source.resource(QTextDocument::ImageResource, name));
        }
}

} // namespace

void DocumentMerge::insert(QTextCursor &at, const QTextDocument &source)
{
    QTextDocument *target = at.document();
    copyImages(*target, source);
    // QTextDocument::begin() walks every block, those in table cells too.
    at.insertFragment(QTextDocumentFragment(&source));
}

void DocumentMerge::append(QTextDocument &target, const QTextDocument &source, bool pageBreakBefore)
{
    copyImages(target, source);
    QTextCursor at(&target);
    at.movePosition(QTextCursor::End);
    const bool empty = target.isEmpty();
    QTextBlockFormat first = source.begin().blockFormat();
    if (pageBreakBefore && !empty)
        first.setPageBreakPolicy(first.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    // An empty target reuses its one empty block, so no blank line and no page break come before
    // the content. Otherwise a new block carries the source's first block and char formats, with
    // the page break added to any policy already set.
    if (!empty)
        at.insertBlock(first, source.begin().charFormat());
    else
        at.setBlockFormat(first);
    at.insertFragment(QTextDocumentFragment(&source));
}

} // namespace kv::reports
