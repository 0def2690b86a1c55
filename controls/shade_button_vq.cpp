/*
 * Paints a button's background as an 8-bit palette picture: a 256-entry ramp running from the
 * shadow colour through the face to the highlight colour, filled with an index pattern chosen by
 * the shade kind. SetShade builds the normal picture and can blend its palette toward a colour. It
 * then gives a second picture the same pixels and moves that picture's palette toward the
 * highlight colour for the hover state. OnDrawBackground picks between the two and offsets the
 * hover picture by one pixel while pressed. The grain comes from the process-wide random
 * generator, so each SetShade call gives different noise.
 */
#include "controls/shade_button_vq.h"

#include "platform/api/crt.h"
#include "platform/api/dialog.h"

#include <QPainter>
#include <algorithm>

using platform::COLORREF;

namespace {

// The 256-entry ramp: shadow to face over 0 .. 127, face to highlight over
// 128 .. 255, each channel truncated.
void SetRampPalette(CCeXDib& dib)
{
    using namespace platform;
    // The system colours are read on each call, so the ramp follows the theme in force when
    // SetShade runs.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const auto mix = [](COLORREF a, COLORREF b, int k) {
        // Linear blend in 128ths: k = 0 gives a and k = 128 gives b; for a channel of 0 against
        // 200 at k = 64, the result is 100.
        const auto channel = [k](int ca, int cb) { return (ca * (128 - k) + cb * k) / 128; };
        return Rgb(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                   channel(GetBValue(a), GetBValue(b)));
    };
    // Index 0 is exactly the shadow colour, and 127 is one 128th short of the face.
    for (int k = 0; k < 128; ++k)
        dib.SetPaletteColor(k, mix(shadow, face, k));
    // m runs from 1 to 128, so index 128 is one step past the face and index 255 is exactly the
    // highlight.
    for (int m = 1; m <= 128; ++m)
        dib.SetPaletteColor(127 + m, mix(face, light, m));
}

// Fills an 8-bit picture with the index pattern of one kind.
class ShadePainter
{
public:
    // A negative granularity counts as 0, which turns the noise off.
    ShadePainter(CCeXDib& dib, int granularity)
        : dib_(dib), w_(dib.GetWidth()), h_(dib.GetHeight()), grain_(std::max(granularity, 0))
    {
    }

    void Paint(int kind)
    {
        switch (kind) {
        case CShadeButtonVq::SHS_DIAGSHADE:
            // Each term spans 0 to 119, so the sum stays below 239 before noise; the left column
            // (x = 0) and the top rows, which have a high r because rows count from the bottom,
            // are brightest.
            Each([&](int x, int r) { return 119 * (w_ - x) / w_ + 119 * r / h_ + Noise(); });
            break;
        case CShadeButtonVq::SHS_HSHADE:
            // Row r of h maps to 0 through about 238, plus noise.
            Each([&](int, int r) { return 239 * r / h_ + Noise(); });
            break;
        case CShadeButtonVq::SHS_VSHADE:
            Each([&](int x, int) { return 239 * (w_ - x) / w_ + Noise(); });
            break;
        case CShadeButtonVq::SHS_HBUMP:
            // Bump is cubic around 128: at k = 127 it gives 2048383 / 16384 = 125, then 125 · 120
            // / 128 = 117, so 245; at k = −127 it gives 11. Subtracting grain_ centres the 0 to
            // 2·grain noise on zero.
            Each([&](int, int r) { return Bump(255 * r / h_ - 127, 120) + Noise() - grain_; });
            break;
        case CShadeButtonVq::SHS_VBUMP:
            Each([&](int x, int) { return Bump(255 * (w_ - x) / w_ - 127, 120) + Noise() - grain_; });
            break;
        case CShadeButtonVq::SHS_SOFTBUMP:
            Each([&](int x, int r) {
                const int ky = 255 * r / h_ - 127;
                const int kx = 255 * (w_ - x) / w_ - 127;
                // This sums the two cubic terms of the horizontal and vertical bumps and scales
                // them by 120/128; the clamp to 8 through 247 keeps the corners, where both terms
                // peak together, inside the ramp before noise.
                const int s = ((kx * kx * kx / 16384 + ky * ky * ky / 16384) * 120) / 128;
                return std::clamp(s + 128, 8, 247) + Noise() - grain_;
            });
            break;
        case CShadeButtonVq::SHS_HARDBUMP:
            HardBump();
            break;
        case CShadeButtonVq::SHS_METAL:
            Metal();
            break;
        default:
            // An unknown kind gets a flat index of 120 in the shadow-to-face half of the ramp,
            // plus noise.
            Each([&](int, int) { return 120 + Noise(); });
            break;
        }
    }

private:
    // 0 .. 2 * granularity from the process-wide generator (0 .. 16 for 8).
    int Noise() const
    {
        // With no grain there is no noise, which also keeps the divisor below from being computed
        // from zero.
        if (grain_ == 0)
            return 0;
        // The divisor spreads rand over roughly 0 to 2·grain; the max keeps it at least 1 when the
        // grain is large against the generator's range.
        return crt::rand() / std::max(crt::RAND_MAX_VALUE / (2 * grain_), 1);
    }

    // (k³ / 16384) * factor / 128 + 128, each division truncated.
    static int Bump(int k, int factor) { return ((k * k * k / 16384) * factor) / 128 + 128; }

    // Only the low 8 bits are kept, so results outside 0 to 255 wrap around instead of saturating.
    static std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

    // Sets every pixel, row by row from the bottom, to f(x, r).
    template <typename F> void Each(F f)
    {
        for (int r = 0; r < h_; ++r) {
            std::uint8_t* row = dib_.GetRow(r);
            for (int x = 0; x < w_; ++x)
                row[x] = Byte(f(x, r));
        }
    }

    // Adds f(x, r) to every pixel of row r.
    template <typename F> void AddToRow(int r, F f)
    {
        std::uint8_t* row = dib_.GetRow(r);
        for (int x = 0; x < w_; ++x)
            row[x] = Byte(row[x] + f(x));
    }

    void HardBump()
    {
        Each([&](int, int r) { return Bump(255 * r / h_ - 127, 112) + Noise() - grain_; });
        // The side bands are a sixth of the width wide, at most 16 pixels.
        const int a = std::min(w_ / 6, 16);
        const int quarter = h_ * h_ / 4;
        for (int r = 0; r < h_; ++r) {
            // The rounded bands at both sides; none for a button too narrow (a = 0)
            // or too low to have a curve.
            if (a > 0 && quarter > 0) {
                const int d = r - h_ / 2;
                // e is a parabola in the row's distance d from the middle. Example: w = 60, h = 20
                // gives a = 10 and quarter = 100; the middle row has e = 20, so the left band is x
                // < 10, and the top row has e = 30, so there is no band.
                const int e = a * d * d / quarter + w_ / 2 - a;
                std::uint8_t* row = dib_.GetRow(r);
                for (int x = 0; x < w_; ++x) {
                    const int m = x - w_ / 2;
                    // The left band falls from 247 toward about 119 at x = a; the right band falls
                    // from about 136 at its inner edge to near 8 at the right edge.
                    if (m + e < 0)
                        row[x] = Byte(247 - 128 * x / a);
                    else if (m > e)
                        row[x] = Byte(128 * (w_ - x) / a + 8);
                }
            }
            // Every row, bands included, gets a second round of centred noise on top of what Each
            // added.
            AddToRow(r, [&](int) { return Noise() - grain_; });
        }
    }

    void Metal()
    {
        // The picture starts at index 0, so the strokes land on the darkest index and the final
        // ramp adds the shading over all of it.
        Each([](int, int) { return 0; });
        // Divides rand down to about 0 to size; the inner max guards an empty size and the outer
        // one a size larger than the generator's range.
        const auto scale = [](int size) { return std::max(crt::RAND_MAX_VALUE / std::max(size, 1), 1); };
        // Strokes in rows counted from the top.
        const auto put = [&](int x, int y, int c) {
            if (x >= 0 && x < w_ && y >= 0 && y < h_)
                dib_.GetRow(h_ - 1 - y)[x] = Byte(c);
        };
        // 200 random strokes, each drawn twice: one going down-left from (x0, y0), and a mirrored
        // one going up-right from (w − x0, y0), in rows counted from the top.
        for (int stroke = 0; stroke < 200; ++stroke) {
            const int x0 = crt::rand() / scale(w_);
            const int y0 = crt::rand() / scale(h_);
            const int length = (crt::rand() / scale(std::min(w_, h_))) / 2;
            const int c = crt::rand() / 819;
            for (int i = 0; i < length; ++i) {
                if (x0 - i > 0 && y0 + i < h_)
                    put(x0 - i, y0 + i, c);
                if (x0 + i < w_ && y0 - i > 0)
                    put(w_ - x0 + i, y0 - i, c);
            }
        }
        // Every pixel then gains a diagonal ramp of up to 99 + 99 plus noise, and a stroke's value
        // wraps past 255 where the sum exceeds it.
        for (int r = 0; r < h_; ++r)
            AddToRow(r, [&](int x) { return 99 * r / h_ + 99 * (w_ - x) / w_ + Noise(); });
    }

    CCeXDib& dib_;
    const int w_;
    const int h_;
    const int grain_;
};

} // namespace

// Both pictures take the button's size at the time of this call; drawing does not rescale them.
void CShadeButtonVq::SetShade(int shadeID, int granularity, int highlight, int coloring, COLORREF color)
{
    m_dNormal.Free();
    m_dh.Free();
    // If creating the picture fails, both pictures stay freed and no repaint is requested.
    if (!m_dNormal.Create(width(), height(), 8))
        return;
    SetRampPalette(m_dNormal);
    ShadePainter(m_dNormal, granularity).Paint(shadeID);
    // The colouring percentage is capped at 100; 0 or less leaves the ramp as built.
    if (coloring > 0)
        m_dNormal.BlendPalette(color, std::min(coloring, 100));
    // The hover picture starts from the normal one's pixels, and only its palette then moves
    // toward the highlight colour by the highlight percentage, clamped to 0 through 100.
    m_dh = m_dNormal;
    m_dh.BlendPalette(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT), std::clamp(highlight, 0, 100));
    update();
}

void CShadeButtonVq::OnDrawBackground(QPainter& painter, QRect&)
{
    // Pressed is only shown while hovered; a press dragged off the button shows the normal
    // picture.
    if (!IsHovered())
        m_dNormal.Draw(painter, 0, 0);
    else if (IsPressed())
        m_dh.Draw(painter, 1, 1);
    else
        m_dh.Draw(painter, 0, 0);
}
