#pragma once
// Which wave file a message dialog plays: the settings record pairs a
// logical switch with a path for warnings, errors and questions.
#include <QString>

namespace kv::dbf {
class Table;
}

namespace kv::common {

enum class DialogSound { Warning, Error, Question };

// The path the settings record names for the dialog, or "" when its switch
// is off, the switch is not a logical field, or there is no record. The
// table must be open; an empty position is moved to the first record.
QString DialogSoundFile(kv::dbf::Table &settings, DialogSound which);

} // namespace kv::common
