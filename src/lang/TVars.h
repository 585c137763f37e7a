#pragma once
// The variable store: an ordered list of named values. A variable's index
// never changes while the store lives, so compiled programs reach their
// variables by index. One store is current at a time (the compiler
// resolves names in it and the executor runs against it).
#include "Value.h"

#include <QString>
#include <vector>

namespace kv::lang {

struct TVariables {
    QString name; // upper case
    Value value;
};

class TVars {
public:
    TVars() = default;
    TVars(const TVars &) = delete;
    TVars &operator=(const TVars &) = delete;
    ~TVars();

    // Replaces the value of the variable of that name, or appends a new
    // one; the name is upper-cased. Returns the index.
    int set(const QString &name, const Value &value);
    // Appends without looking for an existing variable.
    int add(const QString &name, const Value &value);
    void set(int index, const Value &value) { vars_[size_t(index)].value = value; }
    Value get(int index) const { return vars_[size_t(index)].value; }
    // The first variable of that name (given in upper case), or -1.
    int indexOf(const QString &upperName) const;
    int count() const { return int(vars_.size()); }
    const QString &name(int index) const { return vars_[size_t(index)].name; }

    // Direct slot access for the executor (index checked by the caller).
    Value &slot(int index) { return vars_[size_t(index)].value; }

    // The store the language currently works with; null when none.
    static TVars *current();
    static void setCurrent(TVars *store);

private:
    std::vector<TVariables> vars_;
};

} // namespace kv::lang
