/*
 * Reads the sound path for one kind of dialog from the current record of the settings table.
 */
#include "DialogSounds.h"

#include "TDMform.h"
#include "Table.h"

namespace kv::common {

QString DialogSoundFile(kv::dbf::Table &settings, DialogSound which)
{
    QString onField, pathField;
    switch (which) {
    case DialogSound::Warning:
        onField = QStringLiteral("FS_MSG");
        pathField = QStringLiteral("SOUNDMSG");
        break;
    case DialogSound::Error:
        onField = QStringLiteral("FS_ERR");
        pathField = QStringLiteral("SOUNDERR");
        break;
    case DialogSound::Question:
        onField = QStringLiteral("FS_DLG");
        pathField = QStringLiteral("SOUNDDLG");
        break;
    }
    // A nonzero result from FieldCheck counts as the switch field not being usable as a logical;
    // the path field must also exist and the table must hold a record.
    if (!settings.isOpen() || kv::storage::TDMform::FieldCheck(settings, onField, 'L') != 0
        || settings.fieldIndex(pathField) < 0 || settings.recordCount() == 0)
        return QString();
    // This moves the table's position, which the caller shares.
    if (settings.eof())
        settings.first();
    if (settings.eof() || !settings.logical(onField))
        return QString();
    return settings.text(pathField).trimmed();
}

} // namespace kv::common
