#pragma once
// Hue, saturation and lightness (the HSL double cone) and colours.
//
// The arithmetic in fractions (channels, saturation and lightness 0..1, hue in
// degrees) is shared by every place that converts: the clock's packed HSL
// (app/clock_drawing.h) truncates it to its 0..255 parts, and the colour
// dialog's values below round it to 0..240.
//
// The colour dialog's values, as the system's colour dialog shows them: hue
// 0..239 (240 steps to the turn, 0 red, 80 green, 160 blue), saturation and
// luminance 0..240. Every grey has hue 160 and saturation 0; black is
// luminance 0 and white 240. Channel values are rounded to the nearest both
// ways, so a fully saturated colour keeps its hue through a round trip, and a
// grey its luminance.
#include "platform/api/surface.h"

namespace platform {

// --- fractions ---------------------------------------------------------------------

// The hue of a colour that is not a grey (its channels are not all equal), in
// degrees, 0 <= hue < 360: 0 red, 120 green, 240 blue.
double HueDegrees(double red, double green, double blue);

// The floor and ceiling of the channels for a saturation and lightness
// (0..1): the channel on the hue's plateau is high, the one opposite it low.
struct HslLevels
{
    double low;
    double high;
};
HslLevels HslLevelsOf(double saturation, double lightness);

// One channel for a hue in degrees (any value, taken modulo 360) between the
// levels: rising from low to high over 0..60, high up to 180, falling to low
// over 180..240, low beyond. Red takes hue + 120, green hue, blue hue - 120.
double HueRamp(double hue, HslLevels levels);

// --- the colour dialog's values ----------------------------------------------------

inline constexpr int kHlsHueSteps = 240;      // hue 0 .. 239
inline constexpr int kHlsMax = 240;           // saturation and luminance 0 .. 240
inline constexpr int kHlsGreyHue = 160;       // the hue every grey shows
inline constexpr int kHlsFullLuminance = 120; // a fully saturated colour's luminance

struct HlsColour
{
    int hue = kHlsGreyHue;
    int saturation = 0;
    int luminance = 0;
    bool operator==(const HlsColour&) const = default;
};

// The colour dialog's values of a colour.
HlsColour HlsFromRgb(COLORREF colour);
// The colour of the values: hue taken modulo 240, saturation and luminance
// clamped to 0..240.
COLORREF RgbFromHls(HlsColour hls);
// The same from fractions (hue in 240ths of a turn, saturation and luminance
// 0..240, not rounded first): the colour dialog's field and bar draw with it.
COLORREF RgbFromHls(double hue, double saturation, double luminance);

} // namespace platform
