#pragma once
// The live preview of the "Таблица" tab: a small table of five columns laid
// out by the run's own table layout with the look the editor holds, so
// that it shows what a run will show.
#include "ReportDefine.h"

class QTextDocument;

namespace kv::reports {

class DefinitionDraft;

class TablePreview {
public:
    // The look record of the draft as the run would read it.
    static ReportDefine lookOf(const DefinitionDraft &draft);
    // Replaces the document's content with the sample sheet.
    static void build(const DefinitionDraft &draft, QTextDocument &doc);
};

} // namespace kv::reports
