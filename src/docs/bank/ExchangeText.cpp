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

// A value is one line of the file: line breaks inside become blanks.
QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

class Encoder {
public:
    void line(const QString &text, const QString &where, const QString &key)
    {
        const CodePage &cp = CodePage::cp1251();
        for (QChar c : text) {
            const char b = cp.encodeChar(c);
            if (b == '?' && c != QLatin1Char('?'))
                throw ExchangeError(QStringLiteral("%1: в поле «%2» знак «%3» нельзя записать в кодировке Windows-1251")
                        .arg(where, key, QString(c)));
            out_.append(b);
        }
        out_.append("\r\n");
    }
    void section(const ExchangeSection &s, const QString &where)
    {
        for (const auto &[key, value] : s.values)
            line(key + QLatin1Char('=') + oneLine(value), where, key);
    }
    QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

QString documentName(const ExchangeSection &doc)
{
    return QStringLiteral("%1 № %2 от %3").arg(doc.kind, doc.value(QStringLiteral("Номер")), doc.value(QStringLiteral("Дата")));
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
    Encoder out;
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
    QByteArray body = bytes;
    if (body.startsWith("\xef\xbb\xbf"))
        body.remove(0, 3); // a byte-order mark some banks put before the signature
    if (!body.startsWith(kSignature.toLatin1()))
        fail(1, QStringLiteral("это не файл обмена с банком (первая строка должна быть %1)").arg(kSignature));
    const QString text = codePageOf(body).decode(std::string_view(body.constData(), size_t(body.size())));
    const QStringList lines = text.split(QLatin1Char('\n'));

    ExchangeFile file;
    ExchangeSection *current = &file.header;
    enum class In { Header, Account, Document } in = In::Header;
    bool ended = false;
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (ended)
            fail(lineNo, QStringLiteral("строки после %1").arg(kFileEnd));
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (key == kDocumentStart) {
            if (in != In::Header)
                fail(lineNo, QStringLiteral("новая секция до конца предыдущей"));
            if (value.isEmpty())
                fail(lineNo, QStringLiteral("не указан вид документа"));
            file.documents.push_back(ExchangeSection {value, lineNo, {}});
            current = &file.documents.back();
            in = In::Document;
        } else if (key == kAccountStart) {
            if (in != In::Header)
                fail(lineNo, QStringLiteral("новая секция до конца предыдущей"));
            file.accounts.push_back(ExchangeSection {QStringLiteral("РасчСчет"), lineNo, {}});
            current = &file.accounts.back();
            in = In::Account;
        } else if (key == kDocumentEnd || key == kAccountEnd) {
            if ((key == kDocumentEnd) != (in == In::Document) || in == In::Header)
                fail(lineNo, QStringLiteral("%1 без начала секции").arg(key));
            current = &file.header;
            in = In::Header;
        } else if (key == kFileEnd) {
            if (in != In::Header)
                fail(lineNo, QStringLiteral("конец файла внутри секции"));
            ended = true;
        } else if (eq <= 0) {
            fail(lineNo, QStringLiteral("ожидается строка вида Ключ=Значение: «%1»").arg(line.left(60)));
        } else {
            current->values.emplace_back(key, value);
        }
    }
    if (in != In::Header)
        fail(int(lines.size()), QStringLiteral("секция, начатая в строке %1, не закончена").arg(current->line));
    if (!ended)
        fail(int(lines.size()), QStringLiteral("нет строки %1: файл оборван").arg(kFileEnd));
    return file;
}

} // namespace kv::bank
