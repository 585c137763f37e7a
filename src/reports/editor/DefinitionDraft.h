#pragma once
// The copy of one report definition the editor works on. Opening reads
// every field of the MASSOT record and decodes the lists; the window
// changes the copy; saving writes, in one edit of the record, only what
// differs from what was read, so a definition opened and saved without
// changes keeps every field byte for byte. Lists that could be read only
// in part are written as shown.
#include "DefinitionCodec.h"
#include "ReportRecords.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kv::dbf {
class Table;
}

namespace kv::reports {

class DefinitionDraft {
public:
    // Reads the current record of the handle. Damaged lists keep what
    // could be read; warnings() says what was lost.
    void load(const kv::dbf::Table &table);
    // Writes the changes into the current record of the handle (one edit,
    // posted). programDir: the program directory with its trailing "/",
    // under which template paths are stored relative.
    void save(kv::dbf::Table &table, const QString &programDir) const;
    bool changed() const;

    uint32_t recNo() const { return recNo_; }
    QString kind() const; // ID_OT trimmed, upper case
    bool isReport() const; // ID is "OT"
    const QStringList &warnings() const { return warnings_; }

    // Scalar fields by name; an absent field reads as an invalid variant.
    bool has(const QString &field) const { return stored_.contains(field.toUpper()); }
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString().trimmed(); }
    qint64 number(const QString &field) const { return qint64(value(field).toDouble()); }
    bool flag(const QString &field) const { return value(field).toBool(); }
    void set(const QString &field, const QVariant &value);

    // Colours as the run shows them: a group of colours that are all 0
    // reads as the silver/black/white defaults. Setting one colour of such a
    // group writes the whole group, so the others keep what was shown.
    qint64 colour(const QString &field) const;
    void setColour(const QString &field, qint64 rgb);
    // Font sizes: 0 reads as 8.
    int fontSize(const QString &field) const;

    std::vector<InfoParm> parms;
    std::vector<InfoColumn> fields, sums;
    InfoMask mask;
    SelectionConditions conditions;

private:
    static QStringList colourGroup(const QString &field);
    bool groupIsEmpty(const QStringList &group) const;

    uint32_t recNo_ = 0;
    QMap<QString, QVariant> stored_, current_;
    QStringList warnings_;
    std::vector<InfoParm> storedParms_;
    std::vector<InfoColumn> storedFields_, storedSums_;
    InfoMask storedMask_;
    SelectionConditions storedConditions_;
    bool parmsDamaged_ = false, fieldsDamaged_ = false, sumsDamaged_ = false, maskDamaged_ = false;
};

} // namespace kv::reports
