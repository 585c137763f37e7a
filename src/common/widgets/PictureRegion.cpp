/*
 * Turns an image into a window region. The top-left pixel's colour serves as the see-through key.
 */
#include "PictureRegion.h"

#include <QList>
#include <QRect>

namespace kv::common {

QRegion RegionFromPicture(const QImage &picture)
{
    if (picture.isNull())
        return QRegion();
    // In RGB32 each scan line can be read directly as an array of QRgb values.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = image.pixel(0, 0);
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && row[x] == key)
                ++x;
            const int start = x;
            while (x < image.width() && row[x] != key)
                ++x;
            // Example: the row key, A, A, key, B gives runs at x=1 with width 2 and at x=4 with
            // width 1.
            if (x > start)
                runs << QRect(start, y, x - start, 1);
        }
    }
    QRegion region;
    // The runs come row by row, left to right, and never overlap, which is the banded order
    // setRects expects.
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

} // namespace kv::common
