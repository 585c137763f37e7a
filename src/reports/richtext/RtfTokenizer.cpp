/*
 * Splits an RTF byte stream into tokens, one per call: next() moves pos_ over data_ and returns a
 * group brace or a run of text, or hands a backslash to readControl for control words, symbols and
 * \'hh bytes. Text and word tokens are views into data_, not copies, so they are valid only while
 * that buffer lives unchanged. takeBinary pulls raw bytes straight from the current position. Once
 * the data is used up, next returns End on every call.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace kv::reports {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for any non-hex character, which readControl uses to reject a broken \'.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype size = data_.size();
    while (pos_ < size) {
        const char c = data_[pos_];
        if (c == '{') {
            ++pos_;
            t.kind = RtfToken::Kind::GroupStart;
            return t;
        }
        if (c == '}') {
            ++pos_;
            t.kind = RtfToken::Kind::GroupEnd;
            return t;
        }
        if (c == '\\')
            return readControl();
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_; // line breaks in RTF source carry no meaning
            continue;
        }
        // A run of plain text up to the next special character.
        const qsizetype start = pos_;
        // Stops at the same characters next() treats specially, so a run never swallows a brace, a
        // backslash or a line break; "ab\par" yields Text "ab".
        while (pos_ < size) {
            const char d = data_[pos_];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                break;
            ++pos_;
        }
        t.kind = RtfToken::Kind::Text;
        t.word = QByteArray::fromRawData(data_.constData() + start, pos_ - start);
        return t;
    }
    t.kind = RtfToken::Kind::End;
    return t;
}

RtfToken RtfTokenizer::readControl()
{
    RtfToken t;
    const qsizetype size = data_.size();
    ++pos_; // the backslash
    if (pos_ >= size) {
        t.kind = RtfToken::Kind::End;
        return t;
    }
    const char c = data_[pos_];
    if (!isLetter(c)) {
        ++pos_;
        if (c == '\'') {
            // Both digits are bounds-checked. \'e9 gives 14*16+9 = 233; with bad digits pos_ stays
            // after the quote, so those characters come back as text.
            int hi = pos_ < size ? hexValue(data_[pos_]) : -1;
            int lo = pos_ + 1 < size ? hexValue(data_[pos_ + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                pos_ += 2;
                t.kind = RtfToken::Kind::HexByte;
                t.param = hi * 16 + lo;
                return t;
            }
            t.kind = RtfToken::Kind::Symbol; // a broken \'x: ignored by the reader
            t.param = '\'';
            return t;
        }
        if (c == '\r' || c == '\n') {
            t.kind = RtfToken::Kind::Word; // "\<newline>" is a paragraph mark
            t.word = "par";
            return t;
        }
        t.kind = RtfToken::Kind::Symbol;
        t.param = static_cast<unsigned char>(c);
        return t;
    }
    const qsizetype start = pos_;
    // Names stop at 32 letters; any further letters are read as the start of a text run.
    while (pos_ < size && isLetter(data_[pos_]) && pos_ - start < 32)
        ++pos_;
    t.kind = RtfToken::Kind::Word;
    // Views into the stream: no copy for each of a file's million words.
    t.word = QByteArray::fromRawData(data_.constData() + start, pos_ - start);
    bool negative = false;
    // A minus counts only when a digit follows it, so in "\li-x" the '-' stays text.
    if (pos_ < size && data_[pos_] == '-' && pos_ + 1 < size && isDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size && isDigit(data_[pos_])) {
        int64_t value = 0;
        while (pos_ < size && isDigit(data_[pos_])) {
            // Accumulation stops once the value reaches the int32 maximum, and the result is then
            // clamped: \fs99999999999 gives 2147483647. The int64 keeps the last multiplication
            // from overflowing.
            if (value < std::numeric_limits<int32_t>::max())
                value = value * 10 + (data_[pos_] - '0');
            ++pos_;
        }
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        t.hasParam = true;
        t.param = static_cast<int32_t>(negative ? -value : value);
    }
    if (pos_ < size && data_[pos_] == ' ')
        ++pos_; // the delimiting space belongs to the control word
    return t;
}

QByteArray RtfTokenizer::takeBinary(qsizetype n)
{
    if (n < 0)
        n = 0;
    // A negative count reads nothing, and a count past the end takes only what remains; unlike
    // text tokens, mid copies the bytes.
    n = std::min(n, data_.size() - pos_);
    QByteArray out = data_.mid(pos_, n);
    pos_ += n;
    return out;
}

} // namespace kv::reports
