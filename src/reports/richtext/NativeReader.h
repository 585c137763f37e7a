#pragma once
// Reads the native format (layout in NativeFormat.h) into a QTextDocument.
#include "PageSetup.h"
#include <QList>
#include <QTextCursor>
#include <QTextFormat>
#include <vector>

class QTextDocument;
class QTextList;

namespace kv::reports {

class NativeInput;

class NativeReader {
public:
    // Fills an empty document. Throws RichTextError with a message in
    // Russian for a file of another kind, a newer version or damage; the
    // checksum is verified before anything is built.
    static void read(const QByteArray &data, QTextDocument &doc, PageSetup *page = nullptr);

private:
    NativeReader(NativeInput &in, QTextDocument &doc)
        : in_(in)
        , doc_(doc)
    {
    }
    void run(PageSetup *page);
    void readItems(QTextCursor &cursor, int depth, bool inFrame);
    void readBlock(QTextCursor &cursor, bool fresh, bool firstInFrame);
    void readTable(QTextCursor &cursor, int depth);
    const QTextFormat &format(uint32_t index) const;

    NativeInput &in_;
    QTextDocument &doc_;
    QList<QTextFormat> formats_;
    std::vector<uint32_t> listFormats_;
    std::vector<QTextList *> lists_;
};

} // namespace kv::reports
