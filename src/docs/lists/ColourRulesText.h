#pragma once
// The colour-rules text kept in FORMS.COLORS: line 1 the default look, every
// further line a rule, such as
//   Name="Исполненные", Condition="OK", Column=0, Color="14348258", Font="0",
//   Srift="", Size="9", Bold=false, Italic=false, UnderLine=false, StrikeOut=false;
#include "InfoColors.h"

#include <QFont>
#include <QString>
#include <vector>

namespace kv::docs {

class ColourRulesText {
public:
    static QString defaultComment(bool firstLine);

    // One entry a non-blank line. A rule without a font name takes the name
    // of `baseFont`; a size of 0 or less keeps its size. Never throws.
    static std::vector<InfoColors> decode(const QString &text, const QFont &baseFont = QFont());

    // A font whose family is the application's default font family is
    // written with an empty name, so it reads back as the grid's own font.
    static QString encodeLine(const InfoColors &rule);
    // The lines joined by "\r\n".
    static QString encode(const std::vector<InfoColors> &rules);
};

} // namespace kv::docs
