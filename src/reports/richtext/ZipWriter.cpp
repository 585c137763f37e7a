/*
 * Writes the gathered entries as a new archive at path + ".part", then renames it to path. A
 * leftover .part file is removed first, and ZIP_TRUNCATE makes the archive start empty.
 */
#include "ZipWriter.h"

#include <QFile>
#include <cstdio>
#include <zip.h>

namespace kv::reports {

bool ZipWriter::write(const QString &path, QString *error) const
{
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    const QByteArray tempName = QFile::encodeName(temp);
    auto fail = [&](zip_t *za) {
        if (za)
            zip_discard(za);
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Не удается записать файл ") + path;
        return false;
    };
    int code = 0;
    zip_t *za = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return fail(nullptr);
    for (const Entry &e : entries_) {
        // With freep 0, libzip does not own the bytes. It reads them at zip_close, so entries_
        // must stay unchanged until then.
        zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!src)
            return fail(za);
        const QByteArray name = e.name.toUtf8();
        // With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry.
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source the archive did not take is the caller's to free.
            zip_source_free(src);
            return fail(za);
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(za) != 0)
        return fail(za);
    // Only a complete, closed archive reaches the target name. A failed rename removes the
    // temporary file and reports the same message as any other write failure.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Не удается записать файл ") + path;
        return false;
    }
    return true;
}

} // namespace kv::reports
