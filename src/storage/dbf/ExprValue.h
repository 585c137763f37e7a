#pragma once
// A value of an xBase expression.
#include <cstdint>
#include <string>

namespace kv::dbf {

struct ExprValue {
    enum class Type : uint8_t { Char, Numeric, Date, Logical };

    Type type = Type::Logical;
    std::string str; // Char: bytes in the table's code page
    double num = 0; // Numeric
    int32_t julian = 0; // Date: Julian day number, 0 for the empty date
    bool log = false; // Logical

    static ExprValue ofChar(std::string s)
    {
        ExprValue v;
        v.type = Type::Char;
        v.str = std::move(s);
        return v;
    }
    static ExprValue ofNumber(double n)
    {
        ExprValue v;
        v.type = Type::Numeric;
        v.num = n;
        return v;
    }
    static ExprValue ofDate(int32_t j)
    {
        ExprValue v;
        v.type = Type::Date;
        v.julian = j;
        return v;
    }
    static ExprValue ofLogical(bool b)
    {
        ExprValue v;
        v.type = Type::Logical;
        v.log = b;
        return v;
    }
};

} // namespace kv::dbf
