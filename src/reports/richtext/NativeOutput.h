#pragma once
// Little-endian writer of the native format's primitive values.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kv::reports {

class NativeOutput {
public:
    void u8(uint8_t v) { data_.append(char(v)); }
    void u32(uint32_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void u64(uint64_t v);
    void f64(double v);
    void bytes(const QByteArray &b);
    void string(const QString &s);
    const QByteArray &data() const { return data_; }
    QByteArray &data() { return data_; }

private:
    QByteArray data_;
};

} // namespace kv::reports
