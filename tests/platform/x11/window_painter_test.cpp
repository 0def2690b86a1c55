/*
 * Tests two picture helpers of the window painter against tables of named cases. ChangedBands
 * compares two same-sized pictures within a rectangle and returns, per band of rows, the bounding
 * box of the pixels that differ. TranslucentPicture turns an RGB32 picture into the pixels a
 * window with alpha is sent, given a shape region and an opacity. SCOPED_TRACE or a streamed name
 * marks each case in a failure.
 */
#include "platform/x11/window_painter.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// What a window painter sends of a frame: the bands of rows in which the new
// picture differs from the one sent before.
TEST(ChangedBandsTest, EachBandFromItsFirstToLastChangedRowAndColumn)
{
    const QRect all(0, 0, 40, 30);
    const struct
    {
        const char* what;
        std::vector<QPoint> changed;
        QRect rect;
        // Bands are counted from row 0 of the picture, not the rectangle's top: with 8 rows they
        // span rows 0–7, 8–15 and 16–23, so rows 15 and 16 land in different bands even when the
        // rectangle starts at row 9.
        int bandRows;
        // Expected top to bottom, each the box of its changes: (20,9) and (3,14) give x 3..20 and
        // y 9..14, that is QRect(3, 9, 18, 6).
        std::vector<QRect> bands;
    } cases[] = {
        {"nothing changed", {}, all, 8, {}},
        {"one pixel", {{5, 10}}, all, 8, {QRect(5, 10, 1, 1)}},
        {"first and last pixel of a row", {{0, 3}, {39, 3}}, all, 8, {QRect(0, 3, 40, 1)}},
        {"two pixels of one band", {{20, 9}, {3, 14}}, all, 8, {QRect(3, 9, 18, 6)}},
        {"either side of a band's end", {{4, 7}, {4, 8}}, all, 8, {QRect(4, 7, 1, 1), QRect(4, 8, 1, 1)}},
        {"bands counted from the picture's top",
         {{4, 15}, {4, 16}},
         QRect(0, 9, 40, 21),
         8,
         {QRect(4, 15, 1, 1), QRect(4, 16, 1, 1)}},
        {"bands of one row", {{1, 1}, {2, 2}}, all, 1, {QRect(1, 1, 1, 1), QRect(2, 2, 1, 1)}},
        {"the last, short band", {{7, 29}}, all, 8, {QRect(7, 29, 1, 1)}},
        {"changes outside the rectangle", {{2, 2}, {30, 20}}, QRect(10, 10, 10, 5), 8, {}},
        {"clipped to the rectangle", {{12, 12}, {30, 12}}, QRect(10, 10, 10, 5), 8, {QRect(12, 12, 1, 1)}},
        {"a rectangle beyond the picture", {{39, 29}}, QRect(30, 20, 50, 50), 8, {QRect(39, 29, 1, 1)}},
    };
    QImage before(all.size(), QImage::Format_RGB32);
    // The changed colour below differs only by one in blue, the smallest difference a comparison
    // can find.
    before.fill(0x336699);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so no case sees another's changes.
        QImage after = before.copy();
        for (const QPoint& p : c.changed)
            after.setPixel(p, 0x336698);
        EXPECT_EQ(platform::ChangedBands(before, after, c.rect, c.bandRows), c.bands);
    }
}

TEST(ChangedBandsTest, NothingForPicturesItCannotCompare)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(0x336699);
    const std::pair<QImage, QImage> pairs[] = {
        {QImage(), picture},
        {picture, QImage()},
        {QImage(20, 20, QImage::Format_Grayscale8), picture},
    };
    // Uses the default band height; a null picture or a format other than RGB32 on either side
    // yields no bands.
    for (const auto& [before, after] : pairs)
        EXPECT_TRUE(platform::ChangedBands(before, after, QRect(0, 0, 20, 20)).empty());
}

} // namespace

namespace {

// What a window with alpha is sent of a pixel: nothing where the picture is
// see-through or outside the window's shape, the pixel as it stands elsewhere,
// every byte scaled by the window's opacity.
TEST(TranslucentPictureTest, AlphaShapeAndOpacityGoIntoThePixels)
{
    // In the 4x4 picture, (0,0) falls outside this ellipse and (2,2) inside it; an empty region
    // means no shape.
    const QRegion round(0, 0, 4, 4, QRegion::Ellipse);
    const struct
    {
        const char* what;
        QRgb pixel;
        QRegion shown;
        double opacity;
        QPoint at;
        // Expected as stored, alpha included: at opacity 0.5, 0xFF806040 has every byte halved to
        // 0x80403020.
        QRgb sent;
    } cases[] = {
        {"opaque", 0xFF123456, {}, 1.0, {1, 1}, 0xFF123456},
        {"see-through, with the backdrop's colour", 0x00123456, {}, 1.0, {1, 1}, 0},
        {"blended over transparent black", 0x80402010, {}, 1.0, {1, 1}, 0x80402010},
        {"outside the shape", 0xFF123456, round, 1.0, {0, 0}, 0},
        {"inside the shape", 0xFF123456, round, 1.0, {2, 2}, 0xFF123456},
        {"half opacity", 0xFF806040, {}, 0.5, {1, 1}, 0x80403020},
        {"no opacity", 0xFF806040, {}, 0.0, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        QImage picture(4, 4, QImage::Format_RGB32);
        std::fill_n(reinterpret_cast<QRgb*>(picture.bits()), 16, c.pixel); // RGB32's fill would make it opaque
        const QImage sent = platform::TranslucentPicture(picture, c.shown, c.opacity);
        // Reads the stored word rather than calling pixel(), so the bytes compare exactly as they
        // are sent.
        EXPECT_EQ(reinterpret_cast<const QRgb*>(sent.constScanLine(c.at.y()))[c.at.x()], c.sent) << c.what;
    }
}

} // namespace
