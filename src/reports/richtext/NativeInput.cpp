#include "NativeInput.h"

#include "RichTextError.h"
#include <cstring>

namespace kv::reports {

void NativeInput::damaged()
{
    throw RichTextError(QStringLiteral("Файл документа поврежден: его содержимое не удается прочитать"));
}

void NativeInput::need(qsizetype n)
{
    if (n < 0 || n > remaining())
        damaged();
}

uint8_t NativeInput::u8()
{
    need(1);
    return uint8_t(data_[pos_++]);
}

uint32_t NativeInput::u32()
{
    need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return v;
}

uint64_t NativeInput::u64()
{
    need(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(uint8_t(data_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return v;
}

double NativeInput::f64()
{
    const uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QByteArray NativeInput::bytes()
{
    const uint32_t n = u32();
    need(qsizetype(n));
    QByteArray b = data_.mid(pos_, n);
    pos_ += n;
    return b;
}

QString NativeInput::string()
{
    const uint32_t n = u32();
    need(qsizetype(n) * 2);
    QString s(qsizetype(n), Qt::Uninitialized);
    for (uint32_t i = 0; i < n; ++i)
        s[i] = QChar(char16_t(uint8_t(data_[pos_ + 2 * i]) | (uint8_t(data_[pos_ + 2 * i + 1]) << 8)));
    pos_ += qsizetype(n) * 2;
    return s;
}

uint32_t NativeInput::count(uint32_t minItemSize)
{
    const uint32_t n = u32();
    if (minItemSize > 0 && qsizetype(n) > remaining() / qsizetype(minItemSize))
        damaged();
    return n;
}

} // namespace kv::reports
