#pragma once
// Splits RTF bytes into groups, control words, control symbols, \'hh bytes,
// text runs and \bin data. Never reads past the end: a truncated stream just
// ends, and the reader decides what that means.
#include "RtfToken.h"
#include <QByteArray>

namespace kv::reports {

class RtfTokenizer {
public:
    explicit RtfTokenizer(const QByteArray &data)
        : data_(data)
    {
    }
    RtfToken next();
    // The next n raw bytes (for \binN), fewer when the stream ends first.
    QByteArray takeBinary(qsizetype n);
    qsizetype position() const { return pos_; }

private:
    RtfToken readControl();
    const QByteArray data_;
    qsizetype pos_ = 0;
};

} // namespace kv::reports
