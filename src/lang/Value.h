#pragma once
// A value of the language: empty, a number (floating or 32-bit whole), a
// string, a date (day number, day 0 = 30.12.1899, the fraction the time)
// or a logical. Small and cheap to copy: the executor keeps one per
// operation result and per variable.
#include <QString>
#include <cstdint>

namespace kv::lang {

class Value {
public:
    enum class Kind : uint8_t { Empty, Number, Integer, String, Date, Logical };

    // 31.12.1899, the date the language treats as "no date".
    static constexpr double kEmptyDate = 1.0;

    Value() noexcept
        : kind_(Kind::Empty)
        , num_(0)
    {
    }
    // Copies touch the text only when a string is involved: the executor
    // copies values on every step.
    Value(const Value &o)
        : kind_(o.kind_)
        , bits_(o.bits_)
    {
        if (o.kind_ == Kind::String)
            str_ = o.str_;
    }
    Value(Value &&o) noexcept
        : kind_(o.kind_)
        , bits_(o.bits_)
    {
        if (o.kind_ == Kind::String)
            str_.swap(o.str_);
    }
    Value &operator=(const Value &o)
    {
        if (o.kind_ == Kind::String)
            str_ = o.str_;
        else if (kind_ == Kind::String)
            str_ = QString();
        kind_ = o.kind_;
        bits_ = o.bits_;
        return *this;
    }
    Value &operator=(Value &&o) noexcept
    {
        if (o.kind_ == Kind::String || kind_ == Kind::String)
            str_.swap(o.str_);
        kind_ = o.kind_;
        bits_ = o.bits_;
        return *this;
    }
    static Value number(double v) { return Value(Kind::Number, v); }
    static Value integer(int32_t v)
    {
        Value r(Kind::Integer, 0);
        r.int_ = v;
        return r;
    }
    // A whole number when it fits 32 bits, otherwise a floating one.
    static Value whole(int64_t v);
    static Value text(QString s)
    {
        Value r(Kind::String, 0);
        r.str_ = std::move(s);
        return r;
    }
    static Value date(double day) { return Value(Kind::Date, day); }
    static Value logical(bool b)
    {
        Value r(Kind::Logical, 0);
        r.log_ = b;
        return r;
    }

    // Makes this value the floating number v in place (the executor's
    // arithmetic on numbers).
    void assignNumber(double v)
    {
        if (kind_ == Kind::String)
            str_ = QString();
        kind_ = Kind::Number;
        num_ = v;
    }

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumeric() const { return kind_ == Kind::Number || kind_ == Kind::Integer; }
    bool isInteger() const { return kind_ == Kind::Integer; }
    bool isString() const { return kind_ == Kind::String; }
    bool isDate() const { return kind_ == Kind::Date; }
    bool isLogical() const { return kind_ == Kind::Logical; }

    // Raw contents; valid only for the matching kind.
    double numberValue() const { return kind_ == Kind::Integer ? double(int_) : num_; }
    int32_t integerValue() const { return int_; }
    double dayNumber() const { return num_; }
    bool logicalValue() const { return log_; }
    const QString &stringValue() const { return str_; }

    // "N", "C", "D", "L" or "U" (empty).
    char typeLetter() const;

    // Conversions of the language; a value that cannot be converted throws
    // ERuntimeError.
    double toNumber() const;
    QString toText() const;
    bool toLogical() const;
    double toDate() const;

private:
    Value(Kind k, double n) noexcept
        : kind_(k)
        , num_(n)
    {
    }

    Kind kind_;
    union {
        double num_;
        int32_t int_;
        bool log_;
        uint64_t bits_;
    };
    QString str_;
};

} // namespace kv::lang
