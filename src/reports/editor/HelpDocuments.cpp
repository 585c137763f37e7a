/*
 * Names the help documents and builds them. documentOf() maps a window's help topic to a document
 * name. build() turns every Markdown source, and then the generated language reference, into the
 * program's native document files, each named after its document.
 */
#include "HelpDocuments.h"

#include "DocumentFile.h"
#include "LanguageReference.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace kv::reports {

QString HelpDocuments::contents()
{
    return QStringLiteral("Содержание");
}

QString HelpDocuments::languageReference()
{
    return QStringLiteral("Язык алгоритмов - функции");
}

QString HelpDocuments::documentOf(const QString &topic)
{
    static const std::pair<const char *, const char *> topics[] = {
        {"3", "Журнал платежных поручений"},
        {"4", "Справочники"},
        {"5", "Поиск документов"},
        {"20", "Колонки, цвета и фильтры"},
        {"39", "Колонки, цвета и фильтры"},
        {"FormCalc", "Язык алгоритмов"},
        {"SecretForm", "Пользователи и пароли"},
        {"FormParol", "Пользователи и пароли"},
        {"FormReport", "Отчеты и их параметры"},
        {"FormOtParms", "Редактор свойств отчета"},
        {"FormPrintForm", "Печатные формы и справочные материалы"},
        {"FormInfoDoc", "Печатные формы и справочные материалы"},
        {"FormPP", "Заполнение ПП"},
        {"Language", "Язык алгоритмов"},
    };
    // Topics match case-insensitively; an unknown topic opens the contents.
    for (const auto &[key, document] : topics)
        if (topic.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(document);
    return contents();
}

void HelpDocuments::fromMarkdown(const QString &markdown, QTextDocument &doc)
{
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectCommonMark);
}

bool HelpDocuments::build(const QString &sourceDir, const QString &outDir, QString *error)
{
    QDir().mkpath(outDir);
    // Each document is saved in outDir as its name plus ".rvf"; error is handed to
    // DocumentFile::save.
    const auto write = [&](const QString &markdown, const QString &name) {
        QTextDocument doc;
        fromMarkdown(markdown, doc);
        return DocumentFile::save(
            QDir(outDir).filePath(name + QStringLiteral(".rvf")), DocumentKind::Native, doc, error);
    };
    // Sources are the *.md files of sourceDir, taken in name order. The file name without ".md"
    // becomes the document name, so "Справочники.md" gives "Справочники.rvf".
    const QStringList sources = QDir(sourceDir).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    for (const QString &file : sources) {
        QFile f(QDir(sourceDir).filePath(file));
        // The first source that cannot be read or saved stops the build, and later files are not
        // written.
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Не могу прочитать ") + f.fileName();
            return false;
        }
        if (!write(QString::fromUtf8(f.readAll()), file.chopped(3)))
            return false;
    }
    // The language reference is written last, and its save decides the result.
    return write(kv::lang::LanguageReference::markdown(), languageReference());
}

} // namespace kv::reports
