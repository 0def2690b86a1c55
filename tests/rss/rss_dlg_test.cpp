// The ticker window's arithmetic: its hit zones, its place beside the clock,
// the shape its skin gives it, and the artwork it is drawn from.
#include "platform/api/resources.h"
#include "rss/contour_bitmap.h"
#include "rss/rss_dlg.h"

#include <gtest/gtest.h>

namespace {

TEST(RssDlgTest, HitZonesInTheirOrder)
{
    struct Case
    {
        QPoint point;
        int zone;
    };
    const Case cases[] = {
        {{5, 5}, HTCLOSE},      {{3, 2}, HTCLOSE},      {{12, 11}, HTCLOSE},     {{13, 5}, HTCLIENT},
        {{20, 5}, HTMINBUTTON}, {{15, 2}, HTMINBUTTON}, {{24, 11}, HTMINBUTTON}, {{25, 5}, HTCLIENT},
        {{100, 8}, HTCAPTION},  {{29, 1}, HTCAPTION},   {{204, 14}, HTCAPTION},  {{205, 8}, HTCLIENT},
        {{10, 40}, HTCAPTION},  {{5, 15}, HTCAPTION},   {{29, 67}, HTCAPTION},   {{30, 40}, HTCLIENT},
        {{100, 50}, HTCLIENT},  {{2, 1}, HTCLIENT},     {{28, 0}, HTCLIENT},     {{29, 15}, HTCAPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ',' << c.point.y());
        EXPECT_EQ(RssHitTest(c.point), c.zone);
    }
}

TEST(RssDlgTest, TickerGoesBelowAClockUpItsMonitorAndAboveOneDownItWithinTheWorkArea)
{
    const QSize ticker(423, 68);
    // A single screen with a panel at its top; the right one of two monitors,
    // lower and of another size, with a panel at its bottom.
    const platform::Monitor single{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}};
    const platform::Monitor right{{1280, 200, 1024, 768}, {1280, 200, 1024, 740}};
    struct Case
    {
        const char* name;
        QRect clock;
        const platform::Monitor& monitor;
        QPoint expected;
    };
    const Case cases[] = {
        {"right below", {100, 50, 200, 200}, single, {100, 250}},
        {"top 511 < 512", {100, 511, 200, 200}, single, {100, 711}},
        {"70 above the top", {100, 512, 200, 200}, single, {100, 442}},
        {"odd height: 1025 / 2 = 512", {-40, 900, 300, 100}, {{0, 0, 1280, 1025}, {0, 0, 1280, 1025}}, {0, 830}},
        {"no clock", {}, single, {0, 24}},
        {"near the right edge: moved in", {1100, 100, 130, 130}, single, {857, 230}},
        {"low on the screen: 70 above", {100, 960, 60, 60}, single, {100, 890}},
        {"large, low half: above it, under the panel", {100, 530, 780, 780}, single, {100, 460}},
        {"large, upper half: moved up into the area", {100, 400, 780, 780}, single, {100, 956}},
        {"second monitor, its upper half", {1400, 500, 130, 130}, right, {1400, 630}},
        {"second monitor, its lower half", {1400, 584, 130, 130}, right, {1400, 514}},
        {"second monitor, near its right edge", {2250, 300, 130, 130}, right, {1881, 430}},
        {"second monitor, near its bottom", {1400, 250, 130, 700}, right, {1400, 872}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickerPosition(c.clock, c.monitor, ticker), c.expected) << c.name;
}

// Every pixel of the transparent colour, and only those, lies outside.
TEST(RssDlgTest, ContourRegionLeavesOutExactlyTheTransparentPixels)
{
    const QRgb key = qRgb(255, 0, 255);
    QImage picture(23, 7, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 || x == 22 ? key : qRgb(x * 10, y * 30, 254));
    picture.setPixel(4, 4, qRgb(254, 0, 255)); // close to the key is not the key
    const QRegion region = CContourBitmap(picture).CreateRegion(key);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), picture.pixel(x, y) != key) << x << ',' << y;
    EXPECT_FALSE(region.contains(QPoint(23, 0)));
    EXPECT_TRUE(CContourBitmap().CreateRegion(key).isEmpty());
}

TEST(RssDlgTest, SkinAndButtonStripArtwork)
{
    const CContourBitmap skin(platform::LoadBitmap(CRssDlg::IDB_SKIN));
    ASSERT_EQ(skin.Size(), QSize(423, 68));
    EXPECT_EQ(skin.CornerColor() & 0xFFFFFFu, 0xFF00FFu);
    const QRegion shape = skin.CreateRegion(skin.CornerColor());
    // The boxes, the title strip, the left column and the ticker's place are inside.
    for (const QPoint inside : {QPoint(5, 5), QPoint(20, 5), QPoint(100, 8), QPoint(10, 40), QPoint(200, 50),
                                QPoint(415, 60), QPoint(40, 25)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << ',' << inside.y();
    // Outside the outline: beside the tab, and the rounded corners.
    for (const QPoint outside :
         {QPoint(0, 0), QPoint(300, 5), QPoint(422, 13), QPoint(0, 67), QPoint(422, 67)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << ',' << outside.y();

    const QImage strip = platform::LoadBitmap(CRssDlg::IDB_NEXT);
    ASSERT_EQ(strip.size(), QSize(54, 18));
    // Three different frames.
    EXPECT_NE(strip.copy(0, 0, 18, 18), strip.copy(18, 0, 18, 18));
    EXPECT_NE(strip.copy(0, 0, 18, 18), strip.copy(36, 0, 18, 18));
}

// A skin resampled with its key as transparency (platform::LoadScaledKeyedBitmap)
// has an outline that fades into transparency; OnKey puts it on the key again.
// Each pixel: at least half opaque keeps its colour, opaque, and is never the
// key (else the shape would get a hole); less than half opaque becomes the key,
// whatever colour the resampling left in it. So the outline the key cuts has no
// fringe of the key or of the transparent black.
TEST(RssDlgTest, OnKeyPutsAResampledOutlineBackOnItsKey)
{
    const QRgb key = qRgb(255, 0, 255);
    struct Case
    {
        const char* name;
        QRgb pixel;    // ARGB, not premultiplied
        QRgb expected; // opaque
    };
    const Case cases[] = {
        {"opaque", qRgba(10, 200, 30, 255), qRgb(10, 200, 30)},
        {"half opaque keeps its colour", qRgba(90, 90, 90, 128), qRgb(90, 90, 90)},
        {"less than half is outside", qRgba(90, 90, 90, 127), key},
        {"transparent black is outside", qRgba(0, 0, 0, 0), key},
        {"faint key is outside", qRgba(255, 0, 255, 40), key},
        {"the key's colour inside is moved off the key", qRgba(255, 0, 255, 255), qRgb(255, 0, 254)},
    };
    QImage row(static_cast<int>(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < row.width(); ++x)
        row.setPixel(x, 0, cases[x].pixel);
    const CContourBitmap skin = CContourBitmap::OnKey(row, key);
    ASSERT_EQ(skin.Size(), row.size());
    const QRegion shape = skin.CreateRegion(key);
    for (int x = 0; x < row.width(); ++x) {
        SCOPED_TRACE(cases[x].name);
        EXPECT_EQ(skin.Picture().pixel(x, 0), cases[x].expected);
        EXPECT_EQ(shape.contains(QPoint(x, 0)), cases[x].expected != key);
    }
}

} // namespace
