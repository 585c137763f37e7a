/*
 * Maps RTF charset numbers to code pages and decodes bytes in a code page to text. Windows-1251
 * and 866 go through the program's own tables, and pure ASCII is read directly. Anything else goes
 * through iconv converters that are opened once per code page and cached for the life of the
 * process. If a code page's converter cannot be opened, 1252 is tried, then Latin-1.
 */
#include "RtfCodePages.h"

#include "CodePage.h"

#include <QHash>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace kv::reports {

namespace {

// iconv's name of a Windows or DOS code page.
QByteArray iconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28591:
        return "ISO-8859-1";
    case 28592:
        return "ISO-8859-2";
    case 28595:
        return "ISO-8859-5";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        // Any other number is passed as CP followed by the number; for example, 1251 gives CP1251.
        return "CP" + QByteArray::number(codePage);
    }
}

// One converter a code page for the life of the process; iconv_t is not
// safe to share between threads, hence the lock.
class Converters {
public:
    ~Converters()
    {
        for (iconv_t cd : std::as_const(open_))
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }

    bool decode(int codePage, const QByteArray &bytes, QString &out)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = open_.find(codePage);
        // A failed open is cached too, so an unknown code page is tried only once, and later calls
        // return false at once.
        if (it == open_.end())
            it = open_.insert(codePage, iconv_open("UTF-16LE", iconvName(codePage).constData()));
        const iconv_t cd = *it;
        if (cd == iconv_t(-1))
            return false;
        // Resets the converter's shift state left over from a previous call.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray in = bytes;
        char *src = in.data();
        size_t srcLeft = size_t(in.size());
        // The buffer holds four output bytes per input byte. When iconv runs out of room (E2BIG),
        // the converted part is appended and the loop converts the rest into the same buffer
        // again.
        QByteArray buffer(qsizetype(in.size()) * 4 + 8, '\0');
        out.clear();
        while (srcLeft > 0) {
            char *dst = buffer.data();
            size_t dstLeft = size_t(buffer.size());
            const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out += QString::fromUtf16(
                reinterpret_cast<const char16_t *>(buffer.constData()), (buffer.size() - qsizetype(dstLeft)) / 2);
            if (r == size_t(-1)) {
                if (errno == E2BIG)
                    continue;
                // An invalid or cut-off sequence: one byte is lost, the rest read on.
                out += QChar(QChar::ReplacementCharacter);
                ++src;
                --srcLeft;
                // After skipping the byte, the state is reset so the next byte starts fresh.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return true;
    }

private:
    std::mutex mutex_;
    QHash<int, iconv_t> open_;
};

Converters &converters()
{
    static Converters instance;
    return instance;
}

} // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 0; // symbol fonts: bytes are glyph numbers, read as the document's
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// True only for the code pages listed, where one character may span several bytes.
bool isMultiByteCodePage(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 54936:
    case 65001:
        return true;
    default:
        return false;
    }
}

QString decodeCodePage(int codePage, const QByteArray &bytes)
{
    const std::string_view view(bytes.constData(), size_t(bytes.size()));
    if (codePage == 1251)
        return dbf::CodePage::cp1251().decode(view);
    if (codePage == 866)
        return dbf::CodePage::cp866().decode(view);
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    // Bytes that are all below 0x80 are read as Latin-1 without touching iconv.
    if (ascii)
        return QString::fromLatin1(bytes);
    QString out;
    if (converters().decode(codePage, bytes, out))
        return out;
    // If the requested code page cannot be opened, 1252 is tried. If that fails too, each byte
    // becomes the Latin-1 character of the same value.
    if (codePage != 1252 && converters().decode(1252, bytes, out))
        return out;
    return QString::fromLatin1(bytes);
}

} // namespace kv::reports
