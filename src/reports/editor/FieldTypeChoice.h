#pragma once
// The type box of output and sum fields: which entry stands for which
// stored type letter, what a change of type does to the length, decimals
// and format, and the format choices of each type.
//
// The fifth output entry "Гипертекст" stands for "G", the rich-text insert
// that the run puts in place of the placeholder; its number box edits
// NUMBER ("Гипертекст номер"). A stored letter no entry stands for ("SN",
// "SU", "SV", ...) shows no entry and stays as it is until a type is chosen.
#include "ReportRecords.h"

#include <QDate>
#include <QStringList>

namespace kv::reports {

class FieldTypeChoice {
public:
    static QStringList captions(bool outputFields);
    // The entry of a stored letter; -1 when no entry stands for it.
    static int indexOf(const QString &type, bool outputFields);
    static QString letterAt(int index);
    // A type chosen in the box: the letter, LEN, DEC and FORMAT reset.
    static void choose(InfoColumn &field, int index);
    static bool isRichInsert(const QString &type);
    static bool isNumber(const QString &type);
    // The format list of a type; dates show `today` in each format.
    static QStringList formats(const QString &type, const QDate &today);
};

} // namespace kv::reports
