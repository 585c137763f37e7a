/*
 * Builds the benchmark's payment orders from one seeded generator, drawing every random value in a
 * fixed order: the calendar first, then 2000 parties, 4096 purpose texts, the records, and the
 * seek list. Each text goes through pooled, which cuts it to its field width and keeps QString,
 * UTF-8 and code page 866 copies. While records are made, the constructor also counts the filter's
 * answers, so the expected results are ready before any engine runs. Any change to the order or
 * number of draws alters every later record and every expected answer.
 */
#include "Dataset.h"

#include "CodePage.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kv::bench {

namespace {

// SplitMix64: tiny, and its output is fixed by its definition, unlike the
// standard distributions, whose results differ between library versions.
class Random {
public:
    explicit Random(uint64_t seed)
        : state_(seed)
    {
    }
    uint64_t next()
    {
        // Each call advances the state by a fixed step, so the sequence depends only on the seed
        // and the call count.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    uint32_t below(uint32_t n) { return uint32_t((next() >> 32) * n >> 32); }
    // 0 <= result < 1
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    template <size_t N> const char *pick(const char *const (&list)[N]) { return list[below(uint32_t(N))]; }

private:
    uint64_t state_;
};

// "ООО" appears three times out of eight, so it is picked about three times as often as each other
// form.
const char *const kForms[] = {"ООО", "АО", "ПАО", "ЗАО", "ООО", "ООО", "ГУП", "МУП"};

const char *const kCompanyNames[] = {
    "Ромашка",
    "Северный ветер",
    "Техснаб-Урал",
    "Торговый дом \"Волжский\"",
    "Стройматериалы плюс",
    "Вектор",
    "Альфа-Логистик",
    "Энергосбыт Приволжья",
    "Водоканал",
    "Телеком-Связь",
    "Сибирская мебельная фабрика",
    "Агрокомплекс \"Рассвет\"",
    "Хлебозавод № 3",
    "Печатный двор",
    "Медтехника",
    "Автоколонна 1417",
    "Уральские самоцветы",
    "Кондитерская фабрика \"Ёлочка\"",
    "Чистый город",
    "Жилищник района Щукино",
    "Теплосеть",
    "Бухгалтерские системы",
    "Офисмаг",
    "Канцтовары оптом",
    "Спецодежда-Юг",
    "Нефтепродукт",
    "Рыбпромхоз",
    "Гостиница \"Заря\"",
};

const char *const kSurnames[] = {"Иванов", "Петров", "Смирнов", "Кузнецов", "Соколов", "Попов", "Лебедев", "Козлов",
    "Новиков", "Морозов", "Ёлкин", "Щербаков", "Журавлёв", "Фёдоров"};
const char *const kFirstNames[] = {"Сергей", "Андрей", "Алексей", "Дмитрий", "Михаил", "Юрий", "Пётр", "Илья"};
const char *const kPatronymics[]
    = {"Петрович", "Иванович", "Сергеевич", "Николаевич", "Андреевич", "Юрьевич", "Михайлович"};

const char *const kTaxOffices[] = {
    "УФК по г. Москве (ИФНС России № 5 по г. Москве)",
    "УФК по Свердловской области (МИФНС № 25)",
    "УФК по Новосибирской области (ИФНС по Ленинскому р-ну)",
    "УФК по Республике Татарстан (МРИ ФНС № 18)",
    "Социальный фонд России",
};

const char *const kGoods[] = {
    "канцелярские товары",
    "бумагу для офисной техники",
    "картриджи",
    "горюче-смазочные материалы",
    "строительные материалы",
    "спецодежду",
    "продукты питания",
    "мебель",
    "запасные части",
    "программное обеспечение",
    "электротовары",
    "хозяйственные товары",
};

const char *const kServices[] = {
    "услуги связи",
    "охрану объекта",
    "вывоз твёрдых коммунальных отходов",
    "техническое обслуживание",
    "транспортные услуги",
    "ремонт оргтехники",
    "обучение персонала",
    "аудиторские услуги",
    "услуги по уборке помещений",
    "информационные услуги",
};

const char *const kUtilities[]
    = {"электроэнергию", "тепловую энергию", "холодное водоснабжение", "водоотведение", "газоснабжение"};

const char *const kMonths[] = {
    "январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь", "декабрь"};

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QString money(int64_t kopecks)
{
    // Roubles and kopecks joined by a dash, with kopecks padded to two digits: 123456 gives
    // "1234-56".
    return QStringLiteral("%1-%2").arg(kopecks / 100).arg(int(kopecks % 100), 2, 10, QLatin1Char('0'));
}

// Fills the three forms of a text; fails when DOS 866 cannot hold it, since
// then the engines would not store the same characters.
PooledText pooled(QString text, int width)
{
    if (text.size() > width)
        text.truncate(width);
    // Trailing spaces are stripped after the cut, so a cut that ends on a space leaves none in any
    // of the three forms.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    PooledText out;
    out.cp866 = dbf::CodePage::cp866().encode(text);
    // The round trip through 866 must return the same text, because otherwise the engines would
    // store different characters.
    if (dbf::CodePage::cp866().decode(out.cp866) != text)
        throw std::runtime_error("text does not survive code page 866: " + text.toStdString());
    out.utf8 = text.toUtf8();
    out.text = std::move(text);
    return out;
}

QString partyName(Random &rnd)
{
    // One draw in ten gives a tax office, one in ten a sole trader, and eight in ten a company.
    const uint32_t kind = rnd.below(10);
    if (kind == 0)
        return u(rnd.pick(kTaxOffices));
    if (kind == 1)
        return QStringLiteral("ИП %1 %2 %3")
            .arg(u(rnd.pick(kSurnames)), u(rnd.pick(kFirstNames)), u(rnd.pick(kPatronymics)));
    QString name = u(rnd.pick(kCompanyNames));
    // Names that already hold quotes, such as those with a quoted part, are left as they are.
    if (!name.contains(QLatin1Char('"')))
        name = QLatin1Char('"') + name + QLatin1Char('"');
    return u(rnd.pick(kForms)) + QLatin1Char(' ') + name;
}

QString purposeText(Random &rnd)
{
    // kop lies between 10000 and 50009999 kopecks. vat is one sixth of it, which is 20% VAT inside
    // a gross amount: 120000 gives 20000.
    const int64_t kop = int64_t(rnd.below(50000000)) + 10000;
    const int64_t vat = kop / 6;
    const QString doc = QString::number(rnd.below(9000) + 1);
    // 2557 days run from 2020-01-01 through 2026-12-31, the same range as days_.
    const QString date = QDate(2020, 1, 1).addDays(rnd.below(2557)).toString(QStringLiteral("dd.MM.yyyy"));
    const QString month = u(rnd.pick(kMonths));
    const QString year = QString::number(2020 + rnd.below(7));
    switch (rnd.below(8)) {
    case 0:
        return QStringLiteral("Оплата по счёту № %1 от %2 за %3. Сумма %4, в т.ч. НДС (20%) %5")
            .arg(doc, date, u(rnd.pick(kGoods)), money(kop), money(vat));
    case 1:
        return QStringLiteral("Арендная плата за %1 %2 г. по договору № %3/А от %4. НДС не облагается")
            .arg(month, year, doc, date);
    case 2:
        return QStringLiteral("Оплата по договору № %1 от %2 за %3 за %4 %5 г. В т.ч. НДС 20% - %6")
            .arg(doc, date, u(rnd.pick(kUtilities)), month, year, money(vat));
    case 3:
        return QStringLiteral("Налог на доходы физических лиц за %1 %2 г.").arg(month, year);
    case 4:
        return QStringLiteral("Страховые взносы на обязательное пенсионное страхование за %1 %2 г.").arg(month, year);
    case 5:
        return QStringLiteral("Оплата за %1 по счёту № %2 от %3, в т.ч. НДС 20% - %4 руб.")
            .arg(u(rnd.pick(kServices)), doc, date, money(vat));
    case 6:
        return QStringLiteral("Возврат излишне перечисленных средств по письму № %1 от %2. Без НДС").arg(doc, date);
    default:
        return QStringLiteral("Перечисление заработной платы за первую половину месяца (%1 %2 г.) по реестру № %3")
            .arg(month, year, doc);
    }
}

} // namespace

Dataset::Dataset(uint32_t records, uint32_t seeks, uint64_t seed)
{
    Random rnd(seed);

    const QDate firstDay(2020, 1, 1);
    const QDate lastDay(2026, 12, 31);
    // The dtos and year strings are made once per day, so building keys costs no date formatting.
    for (QDate d = firstDay; d <= lastDay; d = d.addDays(1))
        days_.push_back(
            Day {d, d.toString(QStringLiteral("yyyyMMdd")).toStdString(), QString::number(d.year()).toStdString()});

    parties_.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        QString account = QStringLiteral("40702810");
        // Eight fixed digits plus twelve random ones give exactly kAccountWidth characters.
        for (int k = 0; k < 12; ++k)
            account += QChar(u'0' + char16_t(rnd.below(10)));
        parties_.push_back(Party {pooled(partyName(rnd), kNameWidth), pooled(account, kAccountWidth)});
    }
    purposes_.reserve(4096);
    for (int i = 0; i < 4096; ++i)
        purposes_.push_back(pooled(purposeText(rnd), kWhatWidth));

    // Amounts spread evenly on a log scale from 100 to 5,000,000 roubles:
    // many small payments, a few large ones.
    const double logLow = std::log(10000.0);
    const double logHigh = std::log(500000000.0);
    int32_t nextNum[kOrganisations + 1] = {};
    records_.reserve(records);
    for (uint32_t i = 0; i < records; ++i) {
        PaymentRecord r;
        r.orgPlat = int32_t(rnd.below(kOrganisations)) + 1;
        // nextNum is indexed directly by orgPlat (1..kOrganisations), which is why it has one
        // extra slot. Each organisation's numbers run 1, 2, 3 and so on.
        r.num = ++nextNum[r.orgPlat];
        r.day = int32_t(rnd.below(uint32_t(days_.size())));
        // A uniform draw on the log scale, turned back with exp, gives amounts between 10000 and
        // 500000000 kopecks.
        r.sumKopecks = std::llround(std::exp(logLow + (logHigh - logLow) * rnd.unit()));
        r.party = rnd.below(uint32_t(parties_.size()));
        r.purpose = rnd.below(uint32_t(purposes_.size()));
        records_.push_back(r);
        // The expected filter answers come from the same test the header defines, applied to each
        // record as it is made.
        if (passesFilter(r)) {
            ++filterCount_;
            filterNumSum_ += r.num;
        }
    }

    seekPicks_.reserve(seeks);
    // With no records, no picks are drawn and the seek list stays empty.
    for (uint32_t i = 0; records > 0 && i < seeks; ++i)
        seekPicks_.push_back(rnd.below(records));
}

int64_t Dataset::expectedSeekChecksum(size_t n, const std::vector<size_t> &leftOut) const
{
    int64_t sum = 0;
    // Picks past the end of the list are ignored, so an n larger than the list sums all of it.
    for (size_t i = 0; i < n && i < seekPicks_.size(); ++i)
        sum += records_[seekPicks_[i]].sumKopecks;
    // Each position in leftOut is subtracted once per time it appears, and positions at or beyond
    // n are skipped. For example, n = 3 with leftOut {1, 5} sums picks 0 and 2.
    for (size_t i : leftOut)
        if (i < n && i < seekPicks_.size())
            sum -= records_[seekPicks_[i]].sumKopecks;
    return sum;
}

std::string Dataset::key1(const PaymentRecord &r) const
{
    char buf[32];
    // orgPlat 3, year 2024 and num 17 give "    3" "2024" "        17", which is 19 characters.
    std::snprintf(buf, sizeof buf, "%5d%s%10d", r.orgPlat, day(r).year.c_str(), r.num);
    return buf;
}

std::string Dataset::key2(const PaymentRecord &r) const
{
    char buf[32];
    // Five columns for the organisation plus the eight-character YYYYMMDD make 13 characters.
    std::snprintf(buf, sizeof buf, "%5d%s", r.orgPlat, day(r).dtos.c_str());
    return buf;
}

} // namespace kv::bench
