#pragma once
// Bounds-checked reader of the native format's primitive values: every
// length is checked against what is left, so a damaged file ends in a
// RichTextError and never in a huge allocation or a read past the end.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kv::reports {

class NativeInput {
public:
    explicit NativeInput(const QByteArray &data)
        : data_(data)
    {
    }
    uint8_t u8();
    uint32_t u32();
    int32_t i32() { return int32_t(u32()); }
    uint64_t u64();
    double f64();
    QByteArray bytes();
    QString string();
    // A count of items that take at least minItemSize bytes each.
    uint32_t count(uint32_t minItemSize);
    qsizetype remaining() const { return data_.size() - pos_; }
    [[noreturn]] static void damaged();

private:
    void need(qsizetype n);
    const QByteArray data_;
    qsizetype pos_ = 0;
};

} // namespace kv::reports
