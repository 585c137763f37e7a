#pragma once
// The native document format of "*.rvf" files and rich-text memos.
//
// Layout (integers little-endian):
//   0  8 bytes  signature "KVRVF\r\n\x1A": line-end conversion or a text
//               viewer that stops at ^Z shows at once that the file is binary
//   8  u16      format version (1)
//  10  u16      flags (0)
//  12  u32      payload length
//  16  u32      CRC-32 of the payload
//  20  payload: default font, document margin and indent width, optional
//               page setup, the text style list, the pictures (name, PNG),
//               the format table, the list table, then the root frame's
//               items: blocks (formats by index, fragments with their text)
//               and tables (format, size, each cell's span, format, items).
#include <QByteArray>

namespace kv::reports::native {

inline constexpr char kSignature[8] = {'K', 'V', 'R', 'V', 'F', '\r', '\n', '\x1A'};
inline constexpr int kHeaderSize = 20;
inline constexpr int kVersion = 1;

inline bool looksNative(const QByteArray &data)
{
    return data.size() >= 8 && QByteArray::fromRawData(data.constData(), 8) == QByteArray(kSignature, 8);
}

} // namespace kv::reports::native
