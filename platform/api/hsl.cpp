/*
 * Converts between RGB colours and HSL in two forms: fractions (hue in degrees, other values 0..1)
 * and the colour dialog's 0..240 integers. HlsFromRgb reduces a COLORREF to fractions, finds
 * lightness, saturation and HueDegrees, then rounds each to the 240 scale. RgbFromHls goes back by
 * scaling to fractions, getting the low and high levels from HslLevelsOf, and reading each channel
 * off HueRamp at a shifted hue.
 */
#include "platform/api/hsl.h"

#include <algorithm>
#include <cmath>

namespace platform {

// --- fractions ---------------------------------------------------------------------

double HueDegrees(double red, double green, double blue)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    double hue = 0;
    // Callers must pass channels that are not all equal, so delta is positive. Example: (1, 0.5,
    // 0) gives 0.5 * 60 = 30 degrees.
    if (red == max)
        hue = (green - blue) / delta;
    else if (green == max)
        hue = (blue - red) / delta + 2;
    else
        hue = (red - green) / delta + 4;
    hue *= 60;
    // Negative only when red is max and blue exceeds green: (1, 0, 0.5) gives -30, then 330.
    if (hue < 0)
        hue += 360;
    return hue;
}

HslLevels HslLevelsOf(double saturation, double lightness)
{
    const double high =
        lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    return {2 * lightness - high, high};
}

double HueRamp(double hue, HslLevels levels)
{
    // fmod keeps the sign, so -120 stays -120 here and becomes 240.
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
        hue += 360;
    const auto [low, high] = levels;
    if (hue < 60)
        return low + (high - low) * hue / 60;
    if (hue < 180)
        return high;
    if (hue < 240)
        return low + (high - low) * (240 - hue) / 60;
    return low;
}

// --- the colour dialog's values ----------------------------------------------------

namespace {

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

int Channel(double fraction)
{
    return std::clamp(Round(fraction * 255), 0, 255);
}

} // namespace

HlsColour HlsFromRgb(COLORREF colour)
{
    const double r = GetRValue(colour) / 255.0;
    const double g = GetGValue(colour) / 255.0;
    const double b = GetBValue(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    const int luminance = Round(lightness * kHlsMax);
    if (max == min)
        return {kHlsGreyHue, 0, luminance};
    const double delta = max - min;
    const double saturation = lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    // Rounding can reach 240 (359.9 degrees gives 239.93), which wraps to 0.
    const int hue = Round(HueDegrees(r, g, b) * kHlsHueSteps / 360) % kHlsHueSteps;
    return {hue, Round(saturation * kHlsMax), luminance};
}

COLORREF RgbFromHls(HlsColour hls)
{
    // Wraps negative hues: -1 becomes 239.
    const int hue = ((hls.hue % kHlsHueSteps) + kHlsHueSteps) % kHlsHueSteps;
    return RgbFromHls(hue, std::clamp(hls.saturation, 0, kHlsMax), std::clamp(hls.luminance, 0, kHlsMax));
}

COLORREF RgbFromHls(double hue, double saturation, double luminance)
{
    const double degrees = hue * 360 / kHlsHueSteps;
    const HslLevels levels = HslLevelsOf(saturation / kHlsMax, luminance / kHlsMax);
    // Hue 0 puts red on the plateau (120), green at low (0), blue at low (240).
    return Rgb(Channel(HueRamp(degrees + 120, levels)), Channel(HueRamp(degrees, levels)),
               Channel(HueRamp(degrees - 120, levels)));
}

} // namespace platform
