#include "TemplateFiller.h"
#include "DocumentMerge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace kv::reports {

namespace {

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The next whole-word, case-sensitive occurrence at or after `from`; a
// null cursor when there is none. Each block is searched as its text, so
// names inside table cells are found too.
QTextCursor findWord(QTextDocument &doc, const QString &name, int from)
{
    for (QTextBlock b = doc.findBlock(from); b.isValid(); b = b.next()) {
        const QString text = b.text();
        qsizetype i = std::max<qsizetype>(0, from - b.position());
        while ((i = text.indexOf(name, i, Qt::CaseSensitive)) >= 0) {
            const qsizetype end = i + name.size();
            if ((i == 0 || !wordChar(text.at(i - 1))) && (end >= text.size() || !wordChar(text.at(end)))) {
                QTextCursor c(&doc);
                c.setPosition(b.position() + int(i));
                c.setPosition(b.position() + int(end), QTextCursor::KeepAnchor);
                return c;
            }
            ++i;
        }
    }
    return QTextCursor();
}

int fill(QTextDocument &doc, const QString &name, int limit, const std::function<void(QTextCursor &)> &replace)
{
    if (name.isEmpty())
        return 0;
    int done = 0;
    int from = 0;
    while (limit <= 0 || done < limit) {
        QTextCursor c = findWord(doc, name, from);
        if (c.isNull())
            break;
        replace(c);
        // The search goes on after what was inserted, so a value holding
        // the name is not replaced again.
        from = c.position();
        ++done;
    }
    return done;
}

} // namespace

int TemplateFiller::fillText(QTextDocument &doc, const QString &name, const QString &value, int limit)
{
    return fill(doc, name, limit, [&](QTextCursor &c) {
        const QTextCharFormat format = c.charFormat();
        c.removeSelectedText();
        // Lines of a value become paragraphs of the template's box.
        c.insertText(QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n")), format);
    });
}

int TemplateFiller::fillDocument(QTextDocument &doc, const QString &name, const QTextDocument &value, int limit)
{
    return fill(doc, name, limit, [&](QTextCursor &c) {
        c.removeSelectedText();
        DocumentMerge::insert(c, value);
    });
}

bool TemplateFiller::contains(const QTextDocument &doc, const QString &name)
{
    return !name.isEmpty() && !findWord(const_cast<QTextDocument &>(doc), name, 0).isNull();
}

} // namespace kv::reports
