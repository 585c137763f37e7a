// The exchange file as bytes: Windows-1251 with CR LF, the refusal of a
// character the code page lacks, and damaged or foreign files refused with
// the line at fault.
#include "ExchangeText.h"
#include "CodePage.h"
#include "ExchangeError.h"
#include "OrderDocument.h"

#include <gtest/gtest.h>

using kv::bank::ExchangeError;
using kv::bank::ExchangeFile;
using kv::bank::ExchangeSection;
using kv::bank::ExchangeText;

namespace {

// Turns a UTF-8 literal into Windows-1251 bytes, the form an exchange file holds.
QByteArray cp1251(const char *utf8)
{
    const std::string s = kv::dbf::CodePage::cp1251().encode(QString::fromUtf8(utf8));
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A minimal file: two header keys and one payment document. The recipient value carries "=", "№"
// and "Ё", so a value containing the separator and letters present in Windows-1251 must come back
// unchanged.
ExchangeFile smallFile()
{
    ExchangeFile f;
    f.header.add(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    f.header.add(QStringLiteral("Кодировка"), QStringLiteral("Windows"));
    ExchangeSection doc;
    doc.kind = QStringLiteral("Платежное поручение");
    doc.add(QStringLiteral("Номер"), QStringLiteral("15"));
    doc.add(QStringLiteral("Дата"), QStringLiteral("01.02.2025"));
    doc.add(QStringLiteral("Получатель1"), QStringLiteral("ООО \"Ёлка\" = и №"));
    f.documents.push_back(doc);
    return f;
}

TEST(ExchangeTextTest, WritesWindows1251WithCrLfAndReadsItBack)
{
    const QByteArray bytes = ExchangeText::write(smallFile());
    // The first line is ASCII, so it can be compared without converting.
    EXPECT_TRUE(bytes.startsWith("1CClientBankExchange\r\n"));
    EXPECT_TRUE(bytes.endsWith(cp1251("КонецФайла\r\n")));
    // LF and CR LF counts being equal means there is no bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
    EXPECT_TRUE(bytes.contains(cp1251("Получатель1=ООО \"Ёлка\" = и №\r\n")));
    EXPECT_FALSE(bytes.contains("\xd0")) << "no UTF-8 lead bytes of Cyrillic";

    // Reading the bytes back gives the same kind, values and header that were written.
    const ExchangeFile back = ExchangeText::read(bytes);
    ASSERT_EQ(back.documents.size(), 1u);
    EXPECT_EQ(back.documents[0].kind, QStringLiteral("Платежное поручение"));
    EXPECT_EQ(back.documents[0].values, smallFile().documents[0].values);
    EXPECT_EQ(back.header.value(QStringLiteral("ВерсияФормата")), QStringLiteral("1.03"));
}

TEST(ExchangeTextTest, ValuesBecomeOneTrimmedLineAndComeBackSo)
{
    // Each case appends a purpose and round-trips it. Line breaks of any kind become spaces, so
    // "\r\n" gives two. The ends are trimmed, and a value left empty drops its key.
    const struct {
        const char *given, *stored; // nullptr: nothing is left, the key is left out
    } cases[] = {
        {"Оплата по счету 5", "Оплата по счету 5"},
        {"  Оплата\t", "Оплата"},
        {"строка 1\r\nстрока 2\nстрока 3\rконец", "строка 1  строка 2 строка 3 конец"},
        {"\r\n", nullptr},
        {"   ", nullptr},
    };
    for (const auto &c : cases) {
        ExchangeFile f = smallFile();
        f.documents[0].add(QStringLiteral("НазначениеПлатежа"), QString::fromUtf8(c.given));
        const ExchangeSection back = ExchangeText::read(ExchangeText::write(f)).documents.at(0);
        EXPECT_EQ(back.has(QStringLiteral("НазначениеПлатежа")), c.stored != nullptr) << c.given;
        if (c.stored) {
            EXPECT_EQ(back.value(QStringLiteral("НазначениеПлатежа")), QString::fromUtf8(c.stored)) << c.given;
        }
        // The values read back equal those held after add, so the trimming and the joining of
        // lines already take place in add, not only when writing.
        EXPECT_EQ(back.values, f.documents[0].values) << c.given;
    }
}

TEST(ExchangeTextTest, DatesAreWrittenDayMonthYear)
{
    using kv::bank::OrderDocument;
    // dateText pads day and month to two digits, and an invalid date gives an empty string.
    // parseDate reads the text back to the same date.
    EXPECT_EQ(OrderDocument::dateText(QDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
    EXPECT_EQ(OrderDocument::dateText(QDate(1999, 12, 31)), QStringLiteral("31.12.1999"));
    EXPECT_EQ(OrderDocument::dateText(QDate()), QString());
    EXPECT_EQ(OrderDocument::parseDate(OrderDocument::dateText(QDate(2025, 10, 1))), QDate(2025, 10, 1));
}

TEST(ExchangeTextTest, CharacterOutsideWindows1251IsRefusedNamingOrderAndField)
{
    ExchangeFile f = smallFile();
    // The snowman has no Windows-1251 code. The error names the order by its Номер and Дата values
    // and names the key.
    f.documents[0].add(QStringLiteral("НазначениеПлатежа"), QStringLiteral("Оплата ☃"));
    try {
        ExchangeText::write(f);
        FAIL() << "written";
    } catch (const ExchangeError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("№ 15 от 01.02.2025"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("НазначениеПлатежа")));
    }
}

TEST(ExchangeTextTest, ReadsLineFeedsAndTheDosCodePage)
{
    // The signature line is ASCII and the rest is CP866 with bare LF endings. The reader must
    // accept LF and follow Кодировка=DOS.
    QByteArray text = "1CClientBankExchange\n";
    const std::string dos = kv::dbf::CodePage::cp866().encode(
        QStringLiteral("ВерсияФормата=1.03\nКодировка=DOS\nСекцияДокумент=Платежное "
                       "поручение\nНомер=7\nКонецДокумента\nКонецФайла\n"));
    text += QByteArray(dos.data(), qsizetype(dos.size()));
    const ExchangeFile f = ExchangeText::read(text);
    ASSERT_EQ(f.documents.size(), 1u);
    EXPECT_EQ(f.documents[0].kind, QStringLiteral("Платежное поручение"));
    EXPECT_EQ(f.documents[0].value(QStringLiteral("Номер")), QStringLiteral("7"));
}

TEST(ExchangeTextTest, DamagedFilesNameTheLine)
{
    struct Case {
        const char *text;
        const char *expected; // a part of the message
    };
    const Case cases[] = {
        {"Hello\r\n", "строка 1"},
        {"", "строка 1"},
        {"1CClientBankExchange\r\nВерсияФормата=1.03\r\nСекцияДокумент=Платежное поручение\r\nНомер=1\r\n",
            "не закончена"},
        {"1CClientBankExchange\r\nВерсияФормата=1.03\r\n", "файл оборван"},
        {"1CClientBankExchange\r\nСекцияДокумент=Платежное поручение\r\nНомер 1\r\nКонецДокумента\r\nКонецФайла\r\n",
            "строка 3"},
        {"1CClientBankExchange\r\nСекцияДокумент=Платежное поручение\r\nСекцияДокумент=Платежное поручение\r\n",
            "строка 3"},
        {"1CClientBankExchange\r\nКонецДокумента\r\nКонецФайла\r\n", "строка 2"},
        {"1CClientBankExchange\r\nСекцияДокумент=\r\nКонецДокумента\r\nКонецФайла\r\n", "строка 2"},
        {"1CClientBankExchange\r\nКонецФайла\r\nНомер=1\r\n", "строка 3"},
    };
    for (const Case &c : cases) {
        try {
            // Each text is converted to Windows-1251 first, so the line counted is the same line
            // as written.
            ExchangeText::read(cp1251(c.text));
            ADD_FAILURE() << "read: " << c.text;
        } catch (const ExchangeError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << e.message().toStdString();
        }
    }
}

} // namespace
