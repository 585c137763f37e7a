#include "RtfReader.h"

#include "RichTextError.h"
#include "RtfModelBuilder.h"
#include "RtfParser.h"
#include <QTextDocument>

namespace kv::reports {

bool RtfReader::looksLikeRtf(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

void RtfReader::read(const QByteArray &data, QTextDocument &doc, PageSetup *pageSetup)
{
    if (!looksLikeRtf(data))
        throw RichTextError(QStringLiteral("Файл не является документом RTF"));
    // The model is complete before the document is touched: a file that
    // fails to parse leaves the document as it was.
    const RtfModel model = RtfParser(data).parse();
    RtfModelBuilder(doc).build(model);
    if (pageSetup && model.pageSetup)
        *pageSetup = *model.pageSetup;
}

} // namespace kv::reports
