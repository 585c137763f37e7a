/*
 * Turns a QTextDocument into one text line per table, cell, frame, block and fragment, so that two
 * documents can be compared as strings. DocumentDumper walks the root frame recursively and
 * indents each nested level by two spaces. Every format goes through formatText, which prints the
 * format type and then each property as a hex key with its value rendered by valueText. Lists are
 * numbered by the order in which they are first met, so equal structures give equal dumps whatever
 * their pointers are. Pictures are identified by size and an MD5 of their ARGB32 pixels rather
 * than by resource name.
 */
#pragma once
// A canonical text of a document: every block, table, cell, fragment and
// format property, lists by order of appearance, pictures by their pixels.
// Two documents are equal for the native format when their dumps are.
#include <QBrush>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPen>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace kvtest {

// Renders values whose plain toString would be empty or lossy. Colours print as #AARRGGBB, brushes
// and pens carry their style number, and lengths carry their type and raw value, so a fixed
// 100-point width prints as len(1,100).
inline QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QColor:
        return v.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QBrush: {
        const QBrush b = v.value<QBrush>();
        return QStringLiteral("brush(%1,%2)").arg(int(b.style())).arg(b.color().name(QColor::HexArgb));
    }
    case QMetaType::QPen: {
        const QPen p = v.value<QPen>();
        return QStringLiteral("pen(%1,%2,%3)").arg(int(p.style())).arg(p.widthF()).arg(p.color().name());
    }
    case QMetaType::QTextLength: {
        const QTextLength l = v.value<QTextLength>();
        return QStringLiteral("len(%1,%2)").arg(int(l.type())).arg(l.rawValue());
    }
    case QMetaType::QStringList:
        return v.toStringList().join(QLatin1Char('|'));
    default:
        break;
    }
    // Variant lists, such as a table's column constraints, print each item recursively in
    // brackets, for example [len(1,100),len(1,60)].
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &item : v.toList())
            parts << valueText(item);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Any other type falls back to QVariant::toString, which gives an empty string for types it
    // cannot convert.
    return v.toString();
}

// properties() is a map sorted by key, so the property order, and therefore the text, is the same
// for equal formats.
inline QString formatText(const QTextFormat &f)
{
    QStringList parts {QString::number(f.type())};
    const auto props = f.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        if (it.key() != QTextFormat::ObjectIndex)
            parts << QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(valueText(it.value()));
    return parts.join(QLatin1Char(' '));
}

// Single-use: each dump() appends to lines_, which is why dumpDocument builds a fresh dumper on
// every call.
class DocumentDumper {
public:
    explicit DocumentDumper(const QTextDocument &doc)
        : doc_(doc)
    {
    }
    QString dump()
    {
        frame(doc_.rootFrame()->begin(), doc_.rootFrame()->end(), 0);
        return lines_.join(QLatin1Char('\n'));
    }

private:
    // Dumps the range [it, end) of one frame's children. Nested frames and table cells recurse
    // with depth + 1.
    void frame(QTextFrame::iterator it, QTextFrame::iterator end, int depth)
    {
        const QString pad(depth * 2, QLatin1Char(' '));
        for (; it != end; ++it) {
            if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
                lines_ << pad
                        + QStringLiteral("TABLE %1x%2 %3")
                              .arg(t->rows())
                              .arg(t->columns())
                              .arg(formatText(t->format()));
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        // cellAt returns the spanning cell for every covered position. Only its
                        // top-left anchor is printed: for a cell spanning two columns at 0,0,
                        // cellAt(0,1) reports column 0 and is skipped.
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        lines_ << pad
                                + QStringLiteral(" CELL %1,%2 span %3x%4 %5")
                                      .arg(r)
                                      .arg(c)
                                      .arg(cell.rowSpan())
                                      .arg(cell.columnSpan())
                                      .arg(formatText(cell.format()));
                        // The cell's contents go one level deeper, so a nested table shows up
                        // indented inside its cell.
                        frame(cell.begin(), cell.end(), depth + 1);
                    }
            } else if (QTextFrame *f = it.currentFrame()) {
                lines_ << pad + QStringLiteral("FRAME ") + formatText(f->frameFormat());
                frame(f->begin(), f->end(), depth + 1);
            } else {
                const QTextBlock b = it.currentBlock();
                QString list;
                // lists_ gives each list a number on first sight. Two blocks of the same list
                // share an index, while two equal-looking lists get different ones.
                if (QTextList *l = b.textList()) {
                    if (!lists_.contains(l))
                        lists_.append(l);
                    list = QStringLiteral(" list%1 %2").arg(lists_.indexOf(l)).arg(formatText(l->format()));
                }
                lines_ << pad
                        + QStringLiteral("BLOCK %1 | %2%3")
                              .arg(formatText(b.blockFormat()), formatText(b.charFormat()), list);
                for (auto fr = b.begin(); !fr.atEnd(); ++fr) {
                    const QTextCharFormat cf = fr.fragment().charFormat();
                    QString extra;
                    // The picture is fetched from the document's resources by its name, and the
                    // name itself is not printed.
                    if (cf.isImageFormat()) {
                        const QVariant res
                            = doc_.resource(QTextDocument::ImageResource, QUrl(cf.toImageFormat().name()));
                        // Conversion to ARGB32 makes equal pixels hash equally even when the
                        // images are stored in different formats.
                        const QImage image = res.value<QImage>().convertToFormat(QImage::Format_ARGB32);
                        extra = QStringLiteral(" image %1x%2 %3")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(QString::fromLatin1(QCryptographicHash::hash(
                                        QByteArray::fromRawData(
                                            reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
                                        QCryptographicHash::Md5)
                                                                 .toHex()));
                    }
                    lines_ << pad + QStringLiteral("  '%1' %2%3").arg(fr.fragment().text(), formatText(cf), extra);
                }
            }
        }
    }
    // Held by reference, so the document must outlive the dumper.
    const QTextDocument &doc_;
    QStringList lines_;
    QList<QTextList *> lists_;
};

inline QString dumpDocument(const QTextDocument &doc)
{
    return DocumentDumper(doc).dump();
}

} // namespace kvtest
