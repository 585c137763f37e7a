#pragma once
// The attribute line of the definition texts: name=value pairs, each ended
// by "," or ";". Reading follows the stored texts' own rules (quotes only
// protect values, blanks and points outside them are dropped); writing
// gives `Name="value", Other=1;`.
#include <QString>
#include <vector>

namespace kv::reports {

struct AttrPair {
    QString name; // upper case
    QString value;
};

struct ParsedAttrLine {
    std::vector<AttrPair> pairs; // applied pairs, in line order
    bool complete = false; // the line ended a pair with ";"
};

ParsedAttrLine ParseAttrLine(const QString &line);

// A whole number of an attribute; throws DefinitionError naming the
// attribute when the text is none.
int AttrInteger(const AttrPair &pair);

class AttrLineWriter {
public:
    void quoted(const QString &name, const QString &value);
    void plain(const QString &name, const QString &value);
    void plain(const QString &name, int value) { plain(name, QString::number(value)); }
    // The line with its closing ";".
    QString line() const { return text_ + QLatin1Char(';'); }
    bool isEmpty() const { return text_.isEmpty(); }

private:
    void separate();
    QString text_;
};

} // namespace kv::reports
