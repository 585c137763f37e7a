#include "DocumentMatcher.h"

#include "TDMform.h"
#include "Table.h"

namespace kv::docs {

DocumentMatcher::DocumentMatcher(
    kv::storage::TDMform &dm, const std::vector<InfoFind> &fields, const SearchCriteria &criteria)
    : dm_(dm)
    , fields_(fields)
    , criteria_(criteria)
    , needle_(criteria.caseSensitive ? criteria.text : criteria.text.toUpper())
{
}

bool DocumentMatcher::documentPasses(const kv::dbf::Table &doc) const
{
    const QDate date = doc.date(QStringLiteral("DAT"));
    if (criteria_.start.isValid() && (!date.isValid() || date < criteria_.start))
        return false;
    if (criteria_.end.isValid() && (!date.isValid() || date > criteria_.end))
        return false;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (i < criteria_.checked.size() && criteria_.checked[i] && fieldPasses(fields_[i], doc))
            return true;
    return false;
}

bool DocumentMatcher::fieldPasses(const InfoFind &field, const kv::dbf::Table &doc) const
{
    if (field.name == QLatin1String("DAT") || doc.fieldIndex(field.name) < 0)
        return false;
    if (criteria_.text.isEmpty())
        return true;
    const char type = doc.fieldType(field.name);
    QString haystack;
    bool asText = false;
    if ((type == 'N' || type == 'F') && !field.sprav.isEmpty()) {
        const int code = int(doc.integer(field.name));
        if (field.sprav == QStringLiteral("ОРГ"))
            haystack = dm_.NameOrg(code, false);
        else if (field.sprav == QStringLiteral("БАНК"))
            haystack = dm_.NameBank(code, false);
        asText = true;
    } else if (type == 'C' || type == 'M') {
        haystack = doc.text(field.name);
        asText = true;
    }
    if (asText) {
        if (!criteria_.caseSensitive)
            haystack = haystack.toUpper();
        return haystack.contains(needle_);
    }
    if (type == 'N' || type == 'F') {
        if (criteria_.numberFrom == 0 && criteria_.numberTo == 0)
            return false;
        const double value = doc.number(field.name);
        return value >= criteria_.numberFrom && value <= criteria_.numberTo;
    }
    return false;
}

} // namespace kv::docs
