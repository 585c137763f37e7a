#pragma once
// The outline of a window cut to its picture: every pixel whose colour
// differs from the top-left pixel's belongs to the window. Rows are
// scanned left to right into horizontal runs that are joined into one
// region, so the key colour inside the drawing leaves holes there.
#include <QImage>
#include <QRegion>

namespace kv::common {

QRegion RegionFromPicture(const QImage &picture);

} // namespace kv::common
