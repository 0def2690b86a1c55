/*
 * Computes the clock face's arithmetic: it converts between COLORREF and packed HSL, rotates hand
 * outlines in integer steps, maps logical units to device pixels, picks hand colours, lays out the
 * digital readout and day number, and builds the external frame ring. RgbToHsl and HslToRgb form a
 * pair. HandColorsFor uses them to relight the frame's pixel, and BuildExtFrame uses them to
 * relight each texel against the ring's shading. No function keeps state; each result comes only
 * from its arguments.
 */
#include "app/clock_drawing.h"

#include "platform/api/crt.h"
#include "platform/api/hsl.h"

#include <algorithm>
#include <cmath>

// --- Packed HSL ---

HslValue RgbToHsl(COLORREF colour)
{
    const double r = platform::GetRValue(colour) / 255.0;
    const double g = platform::GetGValue(colour) / 255.0;
    const double b = platform::GetBValue(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    // Lightness is truncated to 0..255 before the grey test. Pure red gives 0.5 * 255 = 127.5,
    // which becomes 127.
    const int lightness = static_cast<int>((max + min) * 0.5 * 255);
    // Greys have equal channels, so max and min compare exactly equal.
    if (max == min)
        return kGreyHsl;

    const double delta = max - min;
    // The branch tests the truncated byte lightness against 128. For pure red, 127 is not above
    // 128, so saturation is 1 / (1 + 0) = 1, or 255 once packed.
    const double saturation = lightness > 128 ? delta / (2 - max - min) : delta / (max + min);
    const double hue = platform::HueDegrees(r, g, b);
    // Degrees scale to a byte and are truncated: 120 degrees becomes 85.
    return MakeHsl(static_cast<int>(hue * 255 / 360), static_cast<int>(saturation * 255), lightness);
}

int HueToRgb(double h, double m1, double m2)
{
    // The ramp level is scaled to a byte and truncated toward zero.
    return static_cast<int>(platform::HueRamp(h, {m1, m2}) * 255);
}

COLORREF HslToRgb(HslValue hsl)
{
    // The hue byte is mapped back to degrees, so 85 gives 120. A byte of 255 gives exactly 360,
    // which fmod folds to 0.
    double hue = std::fmod(HslHue(hsl) * 360.0 / 255, 360.0);
    if (hue < 0)
        hue += 360;
    const double s = std::clamp(HslSaturation(hsl) / 255.0, 0.0, 1.0);
    const double l = std::clamp(HslLightness(hsl) / 255.0, 0.0, 1.0);
    const auto [m1, m2] = platform::HslLevelsOf(s, l);
    // The red, green and blue channels sample the ramp 120 degrees apart, and each is masked to
    // one byte.
    const int red = HueToRgb(hue + 120, m1, m2) & 0xFF;
    const int green = HueToRgb(hue, m1, m2) & 0xFF;
    const int blue = HueToRgb(hue - 120, m1, m2) & 0xFF;
    // Red goes in the low byte and blue in bits 16-23, the layout that GetRValue and GetBValue
    // read.
    return static_cast<COLORREF>(red + green * 256 + blue * 65536);
}

// --- Hand geometry ---

void RotatePoints(std::span<QPoint> points, double degrees)
{
    // The constant is single precision; the trigonometry is not: with it, 90
    // degrees falls just short of a right angle and (0, 49) truncates to (48, 0).
    const double radians = degrees * 6.28318f / 360;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    for (QPoint& p : points) {
        // Both coordinates are read before p is replaced, so the second formula still uses the old
        // x.
        const double x = p.x();
        const double y = p.y();
        p = QPoint(static_cast<int>(x * c + y * s), static_cast<int>(y * c - x * s));
    }
}

QPoint LogicalSpace::ToDevice(QPoint logical) const
{
    // Each axis is scaled by viewport over window extent, then shifted by the viewport origin.
    return {crt::MulDiv(logical.x(), viewportExt.x(), windowExt.x()) + viewportOrg.x(),
            crt::MulDiv(logical.y(), viewportExt.y(), windowExt.y()) + viewportOrg.y()};
}

QTransform LogicalSpace::Transform() const
{
    // A negative window extent, as in DialSpace, gives a negative scale, which flips that axis.
    return QTransform(static_cast<double>(viewportExt.x()) / windowExt.x(), 0, 0,
                      static_cast<double>(viewportExt.y()) / windowExt.y(), viewportOrg.x(), viewportOrg.y());
}

LogicalSpace DialSpace(int width, int height)
{
    const int half = kFrameSize / 2;
    // For a 200 by 200 clock, logical (65, 0) maps to 65 * 100 / 65 + 100 = 200, the right edge.
    // Logical (0, 65) maps to y = 65 * 100 / -65 + 100 = 0, the top edge.
    return {{half, -half}, {width / 2, height / 2}, {width / 2, height / 2}};
}

LogicalSpace BaseSpace(int width, int height)
{
    // With no viewport origin, logical (0, 0) is the top-left pixel.
    return {{kFrameSize, kFrameSize}, {width, height}, {0, 0}};
}

// --- Hand colours ---

namespace {

// The frame colour with its lightness moved by delta away from the nearer end
// of the scale: up while at most limit, else down.
COLORREF Relit(HslValue hsl, int delta, int limit)
{
    const int lightness = HslLightness(hsl);
    // Lightness 100 becomes 150 with delta 50 and limit 170. Lightness 200 becomes 150 as well.
    // The result stays within 0..255 because only values at or below the limit are raised.
    const int relit = lightness <= limit ? lightness + delta : lightness - delta;
    return HslToRgb(MakeHsl(HslHue(hsl), HslSaturation(hsl), relit));
}

} // namespace

HandColors HandColorsFor(int kind, int clockFace, COLORREF framePixel, const HandColors& custom)
{
    switch (kind) {
    case 0:
        // Dial type 1 has its own fixed set; every other dial type shares the second set.
        return clockFace == 1 ? HandColors{0x000000, 0x000000, 0x120AB4}
                              : HandColors{0xC0C0C0, 0xFFFFFF, 0x5FBA68};
    case 1: {
        const HslValue hsl = RgbToHsl(framePixel);
        // A grey frame pixel arrives as kGreyHsl, so its hands come out at lightness 170 and 150
        // with zero saturation. The second hand keeps the frame pixel unchanged.
        return {Relit(hsl, 50, 170), Relit(hsl, 30, 190), framePixel};
    }
    case 2:
        return custom;
    default:
        return {};
    }
}

// --- Readout and day number ---

DigitalReadout DigitalReadoutFor(int hour, int minute, int second)
{
    const bool handBelow = (hour >= 3 && hour <= 8) || (hour >= 15 && hour <= 20);
    DigitalReadout readout;
    // The hour is space-padded and the minute zero-padded, so 7:05 reads " 7;05".
    readout.time = QStringLiteral("%1;%2").arg(hour, 2).arg(minute, 2, 10, QChar('0'));
    readout.seconds = QStringLiteral("%1").arg(second, 2, 10, QChar('0'));
    readout.timeAt = handBelow ? QPoint(25, 35) : QPoint(25, 72);
    readout.secondsAt = handBelow ? QPoint(53, 18) : QPoint(53, 96);
    return readout;
}

std::optional<QPoint> DayNumberPosition(int clockFace, int day)
{
    // Day 0 and days from 10 up get no shift.
    const int shift = day >= 1 && day <= 9 ? 5 : 0; // one digit sits further right
    switch (clockFace) {
    case 0:
        return QPoint(29 + shift, 7);
    case 1:
        return QPoint(20 + shift, 7);
    case 2:
        return QPoint(-7 + shift, -29);
    default:
        return std::nullopt;
    }
}

// --- External frame ---

namespace {

// Pixel (x, row) of a picture read as a bottom-up buffer: row 0 is the bottom row.
COLORREF BufferPixel(const QImage& picture, int x, int row)
{
    // The row is flipped, so row 0 reads the image's last line.
    return platform::FromPixel(picture.pixel(x, picture.height() - 1 - row));
}

} // namespace

QImage BuildExtFrame(const QImage& shapeTemplate, const QImage& texture, bool gradation)
{
    constexpr COLORREF kBlack = 0x000000;
    constexpr COLORREF kNearBlack = platform::Rgb(0, 1, 0);
    constexpr int kMaxLightness = 220;

    QImage frame(kFrameSize, kFrameSize, QImage::Format_RGB32);
    frame.fill(Qt::black);
    // A template smaller than the frame yields an all-black frame.
    if (shapeTemplate.width() < kFrameSize || shapeTemplate.height() < kFrameSize)
        return frame; // no shape: no ring
    // Only the template's top-left 130 by 130 pixels are used.
    const QImage shape =
        shapeTemplate.convertToFormat(QImage::Format_RGB32).copy(0, 0, kFrameSize, kFrameSize);
    QImage tile = texture.convertToFormat(QImage::Format_RGB32);
    if (tile.isNull()) {
        tile = QImage(1, 1, QImage::Format_RGB32);
        tile.fill(QColor(128, 128, 128));
    }
    const int tw = tile.width();
    const int th = tile.height();

    // The ring's lightness at the left side, mid-height, is the reference.
    const int reference = HslLightness(RgbToHsl(BufferPixel(shape, 8, 65)));
    for (int y = 0; y < kFrameSize; ++y) {
        // Output rows are flipped the same way BufferPixel flips input rows, so y counts from the
        // bottom in both.
        auto* out = reinterpret_cast<QRgb*>(frame.scanLine(kFrameSize - 1 - y));
        for (int x = 0; x < kFrameSize; ++x) {
            const COLORREF t = BufferPixel(shape, x, y);
            // Black template pixels lie outside the ring and keep the frame's black fill.
            if (t == kBlack)
                continue;
            const COLORREF u = BufferPixel(tile, x % tw, y % th);
            COLORREF chosen = u;
            if (gradation) {
                const HslValue texel = RgbToHsl(u);
                // For a template lightness of 150, a texel lightness of 100 and a reference of
                // 120, the result is 150 + 100 - 120 = 130.
                const int lightness =
                    std::clamp(HslLightness(RgbToHsl(t)) + HslLightness(texel) - reference, 0, kMaxLightness);
                chosen = HslToRgb(MakeHsl(HslHue(texel), HslSaturation(texel), lightness));
            }
            if (chosen == kBlack)
                chosen = kNearBlack;
            out[x] = platform::ToPixel(chosen);
        }
    }
    return frame;
}
