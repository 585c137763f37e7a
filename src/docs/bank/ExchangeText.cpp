#include "ExchangeText.h"

#include "CodePage.h"
#include "ExchangeError.h"

#include <QStringList>
#include <algorithm>

namespace kv::bank {

using kv::dbf::CodePage;

const QString ExchangeText::kSignature = QStringLiteral("1CClientBankExchange");

namespace {

const QString kDocumentStart = QStringLiteral("СекцияДокумент");
const QString kDocumentEnd = QStringLiteral("КонецДокумента");
const QString kAccountStart = QStringLiteral("СекцияРасчСчет");
const QString kAccountEnd = QStringLiteral("КонецРасчСчет");
const QString kFileEnd = QStringLiteral("КонецФайла");
const QString kAccountKind = QStringLiteral("РасчСчет"); // the kind given to account sections

QString documentName(const ExchangeSection &doc)
{
    return QStringLiteral("%1 № %2 от %3")
        .arg(doc.kind, doc.value(QStringLiteral("Номер")), doc.value(QStringLiteral("Дата")));
}

// Where a value stands, for the message when it cannot be encoded: a fixed
// name, or a document, named from its own values only when needed.
struct Where {
    QString fixed;
    const ExchangeSection *document = nullptr;
    QString text() const;
};

// Writes into room made once per line: a character takes one byte, and a
// line break inside a value one blank, so a line's size is known before it
// is encoded.
class Encoder {
public:
    explicit Encoder(qsizetype expected) { grow(expected); }

    void line(QStringView text, const Where &where, QStringView key)
    {
        room(text.size() + 2);
        put(text, where, key);
        end();
    }
    // key=value; a value is one line of the file: a line break inside
    // (CR LF, CR or LF) becomes one blank.
    void pair(QStringView key, QStringView value, const Where &where)
    {
        room(key.size() + value.size() + 3);
        put(key, where, key);
        at_[used_++] = '=';
        const QChar *c = value.data();
        const qsizetype n = value.size();
        qsizetype from = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (c[i] != QLatin1Char('\r') && c[i] != QLatin1Char('\n'))
                continue;
            put(QStringView(c + from, i - from), where, key);
            at_[used_++] = ' ';
            if (c[i] == QLatin1Char('\r') && i + 1 < n && c[i + 1] == QLatin1Char('\n'))
                ++i;
            from = i + 1;
        }
        put(QStringView(c + from, n - from), where, key);
        end();
    }
    void section(const ExchangeSection &s, const Where &where)
    {
        for (const auto &[key, value] : s.values)
            pair(key, value, where);
    }
    QByteArray take()
    {
        out_.resize(used_);
        return std::move(out_);
    }

private:
    void room(qsizetype n)
    {
        if (used_ + n > out_.size())
            grow(std::max(2 * out_.size(), used_ + n));
    }
    void grow(qsizetype size)
    {
        out_.resize(size); // not filled: only what is written is touched
        at_ = out_.data();
    }
    void end()
    {
        at_[used_++] = '\r';
        at_[used_++] = '\n';
    }
    void put(QStringView text, const Where &where, QStringView key)
    {
        const qsizetype lacking = CodePage::cp1251().encodeInto(text, at_ + used_);
        used_ += text.size();
        if (lacking >= 0)
            throw ExchangeError(QStringLiteral("%1: в поле «%2» знак «%3» нельзя записать в кодировке Windows-1251")
                                    .arg(where.text(), key.toString(), QString(text[lacking])));
    }

    QByteArray out_;
    char *at_ = nullptr;
    qsizetype used_ = 0;
};

QString Where::text() const
{
    return document ? documentName(*document) : fixed;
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
    // Room for 2 KiB a document (an order takes 0.8 to 1.2): no growth, and
    // the room not written is never touched.
    Encoder out(qsizetype(file.documents.size() + file.accounts.size() + 1) * 2048);
    const Where header {QStringLiteral("Заголовок")};
    out.line(kSignature, header, kSignature);
    out.section(file.header, header);
    for (const ExchangeSection &account : file.accounts) {
        out.line(kAccountStart, {QStringLiteral("Счет")}, kAccountStart);
        out.section(account, {QStringLiteral("Счет ") + account.value(QStringLiteral("РасчСчет"))});
        out.line(kAccountEnd, {QStringLiteral("Счет")}, kAccountEnd);
    }
    for (const ExchangeSection &doc : file.documents) {
        const Where where {QString(), &doc};
        out.pair(kDocumentStart, doc.kind, where);
        out.section(doc, where);
        out.line(kDocumentEnd, where, kDocumentEnd);
    }
    out.line(kFileEnd, {QStringLiteral("Конец")}, kFileEnd);
    return out.take();
}

ExchangeFile ExchangeText::read(const QByteArray &bytes)
{
    ExchangeFile file;
    // The sections of a file repeat their keys in one order: the key of the
    // same line of the section before is shared, not copied.
    std::vector<QString> keysSeen;
    const auto copy = [&](const SectionView &view, QString kind) {
        ExchangeSection section {std::move(kind), view.line, {}};
        section.values.reserve(view.values.size());
        for (size_t at = 0; at < view.values.size(); ++at) {
            const auto &[key, value] = view.values[at];
            if (at >= keysSeen.size())
                keysSeen.resize(at + 1);
            if (keysSeen[at] != key)
                keysSeen[at] = key.toString();
            section.values.emplace_back(keysSeen[at], value.toString());
        }
        return section;
    };
    read(bytes, [&](Part part, const SectionView &view) {
        switch (part) {
        case Part::Header:
            file.header = copy(view, QString());
            break;
        case Part::Account:
            file.accounts.push_back(copy(view, kAccountKind));
            break;
        case Part::Document:
            file.documents.push_back(copy(view, view.kind.toString()));
            break;
        }
    });
    return file;
}

void ExchangeText::read(const QByteArray &bytes, const Visitor &visit)
{
    QString text;
    read(bytes, visit, text);
}

void ExchangeText::read(const QByteArray &bytes, const Visitor &visit, QString &text)
{
    QByteArrayView body(bytes);
    if (body.startsWith("\xef\xbb\xbf"))
        body = body.sliced(3); // a byte-order mark some banks put before the signature
    if (!body.startsWith(kSignature.toLatin1()))
        fail(1, QStringLiteral("это не файл обмена с банком (первая строка должна быть %1)").arg(kSignature));
    codePageOf(QByteArray::fromRawData(body.data(), body.size()))
        .decodeInto(std::string_view(body.data(), size_t(body.size())), text);
    const QStringView all(text);

    SectionView header, section;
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
            section.kind = document ? value : QStringView(kAccountKind);
            section.line = lineNo;
            section.values.clear(); // keeps its room: no allocation per section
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
            (in == In::Header ? header : section).values.emplace_back(key, value);
        }
    }
    if (in != In::Header)
        fail(lineNo, QStringLiteral("секция, начатая в строке %1, не закончена").arg(sectionLine));
    if (!ended)
        fail(lineNo, QStringLiteral("нет строки %1: файл оборван").arg(kFileEnd));
    visit(Part::Header, header);
}

} // namespace kv::bank
