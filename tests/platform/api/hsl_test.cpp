// The colour dialog's hue, saturation and luminance (0..239, 0..240, 0..240)
// and the colours they stand for.
#include "platform/api/hsl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace platform {
// How a failing case shows the values.
void PrintTo(const HlsColour& hls, std::ostream* out)
{
    *out << "{" << hls.hue << ", " << hls.saturation << ", " << hls.luminance << "}";
}
} // namespace platform

namespace {

using platform::COLORREF;
using platform::HlsColour;
using platform::HlsFromRgb;
using platform::Rgb;
using platform::RgbFromHls;

std::array<int, 3> Channels(COLORREF colour)
{
    return {platform::GetRValue(colour), platform::GetGValue(colour), platform::GetBValue(colour)};
}

// Worked out from the channel fractions: luminance (max + min) / 2 and
// saturation over (max + min), or over (2 - max - min) above half; the hue
// from the largest channel; each times 240 and rounded (the hue modulo 240).
struct Case
{
    COLORREF colour;
    HlsColour hls;
};
const Case kColours[] = {
    {Rgb(0, 0, 0), {160, 0, 0}}, // every grey: hue 160, saturation 0
    {Rgb(255, 255, 255), {160, 0, 240}},  {Rgb(128, 128, 128), {160, 0, 120}}, // 120.47
    {Rgb(255, 0, 0), {0, 240, 120}},      {Rgb(0, 255, 0), {80, 240, 120}},
    {Rgb(0, 0, 255), {160, 240, 120}},    {Rgb(255, 255, 0), {40, 240, 120}},
    {Rgb(255, 128, 0), {20, 240, 120}},   // 30.1 degrees
    {Rgb(255, 0, 1), {0, 240, 120}},      // 359.8 degrees: 239.8 wraps to 0
    {Rgb(127, 214, 121), {77, 128, 158}}, // S = 93 / 175; hue 2 - 6/93 sixths
    {Rgb(18, 1, 28), {185, 223, 14}},     // S = 27 / 29; hue 4 + 17/27 sixths
};

TEST(HlsTest, ColoursToValuesByHand)
{
    for (const Case& c : kColours)
        EXPECT_EQ(HlsFromRgb(c.colour), c.hls) << std::hex << c.colour;
}

TEST(HlsTest, ValuesToColoursByHand)
{
    const Case cases[] = {
        {Rgb(255, 0, 0), {0, 240, 120}},
        {Rgb(0, 255, 0), {80, 240, 120}},
        {Rgb(0, 0, 255), {160, 240, 120}},
        {Rgb(255, 128, 0), {20, 240, 120}},   // half-way up the green ramp: 127.5
        {Rgb(255, 255, 255), {77, 240, 240}}, // full luminance is white whatever the rest
        {Rgb(0, 0, 0), {200, 240, 0}},
        {Rgb(128, 128, 128), {100, 0, 120}},  // no saturation: a grey, 127.5
        {Rgb(223, 223, 159), {40, 120, 180}}, // levels 0.625 and 0.875
        // The edges: the hue taken modulo 240, the others clamped.
        {Rgb(255, 0, 0), {240, 240, 120}},
        {Rgb(0, 0, 255), {-80, 240, 120}},
        {Rgb(0, 255, 0), {80, 300, 120}},
        {Rgb(0, 0, 0), {80, 240, -5}},
        {Rgb(255, 255, 255), {80, 240, 999}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RgbFromHls(c.hls), c.colour) << testing::PrintToString(c.hls);
}

TEST(HlsTest, FullySaturatedHuesAndTheGreyAxisComeBackExactly)
{
    for (int hue = 0; hue < platform::kHlsHueSteps; ++hue) {
        const HlsColour hls{hue, platform::kHlsMax, platform::kHlsFullLuminance};
        EXPECT_EQ(HlsFromRgb(RgbFromHls(hls)), hls);
    }
    for (int luminance = 0; luminance <= platform::kHlsMax; ++luminance) {
        const COLORREF grey = RgbFromHls({37, 0, luminance});
        const auto [r, g, b] = Channels(grey);
        EXPECT_TRUE(r == g && g == b) << std::hex << grey;
        EXPECT_EQ(HlsFromRgb(grey), (HlsColour{platform::kHlsGreyHue, 0, luminance}));
    }
    // 256 grey levels into 241 luminances: each comes back within one.
    for (int level = 0; level < 256; ++level) {
        const auto [r, g, b] = Channels(RgbFromHls(HlsFromRgb(Rgb(level, level, level))));
        EXPECT_TRUE(r == g && g == b) << level;
        EXPECT_LE(std::abs(r - level), 1) << level;
    }
}

TEST(HlsTest, ColoursComeBackWithinHalfAStepOfEachValue)
{
    // A colour through the values and back moves a channel by at most half a
    // hue step (0.75 degrees: chroma * 0.75 / 60 on a ramp) and a little for
    // the rounded saturation and luminance.
    double worst = 0;
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 3) {
            for (int b = 0; b < 256; b += 7) {
                const COLORREF colour = Rgb(r, g, b);
                const COLORREF back = RgbFromHls(HlsFromRgb(colour));
                const std::array<int, 3> in = Channels(colour);
                const std::array<int, 3> out = Channels(back);
                const double chroma =
                    *std::max_element(in.begin(), in.end()) - *std::min_element(in.begin(), in.end());
                for (int c = 0; c < 3; ++c) {
                    const double excess = std::abs(out[c] - in[c]) - chroma * 0.75 / 60;
                    worst = std::max(worst, excess);
                    ASSERT_LE(excess, 2.0) << std::hex << colour << " came back as " << back;
                }
            }
        }
    }
    EXPECT_GT(worst, 1.0); // the tolerance is not slack
}

} // namespace
