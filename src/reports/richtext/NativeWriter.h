#pragma once
// Serializes a QTextDocument in the native format (layout in NativeFormat.h).
#include "NativeOutput.h"
#include "PageSetup.h"
#include <QHash>
#include <QStringList>
#include <QTextFrame>
#include <optional>

class QTextDocument;
class QTextList;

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
    uint32_t formatIndex(const QTextFormat &format);
    int32_t listIndex(QTextList *list);

    const QTextDocument &doc_;
    NativeOutput body_;
    NativeOutput formats_;
    QHash<QByteArray, uint32_t> formatIds_;
    QList<QTextList *> lists_;
    QStringList images_;
};

} // namespace kv::reports
