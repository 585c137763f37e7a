#pragma once
// The records a definition's texts decode into: an output field, a
// parameter, the template list. Attribute names as the texts spell them
// (upper case) are applied by DefinitionCodec.
#include <QString>

namespace kv::reports {

struct InfoColumn {
    QString name, type, group;
    int len = 0, dec = 0, format = 0;
    int sort = 0, sum = 0, sumPage = 0, sumReport = 0, keyGroup = 0, keyItog = 0;
    int align = -1, valign = 0, numberTable = 0, countIn = 0, object = 0, number = 0;
    int cutName = 0, result = 0, lenName = 0, lenSum = 0, lenVop = 0, size = 0;
    int excelList = 0;
    QString excelCell, fontName;
    QString formula, condition;

    bool operator==(const InfoColumn &) const = default;
};

struct InfoParm {
    QString msg, name, type;
    int len = 0, dec = 0;
    QString init, list;

    bool operator==(const InfoParm &) const = default;
};

struct InfoMask {
    QString main, title, heading, footer, sumSheet, help, ico;

    bool operator==(const InfoMask &) const = default;
};

// A material attached to a definition: its name and the document's path.
struct AttachedMaterial {
    QString name, path;

    bool operator==(const AttachedMaterial &) const = default;
};

} // namespace kv::reports
