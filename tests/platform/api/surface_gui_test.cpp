/*
 * Draws "10:09" in black on white through SurfacePainter and collects the distinct pixel colours.
 * The aliased quality must leave only black and white, while the antialiased one adds more
 * colours. Each picture is also saved through the screens support helper.
 */
#include "platform/api/surface.h"
#include "tests/support/screens.h"

#include <QFont>
#include <gtest/gtest.h>
#include <set>

namespace {

// Colours of the text "10:09" drawn black on white with the given quality.
std::set<QRgb> TextColours(platform::SurfacePainter::Quality quality, const QString& screen)
{
    platform::Surface s(90, 30);
    s.Fill(platform::Rgb(255, 255, 255));
    {
        // The painter lives in its own scope so it finishes before the image is saved and read.
        platform::SurfacePainter p(s, quality);
        QFont font("Liberation Sans");
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(platform::ToQColor(platform::Rgb(0, 0, 0)));
        p.drawText(QPoint(4, 22), "10:09");
    }
    lmd::test::SaveScreen(s.Image(), screen);
    std::set<QRgb> colours;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            colours.insert(s.Image().pixel(x, y));
    return colours;
}

} // namespace

TEST(SurfacePainterTest, TextIsAliasedUnlessAskedOtherwise)
{
    EXPECT_EQ(TextColours(platform::SurfacePainter::Quality::Aliased, "surface_text_aliased"),
              (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_GT(TextColours(platform::SurfacePainter::Quality::Antialiased, "surface_text_smooth").size(), 2u);
}
