#pragma once
// The help documents of the program: written as Markdown texts (kept for
// review beside the data set) and delivered in the native document format
// under "Help". The reference of the language's functions is made from the
// language's tables. Topics of the windows name their documents.
#include <QString>
#include <QStringList>

class QTextDocument;

namespace kv::reports {

class HelpDocuments {
public:
    // The document (file name without ".rvf") of a help topic; the contents
    // for an empty or unknown topic.
    static QString documentOf(const QString &topic);
    static QString contents();
    static QString languageReference();

    static void fromMarkdown(const QString &markdown, QTextDocument &doc);
    // Writes every "*.md" of sourceDir as "<name>.rvf" into outDir, and the
    // language reference; false with a message on the first failure.
    static bool build(const QString &sourceDir, const QString &outDir, QString *error);
};

} // namespace kv::reports
