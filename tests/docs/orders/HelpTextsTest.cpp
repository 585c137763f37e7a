// The help of the order editor speaks the program's words: the VAT phrases
// it tells of are those the editor composes.
#include "VatPhrase.h"

#include <QFile>
#include <gtest/gtest.h>

using kv::docs::VatPhrase;

namespace {

// The help text as read, its line breaks and runs of blanks made single
// blanks.
QString helpText(const char *name)
{
    QFile f(QStringLiteral(KV_DATA_DIR "/HelpSource/") + QString::fromUtf8(name) + QStringLiteral(".md"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).simplified();
}

} // namespace

TEST(HelpTexts, VatPhrasesAreTheOnesTheEditorInserts)
{
    const QStringList noVat = VatPhrase::choices(0, QString());
    const QStringList withVat = VatPhrase::choices(22, QString());
    for (const char *document : {"Заполнение ПП", "MsgNazn"}) {
        SCOPED_TRACE(document);
        const QString text = helpText(document);
        ASSERT_FALSE(text.isEmpty());
        for (int choice = 0; choice < withVat.size(); ++choice) {
            const QString phrase = VatPhrase::compose(12345.67, 22, choice, withVat);
            EXPECT_TRUE(text.contains(phrase)) << phrase.toStdString();
        }
        for (const QString &phrase : noVat)
            EXPECT_TRUE(text.contains(QLatin1Char('"') + phrase + QLatin1Char('"'))) << phrase.toStdString();
        for (const char *foreign : {"в т.ч. НДС", "Без налога (НДС)"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(foreign))) << foreign;
    }
}
