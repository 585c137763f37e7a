#include "NativeWriter.h"

#include "Crc32.h"
#include "FormatCodec.h"
#include "NativeFormat.h"
#include "TextStyleList.h"
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <climits>

namespace kv::reports {

namespace {

enum ItemKind : uint8_t { ItemBlock = 1, ItemTable = 2, ItemFrame = 3 };

QByteArray pngOf(const QVariant &res)
{
    QImage image;
    if (res.typeId() == QMetaType::QImage)
        image = res.value<QImage>();
    else if (res.typeId() == QMetaType::QPixmap)
        image = res.value<QPixmap>().toImage();
    else if (res.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(res.toByteArray());
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

QByteArray NativeWriter::write(const QTextDocument &doc, const std::optional<PageSetup> &page)
{
    return NativeWriter(doc).run(page);
}

uint32_t NativeWriter::formatIndex(const QTextFormat &format)
{
    NativeOutput one;
    FormatCodec::encode(format, one);
    const auto it = formatIds_.constFind(one.data());
    if (it != formatIds_.constEnd())
        return *it;
    const uint32_t id = uint32_t(formatIds_.size());
    formatIds_.insert(one.data(), id);
    formats_.data().append(one.data());
    return id;
}

int32_t NativeWriter::listIndex(QTextList *list)
{
    if (!list)
        return -1;
    qsizetype i = lists_.indexOf(list);
    if (i < 0) {
        lists_.append(list);
        i = lists_.size() - 1;
    }
    return int32_t(i);
}

uint32_t NativeWriter::formatIndex(int documentIndex, quint64 owner, const std::function<QTextFormat()> &format)
{
    const quint64 key = quint64(uint32_t(documentIndex)) | owner << 32;
    const auto it = documentFormatIds_.constFind(key);
    if (it != documentFormatIds_.constEnd())
        return *it;
    const uint32_t id = formatIndex(format());
    documentFormatIds_.insert(key, id);
    return id;
}

void NativeWriter::writeTable(QTextTable *table)
{
    body_.u8(ItemTable);
    body_.u32(formatIndex(table->formatIndex(), 0, [table] { return QTextFormat(table->format()); }));
    body_.u32(uint32_t(table->rows()));
    body_.u32(uint32_t(table->columns()));
    // A merged cell is written once, at its top left corner; a cell of one
    // row and column is there without asking for its place.
    struct Placed {
        QTextTableCell cell;
        int row, column, rowSpan, columnSpan;
    };
    QList<Placed> cells;
    cells.reserve(table->rows() * table->columns());
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                continue;
            const int rowSpan = cell.rowSpan(), columnSpan = cell.columnSpan();
            if ((rowSpan == 1 && columnSpan == 1) || (cell.row() == r && cell.column() == c))
                cells.append({cell, r, c, rowSpan, columnSpan});
        }
    body_.u32(uint32_t(cells.size()));
    // A cell's format names its table; the table's number keeps the formats
    // of cells of different tables apart.
    const quint64 owner = quint64(uint32_t(table->objectIndex())) + 1;
    // The cells' contents follow one another in the order of their top left
    // corners: one walk over the table's items hands each cell its own, up
    // to where the next cell begins (asking every cell for its ends costs a
    // search of the table each).
    QTextFrame::iterator item = table->begin();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Placed &p = cells[i];
        body_.u32(uint32_t(p.row));
        body_.u32(uint32_t(p.column));
        body_.u32(uint32_t(p.rowSpan));
        body_.u32(uint32_t(p.columnSpan));
        body_.u32(formatIndex(p.cell.tableCellFormatIndex(), owner, [&p] {
            QTextCharFormat cf = p.cell.format();
            cf.clearProperty(QTextFormat::TableCellRowSpan);
            cf.clearProperty(QTextFormat::TableCellColumnSpan);
            return QTextFormat(cf);
        }));
        const int next = i + 1 < cells.size() ? cells[i + 1].cell.firstPosition() : INT_MAX;
        const qsizetype countAt = beginCount();
        uint32_t count = 0;
        for (; !item.atEnd() && itemPosition(item) < next; ++item, ++count)
            writeItem(item);
        endCount(countAt, count);
    }
}

void NativeWriter::writeBlock(const QTextBlock &block)
{
    body_.u8(ItemBlock);
    body_.u32(formatIndex(block.blockFormatIndex(), 0, [&block] { return QTextFormat(block.blockFormat()); }));
    body_.u32(formatIndex(block.charFormatIndex(), 0, [&block] { return QTextFormat(block.charFormat()); }));
    body_.i32(listIndex(block.textList()));
    uint32_t fragments = 0;
    for (auto f = block.begin(); !f.atEnd(); ++f)
        ++fragments;
    body_.u32(fragments);
    for (auto f = block.begin(); !f.atEnd(); ++f) {
        const QTextFragment frag = f.fragment();
        const uint32_t id = formatIndex(frag.charFormatIndex(), 0, [this, &frag] {
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                const QString name = cf.toImageFormat().name();
                if (!images_.contains(name))
                    images_.append(name);
            }
            return QTextFormat(cf);
        });
        body_.string(frag.text());
        body_.u32(id);
    }
}

qsizetype NativeWriter::beginCount()
{
    const qsizetype at = body_.data().size();
    body_.u32(0);
    return at;
}

void NativeWriter::endCount(qsizetype at, uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        body_.data()[at + i] = char((count >> (8 * i)) & 0xFF);
}

int NativeWriter::itemPosition(const QTextFrame::iterator &it)
{
    QTextFrame *frame = it.currentFrame();
    return frame ? frame->firstPosition() : it.currentBlock().position();
}

void NativeWriter::writeItem(const QTextFrame::iterator &it)
{
    QTextFrame *frame = it.currentFrame();
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        writeTable(table);
    } else if (frame) {
        body_.u8(ItemFrame);
        body_.u32(formatIndex(frame->formatIndex(), 0, [frame] { return QTextFormat(frame->frameFormat()); }));
        writeItems(frame->begin(), frame->end());
    } else {
        writeBlock(it.currentBlock());
    }
}

void NativeWriter::writeItems(QTextFrame::iterator it, QTextFrame::iterator end)
{
    const qsizetype countAt = beginCount();
    uint32_t count = 0;
    for (; it != end; ++it, ++count)
        writeItem(it);
    endCount(countAt, count);
}

QByteArray NativeWriter::run(const std::optional<PageSetup> &page)
{
    writeItems(doc_.rootFrame()->begin(), doc_.rootFrame()->end());
    // Every format the payload names is in the table before it is copied.
    const uint32_t rootFormat = formatIndex(doc_.rootFrame()->frameFormat());
    QList<uint32_t> listFormats;
    for (QTextList *list : lists_)
        listFormats.append(formatIndex(list->format()));

    NativeOutput p;
    p.string(doc_.defaultFont().toString());
    p.f64(doc_.documentMargin());
    p.f64(doc_.indentWidth());
    p.u8(page ? 1 : 0);
    if (page) {
        p.f64(page->topMm), p.f64(page->bottomMm), p.f64(page->leftMm), p.f64(page->rightMm);
        p.u8(page->landscape);
        const QSizeF size = page->paper.size(QPageSize::Millimeter);
        p.f64(size.width()), p.f64(size.height());
    }
    const QVariant styles = doc_.property("kvTextStyles");
    if (styles.canConvert<TextStyleList>()) {
        const TextStyleList list = styles.value<TextStyleList>();
        p.u32(uint32_t(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            p.string(list.at(i).name);
            FormatCodec::encode(list.at(i).format, p);
        }
    } else {
        p.u32(0xFFFFFFFFu); // the document keeps no list of its own
    }
    QList<std::pair<QString, QByteArray>> pictures;
    for (const QString &name : images_) {
        const QByteArray png = pngOf(doc_.resource(QTextDocument::ImageResource, QUrl(name)));
        if (!png.isEmpty())
            pictures.append({name, png});
    }
    p.u32(uint32_t(pictures.size()));
    for (const auto &[name, png] : pictures) {
        p.string(name);
        p.bytes(png);
    }
    p.u32(uint32_t(formatIds_.size()));
    p.data().append(formats_.data());
    p.u32(rootFormat);
    p.u32(uint32_t(listFormats.size()));
    for (uint32_t f : listFormats)
        p.u32(f);

    // The payload is the head above and the body: the body, the bulk of a
    // long report, is copied once, into room made for the whole file.
    const qsizetype payload = p.data().size() + body_.data().size();
    NativeOutput file;
    file.data().reserve(20 + payload);
    file.data().append(native::kSignature, 8);
    file.u8(native::kVersion & 0xFF), file.u8(native::kVersion >> 8);
    file.u8(0), file.u8(0);
    file.u32(uint32_t(payload));
    const qsizetype crcAt = file.data().size();
    file.u32(0);
    file.data().append(p.data());
    file.data().append(body_.data());
    body_.data() = QByteArray();
    const uint32_t crc = crc32(file.data().constData() + crcAt + 4, payload);
    for (int i = 0; i < 4; ++i)
        file.data()[crcAt + i] = char((crc >> (8 * i)) & 0xFF);
    return file.data();
}

} // namespace kv::reports
