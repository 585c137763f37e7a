// Name lookup of the built-in functions and the argument checks shared by
// their builders (see ExprFunctionTable.h).
#include "ExprFunctionTable.h"

#include "ExprConstant.h"
#include "ExprConvert.h"
#include "ExprErrors.h"

namespace kv::dbf::expr {

namespace {

// The upper bound given to the variadic functions.
constexpr int kMany = 254; // "any number" of arguments (MAX, MIN, INLIST)

// The prefix scan in findFunction returns the first entry that a short name starts, so the order
// of this table decides which function an abbreviation resolves to. TRIM and RTRIM share
// buildRtrim.
const FunctionInfo kFunctions[] = {
    {"ABS", 1, 1, buildAbs},
    {"ALLTRIM", 1, 1, buildAlltrim},
    {"ASC", 1, 1, buildAsc},
    {"AT", 2, 3, buildAt},
    {"BETWEEN", 3, 3, buildBetween},
    {"BINTOC", 1, 2, buildBintoc},
    {"CHR", 1, 1, buildChr},
    {"CTOD", 1, 1, buildCtod},
    {"DATE", 0, 0, buildDate},
    {"DAY", 1, 1, buildDay},
    {"DELETED", 0, 0, buildDeleted},
    {"DTOC", 1, 1, buildDtoc},
    {"DTOS", 1, 1, buildDtos},
    {"EMPTY", 1, 1, buildEmpty},
    {"IIF", 3, 3, buildIif},
    {"INLIST", 2, kMany, buildInlist},
    {"INT", 1, 1, buildInt},
    {"LEFT", 2, 2, buildLeft},
    {"LEN", 1, 1, buildLen},
    {"LOWER", 1, 1, buildLower},
    {"LTRIM", 1, 1, buildLtrim},
    {"MAX", 2, kMany, buildMax},
    {"MIN", 2, kMany, buildMin},
    {"MOD", 2, 2, buildMod},
    {"MONTH", 1, 1, buildMonth},
    {"PADC", 2, 3, buildPadc},
    {"PADL", 2, 3, buildPadl},
    {"PADR", 2, 3, buildPadr},
    {"RECNO", 0, 0, buildRecno},
    {"REPLICATE", 2, 2, buildReplicate},
    {"RIGHT", 2, 2, buildRight},
    {"ROUND", 2, 2, buildRound},
    {"RTRIM", 1, 1, buildRtrim},
    {"SPACE", 1, 1, buildSpace},
    {"STOD", 1, 1, buildStod},
    {"STR", 1, 3, buildStr},
    {"SUBSTR", 2, 3, buildSubstr},
    {"TRIM", 1, 1, buildRtrim},
    {"UPPER", 1, 1, buildUpper},
    {"VAL", 1, 1, buildVal},
    {"YEAR", 1, 1, buildYear},
};

} // namespace

// Exact names are tried first, so a complete name is never taken as the prefix of a longer one.
// Names shorter than 4 letters must match exactly. For example, "SUBS" resolves to SUBSTR, while
// "SUB" gives nullptr.
const FunctionInfo *findFunction(std::string_view upperName)
{
    for (const FunctionInfo &f : kFunctions)
        if (upperName == f.name)
            return &f;
    if (upperName.size() < 4)
        return nullptr;
    for (const FunctionInfo &f : kFunctions)
        if (std::string_view(f.name).starts_with(upperName))
            return &f;
    return nullptr;
}

void CallSite::expect(size_t i, ExprValue::Type t) const
{
    // Argument numbers are shown 1-based: i=0 is reported as argument 1.
    if (type(i) != t)
        errors.types(QStringLiteral("аргумент %1 функции %2 — %3, ожидается %4")
                         .arg(QString::number(i + 1), name, typeName(type(i)), typeName(t)));
}

void CallSite::expectSameTypes(size_t first) const
{
    // Each later argument is compared with argument `first`, not with its neighbour. The first
    // mismatch throws.
    for (size_t i = first + 1; i < args.size(); ++i)
        if (type(i) != type(first))
            errors.types(QStringLiteral("аргументы %1 и %2 функции %3 разных типов: %4 и %5")
                             .arg(QString::number(first + 1), QString::number(i + 1), name, typeName(type(first)),
                                 typeName(type(i))));
}

bool CallSite::constCount(size_t i, long long &out) const
{
    // Only a folded ConstNode qualifies. A numeric argument that still depends on the record
    // returns false and leaves out untouched.
    const auto *c = dynamic_cast<const ConstNode *>(args[i].get());
    if (!c || c->type() != ExprValue::Type::Numeric)
        return false;
    // The value is converted by toCount before it is stored in out.
    out = toCount(c->constant().num);
    return true;
}

} // namespace kv::dbf::expr
