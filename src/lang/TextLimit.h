#pragma once
// The longest text a program may build. A report line never comes near it;
// the limit turns a runaway loop of concatenations into a clear run-time
// error instead of exhausting memory.
#include <QtGlobal>

namespace kv::lang {

namespace TextLimit {

qsizetype maximum();
void setMaximum(qsizetype characters);
// Throws ERuntimeError when a text of this length would exceed the limit.
void check(qint64 length);

} // namespace TextLimit

} // namespace kv::lang
