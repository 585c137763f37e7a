#pragma once
// The named text styles of a document. Character formatting in the editor
// goes through this list: the caret's style with one property changed is
// looked up here and reused when an equal one exists, else appended. The
// list travels with the document (a property of the QTextDocument) and is
// kept in the native format, so documents bring their own styles.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

class QTextDocument;

namespace kv::reports {

struct TextStyle {
    QString name;
    QTextCharFormat format;
    // QTextFormat's own == depends on the order properties were set in;
    // styles compare by their property values.
    bool operator==(const TextStyle &o) const { return name == o.name && format.properties() == o.format.properties(); }
};

class TextStyleList {
public:
    // The char format property that names a run's style by its index.
    static constexpr int StyleIndexProperty = QTextFormat::UserProperty + 1;

    // The thirteen styles of a new document, "Normal text" first.
    static TextStyleList defaults();
    static QStringList paragraphStyleNames();

    // The list kept with the document, or the defaults when it has none.
    static TextStyleList of(const QTextDocument &doc);
    void attachTo(QTextDocument &doc) const;

    int size() const { return int(styles_.size()); }
    const TextStyle &at(int i) const { return styles_.at(i); }
    void append(const TextStyle &s) { styles_.append(s); }
    // The index of the style whose format equals this one (the style index
    // property aside); a new style named after the format when none does.
    int findOrAppend(const QTextCharFormat &format);
    // The format to apply for a style: its own with its index marked.
    QTextCharFormat formatOf(int index) const;
    bool operator==(const TextStyleList &) const = default;

private:
    QList<TextStyle> styles_;
};

} // namespace kv::reports

Q_DECLARE_METATYPE(kv::reports::TextStyleList)
