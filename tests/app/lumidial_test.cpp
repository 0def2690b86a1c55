/*
 * Tests the clock's window-free helpers: zoom from screen width, zoom clamping, dial effect by
 * index and effect names by code, each case streaming its input on failure.
 */
#include "app/lumidial.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ClockZoomTest, DerivedFromTheScreenWidthInWholeTens)
{
    struct Case
    {
        int screenWidth;
        int zoom;
    };
    // Widths under 1920 keep 100; above that, the zoom moves in whole tens (2000 gives 120, like
    // 1920), and 9600 already reaches the 600 cap.
    for (const Case& c : {Case{0, 100}, Case{1366, 100}, Case{1919, 100}, Case{1920, 120}, Case{2000, 120},
                          Case{2560, 160}, Case{3840, 240}, Case{9600, 600}, Case{20000, 600}})
        EXPECT_EQ(ZoomForScreenWidth(c.screenWidth), c.zoom) << c.screenWidth;
}

TEST(ClockZoomTest, KeptWithinTwentyAndSixHundred)
{
    // Both bounds are inclusive: 20 and 600 pass unchanged.
    for (const auto& [requested, zoom] : {std::pair{-100, 20}, std::pair{0, 20}, std::pair{19, 20},
                                          std::pair{20, 20}, std::pair{600, 600}, std::pair{601, 600}})
        EXPECT_EQ(ClampZoom(requested), zoom) << requested;
}

TEST(ClockNamesTest, DialEffectAndEffectNames)
{
    EXPECT_EQ(DialEffect(0), EFFECT_DIAL_DEFAULT);
    EXPECT_EQ(DialEffect(1), EFFECT_DIAL_SWISS_RAILWAY);
    EXPECT_EQ(DialEffect(2), EFFECT_DIAL_SEVEN_SEGMENT);
    // Indices outside 0 to 2, on either side, fall back to the default dial.
    EXPECT_EQ(DialEffect(-1), EFFECT_DIAL_DEFAULT);
    EXPECT_EQ(DialEffect(3), EFFECT_DIAL_DEFAULT);

    EXPECT_EQ(GetEffectName(0), QStringLiteral("そのまま"));
    EXPECT_EQ(GetEffectName(29), QStringLiteral("外部シェーダー"));
    // Negative codes and codes past 29 share one fallback name.
    for (int code : {-1, 30, 50, 80, 150})
        EXPECT_EQ(GetEffectName(code), QStringLiteral("検証用")) << code;
}

} // namespace
