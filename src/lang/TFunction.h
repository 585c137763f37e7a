#pragma once
// An entry of a function table: the names under which a program calls the
// function, its group, how many arguments it takes and what runs it.
#include "FunctionArgs.h"
#include "Value.h"

#include <QString>

namespace kv::lang {

using FunctionImpl = Value (*)(const FunctionArgs &args);

struct TFunction {
    QString name;
    QString russianName; // may be empty
    int group = 0;
    int minArgs = 0;
    int maxArgs = 0;
    QString description;
    FunctionImpl impl = nullptr;
};

} // namespace kv::lang
