/*
 * Checks ChooseUiDpi against a table: the base is Xft.dpi, replaced by the user's own font dpi
 * when that parses, 96 when neither is given and never below 96, then multiplied by the scale
 * factor and the first entry of the screen factors, while factors that do not parse, are not
 * positive or are not finite are ignored.
 */
#include "platform/api/ui_scale.h"

#include <gtest/gtest.h>

namespace {

using platform::ChooseUiDpi;
using platform::UiScaleInputs;

TEST(UiDpiTest, XftDpiTimesTheUsersFactorsNeverBelow96)
{
    struct Case
    {
        std::optional<int> xftDpi;
        const char* fontDpi;
        const char* scaleFactor;
        const char* screenFactors;
        int dpi;
    };
    // Traced through the table: 96 * 1.5 * 2 = 288; "HDMI-1=1.25;DP-2=2" uses only 1.25, so 96 *
    // 1.25 = 120; a font dpi of 144 times 1.25 gives 180; and a factor of 1e9 is held to 100, so
    // 96 * 100 = 9600.
    const Case cases[] = {
        {std::nullopt, nullptr, nullptr, nullptr, 96}, // nothing set: 96
        {96, nullptr, nullptr, nullptr, 96},
        {120, nullptr, nullptr, nullptr, 120}, // 125 %
        {144, nullptr, nullptr, nullptr, 144}, // 150 %
        {168, nullptr, nullptr, nullptr, 168}, // 175 %
        {192, nullptr, nullptr, nullptr, 192}, // 200 %
        {72, nullptr, nullptr, nullptr, 96},   // never below 100 %
        {96, nullptr, "1.5", nullptr, 144},
        {144, nullptr, "1.5", nullptr, 216},
        {96, nullptr, nullptr, "2", 192},
        {96, nullptr, nullptr, "HDMI-1=1.25;DP-2=2", 120}, // the first entry, the primary screen's
        {96, nullptr, nullptr, "1.75;1", 168},
        {96, nullptr, "1.5", "2", 288},      // both multiply
        {192, "120", nullptr, nullptr, 120}, // the user's own logical dpi wins over Xft.dpi
        {96, "144", "1.25", nullptr, 180},
        // What Qt ignores is ignored.
        {144, nullptr, "abc", nullptr, 144},
        {144, nullptr, "0", "-2", 144},
        {144, nullptr, "nan", "inf", 144},
        {144, "x", nullptr, "screen=", 144},
        {96, nullptr, "1e9", nullptr, 9600}, // at most 100 times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xftDpi.value_or(0) << " " << (c.fontDpi ? c.fontDpi : "-") << " "
                                        << (c.scaleFactor ? c.scaleFactor : "-") << " "
                                        << (c.screenFactors ? c.screenFactors : "-"));
        EXPECT_EQ(ChooseUiDpi(UiScaleInputs{c.xftDpi, c.fontDpi, c.scaleFactor, c.screenFactors}), c.dpi);
    }
}

} // namespace
