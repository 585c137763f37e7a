#include "NativeReader.h"

#include "Crc32.h"
#include "FormatCodec.h"
#include "NativeFormat.h"
#include "NativeInput.h"
#include "RichTextError.h"
#include "SafeText.h"
#include "TextStyleList.h"
#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace kv::reports {

namespace {

enum ItemKind : uint8_t { ItemBlock = 1, ItemTable = 2, ItemFrame = 3 };
// Tables and frames nested deeper are refused: Qt lays each level out twice,
// so a few dozen levels would never finish. RTF is clamped the same way.
constexpr int kMaxDepth = 8;
constexpr qint64 kMaxTableCells = 4'000'000;

uint32_t le32(const QByteArray &d, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(d[at + i])) << (8 * i);
    return v;
}

} // namespace

void NativeReader::read(const QByteArray &data, QTextDocument &doc, PageSetup *page)
{
    if (!native::looksNative(data))
        throw RichTextError(QStringLiteral("Файл не является документом в собственном формате (*.rvf)"));
    if (data.size() < native::kHeaderSize)
        NativeInput::damaged();
    const int version = uint8_t(data[8]) | (uint8_t(data[9]) << 8);
    if (version > native::kVersion)
        throw RichTextError(
            QStringLiteral("Документ записан более новой версией программы (версия формата %1)").arg(version));
    const uint32_t length = le32(data, 12);
    if (qint64(length) != qint64(data.size()) - native::kHeaderSize)
        NativeInput::damaged();
    const QByteArray payload = data.mid(native::kHeaderSize);
    if (crc32(payload) != le32(data, 16))
        NativeInput::damaged();
    NativeInput in(payload);
    NativeReader(in, doc).run(page);
}

void NativeReader::run(PageSetup *page)
{
    const bool undo = doc_.isUndoRedoEnabled();
    doc_.setUndoRedoEnabled(false);
    doc_.clear();
    QFont font;
    if (font.fromString(in_.string()))
        doc_.setDefaultFont(font);
    const double margin = in_.f64();
    const double indent = in_.f64();
    if (margin >= 0 && margin < 1e4)
        doc_.setDocumentMargin(margin);
    if (indent >= 0 && indent < 1e4)
        doc_.setIndentWidth(indent);
    if (in_.u8()) {
        PageSetup ps;
        ps.topMm = in_.f64(), ps.bottomMm = in_.f64(), ps.leftMm = in_.f64(), ps.rightMm = in_.f64();
        ps.landscape = in_.u8() != 0;
        const double w = in_.f64(), h = in_.f64();
        if (w > 0 && h > 0 && w < 1e5 && h < 1e5)
            ps.paper = QPageSize(QSizeF(w, h), QPageSize::Millimeter);
        if (page)
            *page = ps;
    }
    const uint32_t styleCount = in_.u32();
    if (styleCount != 0xFFFFFFFFu) {
        if (qint64(styleCount) > in_.remaining() / 8)
            NativeInput::damaged();
        TextStyleList styles;
        for (uint32_t i = 0; i < styleCount; ++i) {
            const QString name = in_.string();
            const QTextFormat f = FormatCodec::decode(in_);
            styles.append({name, f.toCharFormat()});
        }
        styles.attachTo(doc_);
    }
    const uint32_t pictures = in_.count(8);
    for (uint32_t i = 0; i < pictures; ++i) {
        const QString name = in_.string();
        QByteArray png = in_.bytes();
        QBuffer buffer(&png);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(128);
        const QImage image = reader.read();
        if (!image.isNull())
            doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    const uint32_t formats = in_.count(8);
    formats_.reserve(formats);
    for (uint32_t i = 0; i < formats; ++i)
        formats_.append(FormatCodec::decode(in_));
    const QTextFormat &root = format(in_.u32());
    const uint32_t lists = in_.count(4);
    for (uint32_t i = 0; i < lists; ++i) {
        const uint32_t f = in_.u32();
        if (!format(f).isListFormat())
            NativeInput::damaged();
        listFormats_.push_back(f);
    }
    lists_.assign(lists, nullptr);

    QTextCursor cursor(&doc_);
    cursor.beginEditBlock();
    if (root.isFrameFormat() && !root.toFrameFormat().isTableFormat())
        doc_.rootFrame()->setFrameFormat(root.toFrameFormat());
    readItems(cursor, 0, false);
    cursor.endEditBlock();
    doc_.setUndoRedoEnabled(undo);
    doc_.setModified(false);
}

const QTextFormat &NativeReader::format(uint32_t index) const
{
    if (index >= uint32_t(formats_.size()))
        NativeInput::damaged();
    return formats_[index];
}

void NativeReader::readItems(QTextCursor &cursor, int depth, bool inFrame)
{
    if (depth > kMaxDepth)
        NativeInput::damaged();
    const uint32_t n = in_.count(1);
    bool fresh = true;
    for (uint32_t i = 0; i < n; ++i) {
        switch (in_.u8()) {
        case ItemBlock:
            readBlock(cursor, fresh, fresh && inFrame);
            fresh = false;
            break;
        case ItemTable:
            readTable(cursor, depth);
            fresh = true;
            break;
        case ItemFrame: {
            const QTextFormat &f = format(in_.u32());
            if (!f.isFrameFormat() || f.toFrameFormat().isTableFormat())
                NativeInput::damaged();
            cursor.movePosition(QTextCursor::EndOfBlock);
            QTextFrame *frame = cursor.insertFrame(f.toFrameFormat());
            QTextCursor inner = frame->firstCursorPosition();
            readItems(inner, depth + 1, true);
            cursor.setPosition(frame->lastPosition() + 1);
            fresh = true;
            break;
        }
        default:
            NativeInput::damaged();
        }
    }
}

void NativeReader::readBlock(QTextCursor &cursor, bool fresh, bool firstInFrame)
{
    const QTextFormat &bf = format(in_.u32());
    const QTextFormat &cf = format(in_.u32());
    if (!bf.isBlockFormat() || !cf.isCharFormat())
        NativeInput::damaged();
    const int32_t list = in_.i32();
    if (list < -1 || list >= int32_t(lists_.size()))
        NativeInput::damaged();
    if (fresh) {
        cursor.setBlockFormat(bf.toBlockFormat());
        // The first block of a cell or frame has the cell's or frame's own
        // mark for its char format; setting it would overwrite that.
        if (!firstInFrame)
            cursor.setBlockCharFormat(cf.toCharFormat());
    } else {
        cursor.insertBlock(bf.toBlockFormat(), cf.toCharFormat());
    }
    const uint32_t fragments = in_.count(8);
    for (uint32_t i = 0; i < fragments; ++i) {
        const QString text = in_.string();
        const QTextFormat &f = format(in_.u32());
        if (!f.isCharFormat())
            NativeInput::damaged();
        if (f.objectType() == QTextFormat::ImageObject) {
            for (qsizetype k = 0; k < text.size(); ++k)
                cursor.insertImage(f.toImageFormat());
            continue;
        }
        QTextCharFormat plain = f.toCharFormat();
        plain.clearProperty(QTextFormat::ObjectType);
        cursor.insertText(safeText(text), plain);
    }
    if (list >= 0) {
        QTextList *&l = lists_[size_t(list)];
        if (l)
            l->add(cursor.block());
        else
            l = cursor.createList(format(listFormats_[size_t(list)]).toListFormat());
    }
}

void NativeReader::readTable(QTextCursor &cursor, int depth)
{
    const QTextFormat &f = format(in_.u32());
    if (!f.isFrameFormat() || !f.toFrameFormat().isTableFormat())
        NativeInput::damaged();
    const uint32_t rows = in_.u32();
    const uint32_t cols = in_.u32();
    const uint32_t cells = in_.count(21);
    if (rows == 0 || cols == 0 || rows > kMaxTableCells || cols > 10000 || qint64(rows) * cols > kMaxTableCells
        || qint64(rows) * cols > 64 * qint64(cells) + 64)
        NativeInput::damaged();
    std::vector<bool> taken(size_t(rows) * cols, false);
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextTable *table = cursor.insertTable(int(rows), int(cols), f.toFrameFormat().toTableFormat());
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t r = in_.u32(), c = in_.u32(), rs = in_.u32(), cs = in_.u32();
        if (r >= rows || c >= cols || rs == 0 || cs == 0 || rs > rows - r || cs > cols - c)
            NativeInput::damaged();
        for (uint32_t y = r; y < r + rs; ++y)
            for (uint32_t x = c; x < c + cs; ++x) {
                if (taken[size_t(y) * cols + x])
                    NativeInput::damaged();
                taken[size_t(y) * cols + x] = true;
            }
        const QTextFormat &cf = format(in_.u32());
        if (!cf.isCharFormat())
            NativeInput::damaged();
        if (rs > 1 || cs > 1)
            table->mergeCells(int(r), int(c), int(rs), int(cs));
        QTextTableCell cell = table->cellAt(int(r), int(c));
        cell.setFormat(cf.toCharFormat());
        QTextCursor inner = cell.firstCursorPosition();
        readItems(inner, depth + 1, true);
    }
    cursor.setPosition(table->lastPosition() + 1);
}

} // namespace kv::reports
