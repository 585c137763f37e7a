#include "ExchangeText.h"

#include "CodePage.h"
#include "ExchangeError.h"

#include <QStringList>

namespace kv::bank {

using kv::dbf::CodePage;

const QString ExchangeText::kSignature = QStringLiteral("1CClientBankExchange");

namespace {

const QString kDocumentStart = QStringLiteral("СекцияДокумент");
const QString kDocumentEnd = QStringLiteral("КонецДокумента");
const QString kAccountStart = QStringLiteral("СекцияРасчСчет");
const QString kAccountEnd = QStringLiteral("КонецРасчСчет");
const QString kFileEnd = QStringLiteral("КонецФайла");

class Encoder {
public:
    explicit Encoder(qsizetype expected) { out_.reserve(expected); }

    void line(const QString &text, const QString &where, const QString &key)
    {
        put(text, where, key);
        out_.append("\r\n");
    }
    // key=value; a value is one line of the file: a line break inside
    // (CR LF, CR or LF) becomes one blank.
    void pair(const QString &key, const QString &value, const QString &where)
    {
        put(key, where, key);
        out_.append('=');
        const QChar *c = value.constData();
        const qsizetype n = value.size();
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (c[i] != QLatin1Char('\r') && c[i] != QLatin1Char('\n'))
                continue;
            put(QStringView(c + from, i - from), where, key);
            out_.append(' ');
            if (c[i] == QLatin1Char('\r') && i + 1 < n && c[i + 1] == QLatin1Char('\n'))
                ++i;
            from = i + 1;
        }
        put(QStringView(c + from, n - from), where, key);
        out_.append("\r\n");
    }
    void section(const ExchangeSection &s, const QString &where)
    {
        for (const auto &[key, value] : s.values)
            pair(key, value, where);
    }
    QByteArray take() { return std::move(out_); }

private:
    void put(QStringView text, const QString &where, const QString &key)
    {
        const CodePage &cp = CodePage::cp1251();
        const qsizetype start = out_.size();
        out_.resize(start + text.size());
        char *d = out_.data() + start;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const char b = cp.encodeChar(c);
            if (b == '?' && c != QLatin1Char('?'))
                throw ExchangeError(QStringLiteral("%1: в поле «%2» знак «%3» нельзя записать в кодировке Windows-1251")
                                        .arg(where, key, QString(c)));
            d[i] = b;
        }
    }

    QByteArray out_;
};

QString documentName(const ExchangeSection &doc)
{
    return QStringLiteral("%1 № %2 от %3")
        .arg(doc.kind, doc.value(QStringLiteral("Номер")), doc.value(QStringLiteral("Дата")));
}

// The code page the header names; Windows-1251 when it names none.
const CodePage &codePageOf(const QByteArray &bytes)
{
    const int at = bytes.indexOf("\n\xca\xee\xe4\xe8\xf0\xee\xe2\xea\xe0="); // "Кодировка=" in 1251
    if (at >= 0) {
        const QByteArray rest = bytes.mid(at + 11, 8).trimmed().toUpper();
        if (rest.startsWith("DOS"))
            return CodePage::cp866();
    }
    if (bytes.contains("\n\x8a\xae\xa4\xa8\xe0\xae\xa2\xaa\xa0=DOS")) // the same line in 866
        return CodePage::cp866();
    return CodePage::cp1251();
}

[[noreturn]] void fail(int line, const QString &text)
{
    throw ExchangeError(QStringLiteral("Файл обмена с банком, строка %1: %2").arg(line).arg(text));
}

} // namespace

QByteArray ExchangeText::write(const ExchangeFile &file)
{
    // About 1 KiB per document: one growth of the buffer, not dozens.
    Encoder out(qsizetype(file.documents.size() + file.accounts.size() + 1) * 1024);
    out.line(kSignature, QStringLiteral("Заголовок"), kSignature);
    out.section(file.header, QStringLiteral("Заголовок"));
    for (const ExchangeSection &account : file.accounts) {
        out.line(kAccountStart, QStringLiteral("Счет"), kAccountStart);
        out.section(account, QStringLiteral("Счет ") + account.value(QStringLiteral("РасчСчет")));
        out.line(kAccountEnd, QStringLiteral("Счет"), kAccountEnd);
    }
    for (const ExchangeSection &doc : file.documents) {
        const QString where = documentName(doc);
        out.line(kDocumentStart + QLatin1Char('=') + doc.kind, where, kDocumentStart);
        out.section(doc, where);
        out.line(kDocumentEnd, where, kDocumentEnd);
    }
    out.line(kFileEnd, QStringLiteral("Конец"), kFileEnd);
    return out.take();
}

ExchangeFile ExchangeText::read(const QByteArray &bytes)
{
    ExchangeFile file;
    read(bytes, [&](Part part, ExchangeSection &section) {
        switch (part) {
        case Part::Header:
            file.header = std::move(section);
            break;
        case Part::Account:
            file.accounts.push_back(std::move(section));
            break;
        case Part::Document:
            file.documents.push_back(std::move(section));
            break;
        }
    });
    return file;
}

void ExchangeText::read(const QByteArray &bytes, const Visitor &visit)
{
    QByteArrayView body(bytes);
    if (body.startsWith("\xef\xbb\xbf"))
        body = body.sliced(3); // a byte-order mark some banks put before the signature
    if (!body.startsWith(kSignature.toLatin1()))
        fail(1, QStringLiteral("это не файл обмена с банком (первая строка должна быть %1)").arg(kSignature));
    const QString text = codePageOf(QByteArray::fromRawData(body.data(), body.size()))
                             .decode(std::string_view(body.data(), size_t(body.size())));
    const QStringView all(text);

    ExchangeSection header, section;
    std::vector<QString> keysSeen;
    enum class In { Header, Account, Document } in = In::Header;
    int sectionLine = 0;
    bool ended = false;
    int lineNo = 1;
    qsizetype pos = all.indexOf(QLatin1Char('\n'));
    pos = pos < 0 ? all.size() : pos + 1; // past the signature's line
    while (pos < all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (ended)
            fail(lineNo, QStringLiteral("строки после %1").arg(kFileEnd));
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = (eq < 0 ? line : line.first(eq)).trimmed();
        const QStringView value = eq < 0 ? QStringView() : line.sliced(eq + 1).trimmed();
        if (key == kDocumentStart || key == kAccountStart) {
            if (in != In::Header)
                fail(lineNo, QStringLiteral("новая секция до конца предыдущей"));
            const bool document = key == kDocumentStart;
            if (document && value.isEmpty())
                fail(lineNo, QStringLiteral("не указан вид документа"));
            section = ExchangeSection {document ? value.toString() : QStringLiteral("РасчСчет"), lineNo, {}};
            sectionLine = lineNo;
            in = document ? In::Document : In::Account;
        } else if (key == kDocumentEnd || key == kAccountEnd) {
            if ((key == kDocumentEnd) != (in == In::Document) || in == In::Header)
                fail(lineNo, QStringLiteral("%1 без начала секции").arg(key));
            visit(in == In::Document ? Part::Document : Part::Account, section);
            in = In::Header;
        } else if (key == kFileEnd) {
            if (in != In::Header)
                fail(lineNo, QStringLiteral("конец файла внутри секции"));
            ended = true;
        } else if (eq <= 0) {
            fail(lineNo, QStringLiteral("ожидается строка вида Ключ=Значение: «%1»").arg(line.left(60)));
        } else {
            ExchangeSection &target = in == In::Header ? header : section;
            const size_t at = target.values.size();
            // The sections of a file repeat their keys in one order: the key
            // of the same line of the section before is shared, not copied.
            if (at >= keysSeen.size())
                keysSeen.resize(at + 1);
            if (keysSeen[at] != key)
                keysSeen[at] = key.toString();
            target.values.emplace_back(keysSeen[at], value.toString());
        }
    }
    if (in != In::Header)
        fail(lineNo, QStringLiteral("секция, начатая в строке %1, не закончена").arg(sectionLine));
    if (!ended)
        fail(lineNo, QStringLiteral("нет строки %1: файл оборван").arg(kFileEnd));
    visit(Part::Header, header);
}

} // namespace kv::bank
