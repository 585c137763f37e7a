/*
 * Reads a whole ZIP archive into memory with libzip, in the archive's entry order. The archive is
 * opened read-only and is discarded at the end, never written. Any failure gives a single message
 * naming the file.
 */
#include "ZipReader.h"

#include <QFile>
#include <zip.h>

namespace kv::reports {

namespace {

// Entries beyond this size are not part of a spreadsheet template.
constexpr zip_uint64_t kEntryLimit = 256u * 1024u * 1024u;

} // namespace

bool ZipReader::read(const QString &path, Entries &entries, QString *error)
{
    const auto fail = [&](zip_t *za) {
        if (za)
            zip_discard(za);
        if (error)
            *error = QStringLiteral("Не удается прочитать файл ") + path;
        return false;
    };
    // Cleared first, so after a failure entries keeps whatever was read before it.
    entries.clear();
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return fail(nullptr);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // An entry whose size is unknown or above kEntryLimit fails the whole read instead of
        // being skipped.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kEntryLimit)
            return fail(za);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f)
            return fail(za);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // An empty entry is not read at all, and a read shorter than the recorded size fails.
        const zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        if (got != zip_int64_t(st.size))
            return fail(za);
        entries.append({QString::fromUtf8(st.name), data});
    }
    zip_discard(za);
    return true;
}

} // namespace kv::reports
