// Platform services without windows: picture outlines, host facts, the
// keyboard group names.
#include "HostInfo.h"
#include "KeyboardService.h"
#include "PictureRegion.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace kv::common;

// The image is 20 by 10 with a blue block covering x 2–15 and y 2–7; the magenta block at x 6–8, y
// 4–5 lies inside it, so (7,5) falls in the hole while (9,5), just right of it, stays in, and the
// bounding rectangle is still the blue block.
TEST(PictureRegion, KeyColourInsideTheDrawingLeavesHoles)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    p.fillRect(2, 2, 14, 6, Qt::blue);
    p.fillRect(6, 4, 3, 2, Qt::magenta); // the key colour inside: a hole
    p.end();
    const QRegion r = RegionFromPicture(img);
    EXPECT_TRUE(r.contains(QPoint(2, 2)));
    EXPECT_TRUE(r.contains(QPoint(15, 7)));
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(16, 2)));
    EXPECT_FALSE(r.contains(QPoint(7, 5)));
    EXPECT_TRUE(r.contains(QPoint(9, 5)));
    EXPECT_EQ(r.boundingRect(), QRect(2, 2, 14, 6));
}

TEST(HostInfo, MemoryTexts)
{
    const QByteArray meminfo("MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:    2048 kB\n");
    // The number after the key comes back as written, in kB; a key absent from the text, as
    // SwapTotal is here, gives -1.
    EXPECT_EQ(HostInfo::meminfoValue(meminfo, "MemTotal"), 16384000);
    EXPECT_EQ(HostInfo::meminfoValue(meminfo, "MemAvailable"), 2048);
    EXPECT_EQ(HostInfo::meminfoValue(meminfo, "SwapTotal"), -1);
    // The kB count is divided by 1024 and printed with the given number of decimals: 16384000 /
    // 1024 = 16000 with none, and 2560 / 1024 = 2.5 with three gives "2.500".
    EXPECT_EQ(HostInfo::megabytes(16384000, 0), QStringLiteral("16000 Mb"));
    EXPECT_EQ(HostInfo::megabytes(2048 + 512, 3), QStringLiteral("2.500 Mb"));
    EXPECT_FALSE(HostInfo::computerName().isEmpty());
    EXPECT_FALSE(HostInfo::userName().isEmpty());
}

TEST(KeyboardService, GroupOfALanguage)
{
    using L = KeyboardService::Layout;
    const QStringList names = {QStringLiteral("English (US)"), QStringLiteral("Russian")};
    EXPECT_EQ(KeyboardService::groupFor(L::Russian, names), 1);
    EXPECT_EQ(KeyboardService::groupFor(L::English, names), 0);
    // English takes the "English (US)" entry at index 2, not the earlier "English (UK)" at index
    // 1.
    EXPECT_EQ(KeyboardService::groupFor(L::English,
                  {QStringLiteral("Russian"), QStringLiteral("English (UK)"), QStringLiteral("English (US)")}),
        2);
    EXPECT_EQ(KeyboardService::groupFor(L::Russian, {QStringLiteral("German")}), -1);
    // With no names the group comes from the rules string: after the model "pc", us is group 0 and
    // ru is group 1, so the swapped string on the next line puts us at group 1.
    EXPECT_EQ(KeyboardService::groupFor(L::Russian, {}, QStringLiteral("pc+us+ru:2+inet(evdev)")), 1);
    EXPECT_EQ(KeyboardService::groupFor(L::English, {}, QStringLiteral("pc+ru+us:2+inet(evdev)")), 1);
    // Off X11 nothing happens.
    EXPECT_FALSE(KeyboardService::available());
    EXPECT_FALSE(KeyboardService::switchTo(L::Russian));
    EXPECT_FALSE(KeyboardService::numLock());
}
