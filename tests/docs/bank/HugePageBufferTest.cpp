// The export's held bytes: pieces of any size, one crossing the end of a
// mapped chunk and one larger than a chunk, come back whole and in order.
#include "HugePageBuffer.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(HugePageBufferTest, PiecesAcrossChunkEndsComeBackInOrder)
{
    constexpr size_t kMiB = size_t(1) << 20;
    const size_t sizes[] = {1, 7 * kMiB + 3, 25 * kMiB - 5, 40 * kMiB, 0, 11};
    kv::bank::HugePageBuffer held;
    QByteArray expected;
    char fill = 'a';
    for (const size_t size : sizes) {
        const QByteArray piece(qsizetype(size), fill++);
        held.append(piece.constData(), size);
        expected += piece;
    }
    EXPECT_EQ(held.size(), size_t(expected.size()));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(held.writeTo(out));
    EXPECT_TRUE(out.data() == expected);
}
