#pragma once
// Readers and writers of the structured memo texts of a definition: the
// output field lists (REC, SUM), the parameters (PARM), the templates
// (ZAG), the selection conditions (USLOT), the extra sort choices
// (DOPSORT), the attached materials (INFO) and the saved parameter values
// of PS. A text read and written back unchanged gives the same bytes.
#include "ReportRecords.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::reports {

struct FieldList {
    std::vector<InfoColumn> fields;
    // NAME of the field whose formula or condition block never closes;
    // empty when every block closed.
    QString unclosedBlock;
};

struct SelectionConditions {
    QString record, subRecord;
};

class DefinitionCodec {
public:
    // Stored lines: split at CR LF, CR or LF; a final line break ends the
    // last line rather than starting an empty one.
    static QStringList splitLines(const QString &text);
    // Lines joined for storage: every line, the last included, ends with CR LF.
    static QString joinLines(const QStringList &lines);

    // One attribute line applied to a target reset to its defaults;
    // returns whether the line ended with ";". Throws DefinitionError for
    // a numeric attribute that is no whole number.
    static bool applyLine(const QString &line, InfoColumn &field);
    static bool applyLine(const QString &line, InfoParm &parm);
    // Template lines add to the list (it is emptied by loadMask, not per line).
    static bool applyLine(const QString &line, InfoMask &mask);

    static FieldList loadFields(const QString &text);
    static QString saveFields(const std::vector<InfoColumn> &fields);
    static std::vector<InfoParm> loadParms(const QString &text);
    static QString saveParms(const std::vector<InfoParm> &parms);
    // rasRule: a definition of kind "RAS" read for a run moves a lone
    // title template into the heading.
    static InfoMask loadMask(const QString &text, bool rasRule);
    // programDir: the program directory with its trailing separator;
    // paths under it (all but the title) are stored relative.
    static QString saveMask(const InfoMask &mask, const QString &programDir);

    // joined: each section as one expression of its lines in parentheses
    // joined by " and " (for a run); otherwise the lines as written.
    static SelectionConditions loadConditions(const QString &text, bool joined);
    static QString saveConditions(const QString &record, const QString &subRecord);

    static std::vector<AttachedMaterial> loadMaterials(const QString &text);
    static QString saveMaterials(const std::vector<AttachedMaterial> &materials);

    // The sort choices: every field offered for sorting, then every extra
    // choice of DOPSORT (positions counted from 1 into the list so far,
    // the picked names joined with ";").
    static QStringList sortChoices(const std::vector<InfoColumn> &fields, const QString &dopSort);

    // A parameter's type letter with the Cyrillic "С", "Н", "Д" read as
    // "C", "N", "D"; upper case, trimmed.
    static QString parmType(const QString &type);

    // Four characters '1'/'0': bold, italic, underline, strike-out.
    static QString RetStyle(bool bold, bool italic, bool underline, bool strikeOut);

    // Saved parameter values: one line a parameter, `Name=N,Value="v";`.
    static QString psText(const std::vector<InfoParm> &parms);
    // The saved value of a parameter name in such a text; empty when absent.
    static QString psValue(const QString &text, const QString &name);

private:
    static QString trimBlanks(const QString &text);
};

} // namespace kv::reports
