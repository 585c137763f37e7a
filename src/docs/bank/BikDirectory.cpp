#include "BikDirectory.h"

#include "CodePage.h"
#include "ExchangeError.h"
#include "RequisiteCheck.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

namespace kv::bank {

namespace {

// An archive entry larger than this is not a BIK directory (the full one
// is a few megabytes): the limit keeps a hostile archive from filling memory.
constexpr zip_uint64_t kMaxXml = 512ull * 1024 * 1024;

[[noreturn]] void fail(const QString &text)
{
    throw ExchangeError(QStringLiteral("Справочник БИК: %1").arg(text));
}

[[noreturn]] void failAt(const QXmlStreamReader &xml, const QString &text)
{
    fail(QStringLiteral("строка %1, столбец %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(text));
}

// The encoding the XML declaration names, in lower case; "" when none.
QString declaredEncoding(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(256);
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool isCp1251(const QString &encoding)
{
    return encoding == QLatin1String("windows-1251") || encoding == QLatin1String("cp1251")
        || encoding == QLatin1String("cp-1251");
}

QString attr(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString().trimmed();
}

} // namespace

QByteArray BikDirectory::unpack(const QByteArray &bytes)
{
    if (!bytes.startsWith("PK\x03\x04"))
        return bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        fail(QStringLiteral("не могу прочитать архив ZIP"));
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        fail(QStringLiteral("архив ZIP поврежден"));
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> guard(archive, &zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        if (!QString::fromUtf8(st.name).endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxXml)
            fail(QStringLiteral("файл %1 в архиве слишком велик").arg(QString::fromUtf8(st.name)));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive, zip_uint64_t(i), 0), &zip_fclose);
        if (!file)
            fail(QStringLiteral("не могу открыть %1 в архиве").arg(QString::fromUtf8(st.name)));
        QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
        if (zip_fread(file.get(), xml.data(), st.size) != zip_int64_t(st.size))
            fail(QStringLiteral("файл %1 в архиве поврежден").arg(QString::fromUtf8(st.name)));
        return xml;
    }
    fail(QStringLiteral("в архиве нет файла XML"));
}

BikDirectory BikDirectory::read(const QByteArray &input)
{
    const QByteArray bytes = unpack(input);
    if (bytes.trimmed().isEmpty())
        fail(QStringLiteral("файл пуст"));
    QXmlStreamReader xml;
    QString text;
    if (isCp1251(declaredEncoding(bytes))) {
        // Our own table: the conversion must not depend on the codecs the
        // host's Qt was built with.
        text = kv::dbf::CodePage::cp1251().decode(std::string_view(bytes.constData(), size_t(bytes.size())));
        xml.addData(text);
    } else {
        xml.addData(bytes);
    }

    BikDirectory dir;
    BikEntry *entry = nullptr;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (name != QLatin1String("ED807"))
                    failAt(xml,
                        QStringLiteral("это не справочник БИК: корневой элемент «%1» вместо ED807")
                            .arg(name.toString()));
                dir.date = QDate::fromString(attr(xml, "EDDate"), Qt::ISODate);
                if (!dir.date.isValid())
                    dir.date = QDate::fromString(attr(xml, "BusinessDay"), Qt::ISODate);
                dir.full = attr(xml, "InfoTypeCode") != QLatin1String("SIRR");
            } else if (name == QLatin1String("BICDirectoryEntry")) {
                BikEntry e;
                e.line = int(xml.lineNumber());
                e.bik = attr(xml, "BIC");
                if (e.bik.size() != 9 || !kv::common::RequisiteCheck::allDigits(e.bik))
                    failAt(xml, QStringLiteral("элемент BICDirectoryEntry с неверным БИК «%1»").arg(e.bik));
                e.removed = attr(xml, "ChangeType") == QLatin1String("DLTD");
                dir.entries.push_back(e);
                entry = &dir.entries.back();
            } else if (name == QLatin1String("ParticipantInfo")) {
                if (!entry)
                    failAt(xml, QStringLiteral("элемент ParticipantInfo вне BICDirectoryEntry"));
                entry->name = attr(xml, "NameP");
                entry->address = attr(xml, "Adr");
                entry->index = attr(xml, "Ind");
                entry->tnp = attr(xml, "Tnp");
                entry->nnp = attr(xml, "Nnp");
                const QDate out = QDate::fromString(attr(xml, "DateOut"), Qt::ISODate);
                if (out.isValid() && (!dir.date.isValid() || out <= dir.date))
                    entry->removed = true;
            } else if (name == QLatin1String("Accounts")) {
                if (!entry)
                    failAt(xml, QStringLiteral("элемент Accounts вне BICDirectoryEntry"));
                const QString type = attr(xml, "RegulationAccountType");
                const bool active = attr(xml, "AccountStatus") != QLatin1String("ACDL");
                // The correspondent account of a bank, or the single treasury
                // account of a treasury division.
                if (entry->ks.isEmpty() && active && (type == QLatin1String("CRSA") || type == QLatin1String("UTRA")))
                    entry->ks = attr(xml, "Account");
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("BICDirectoryEntry")) {
            if (entry && entry->name.isEmpty() && !entry->removed)
                fail(QStringLiteral("строка %1: у БИК %2 нет элемента ParticipantInfo с наименованием")
                         .arg(entry->line)
                         .arg(entry->bik));
            entry = nullptr;
        }
    }
    if (xml.hasError())
        failAt(xml, xml.errorString());
    if (!rootSeen)
        fail(QStringLiteral("файл пуст или это не XML"));
    return dir;
}

} // namespace kv::bank
