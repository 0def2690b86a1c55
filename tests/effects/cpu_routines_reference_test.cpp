// The CPU pixel routines against their plain forms: each routine and a
// straightforward per-pixel version of it (kept here, one channel at a time,
// in the order the picture is defined) start from the same state and must give
// the same pixels and the same state, frame after frame, on random pictures of
// sizes that reach every edge case of the fast loops.
#include "cpu_layer_fixture.h"
#include "effects/clouds_routine.h"
#include "effects/fire_routine.h"
#include "effects/fur_strokes.h"
#include "effects/pixel_channels.h"
#include "effects/plasma_routine.h"
#include "effects/water_routine.h"
#include "platform/api/crt.h"
#include "platform/api/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Picture size in pixels, width by height.
struct Size
{
    int w, h;
};

// Small sizes reach the wrap-arounds and the edge columns of the fast loops;
// the large ones their vectorised middles and tails.
constexpr Size kSizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}, {7, 9}, {17, 3}, {64, 48}, {131, 67}};

// The clock's pictures at zoom 100 and 300, and an odd size between.
constexpr Size kClockSizes[] = {{130, 130}, {131, 97}, {390, 390}};

// Raw 32-bit draws, so every channel and the unused byte take any value.
std::vector<std::uint32_t> RandomPixels(std::size_t n, std::mt19937& random)
{
    std::vector<std::uint32_t> pixels(n);
    for (std::uint32_t& p : pixels) {
        p = static_cast<std::uint32_t>(random()); // the fourth byte random too
    }
    return pixels;
}

// Pixel count in size_t, so the product cannot overflow int.
std::size_t Count(Size s)
{
    return static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h);
}

// --- fire ---

void PlainFireSeed(CFireRoutine& f)
{
    // The seed row is found through the row-start table and cleared each frame before new runs are
    // laid. rand() is called in the same order as the fast form does: one draw per column for the
    // chance, and one more for each run.
    std::uint8_t* row = f.m_fire.data() + f.m_rowStart[static_cast<std::size_t>(f.m_nSeedRow)];
    std::fill_n(row, f.m_nWidth, std::uint8_t{0});
    for (int i = 0; i < f.m_nWidth; ++i) {
        // rand() % 101 lies in 0..100, so a chance of 30 starts a run in about 30 of 101 columns.
        // The run is 1..m_nMaxRun cells of 254 and stops at the row's end. The loop's ++i skips
        // one more column: a run of 2 at column 3 fills 3 and 4 and leaves 5 cold.
        if (crt::rand() % 101 < f.m_nSeedChance) {
            const int len = crt::rand() % f.m_nMaxRun + 1;
            for (int k = 0; k < len && i < f.m_nWidth; ++k) {
                row[i++] = 254;
            }
        }
    }
}

// Pictures narrower than 2 are not spread. Each cell of row j + 1 becomes the truncated mean of
// seven cells: the cell above it, row j from column i - 2 to i + 2, and itself. The grid is
// treated as flat, so columns near an edge read the ends of the neighbouring rows.
void PlainFireSpread(CFireRoutine& f)
{
    const int w = f.m_nWidth;
    if (w < 2) {
        return;
    }
    std::uint8_t* c0 = f.m_fire.data();
    // The order matters: columns go left to right and rows downward, so c[-w] and c[-1] already
    // hold this frame's values. Any fast form must give the same result as this order. Seven 254s
    // stay 254, and truncation makes anything less decay.
    for (int i = 0; i < w; ++i) {
        for (int j = 2; j <= f.m_nHeight - 2; ++j) {
            std::uint8_t* c = c0 + j * w + i;
            c[w] = static_cast<std::uint8_t>((c[-w] + c[-2] + c[2] + c[-1] + c[1] + c[0] + c[w]) / 7);
        }
    }
}

// A routine that was never created has an empty grid and draws nothing. Fire rows 3 and below land
// on destination rows 0 to height - 4. The first three rows hold the seed and the start of the
// spread and are never shown.
void PlainFireRender(CFireRoutine& f, const std::uint32_t* source, std::uint32_t* destination)
{
    if (f.m_fire.empty()) {
        return;
    }
    PlainFireSeed(f);
    PlainFireSpread(f);
    const int w = f.m_nWidth;
    const int h = f.m_nHeight - 3;
    for (int i = 0; i < h; ++i) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = f.m_palette[f.m_fire[static_cast<std::size_t>((i + 3) * w + x)]];
            std::uint32_t& d = destination[static_cast<std::size_t>(i * w + x)];
            // Each channel moves toward the palette colour by m_nBlend / 256. For a blend of 0 to
            // 256 the sum equals pc * blend + dc * (256 - blend), which is never negative. A blend
            // of 256 gives pc exactly and 0 leaves dc.
            d = pixel::Combine(p, d,
                               [&f](int pc, int dc) { return ((pc - dc) * f.m_nBlend + dc * 256) >> 8; });
        }
    }
    // The lower half of the shown rows fades toward the source. For height 13, h = 10 and c0 = 5,
    // so rows 4 to 9 take 0, 12, 25, 37, 50 and 62 percent of the source. For a height of 3 or
    // less, h is zero or negative and the loop is empty.
    const int c0 = h / 2;
    for (int i = std::max(h - 1 - c0, 0); i < h; ++i) {
        const int pct = (c0 + i - h + 1) * 100 / (h + 3 - c0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = source[static_cast<std::size_t>(i * w + x)];
            std::uint32_t& d = destination[static_cast<std::size_t>(i * w + x)];
            d = pixel::Combine(s, d, [pct](int sc, int dc) { return (dc * (100 - pct) + sc * pct) / 100; });
        }
    }
}

// Blends of 0, 255 and 256 reach both ends of the blend formula. The plain routine is a copy taken
// after setup, so both start from equal grids. Reseeding before each form makes both draw the same
// random numbers, and the grid is compared as well as the pixels, so a drift is caught on the
// frame it starts.
TEST(CpuRoutineReferenceTest, FireMatchesThePlainFormFrameByFrame)
{
    std::mt19937 random(11);
    for (const Size s : kSizes) {
        for (const int blend : {30, 0, 255, 256}) {
            CFireRoutine fast;
            fast.Create(s.w, s.h);
            fast.m_nBlend = blend;
            fast.m_nSeedChance = 30; // hotter than the clock's, for busier pictures
            CFireRoutine plain = fast;
            const std::vector<std::uint32_t> source = RandomPixels(Count(s), random);
            std::vector<std::uint32_t> a = RandomPixels(Count(s), random);
            std::vector<std::uint32_t> b = a;
            for (int frame = 0; frame < 40; ++frame) {
                crt::srand(static_cast<unsigned>(frame + 1));
                fast.Render(source.data(), a.data());
                crt::srand(static_cast<unsigned>(frame + 1));
                PlainFireRender(plain, source.data(), b.data());
                ASSERT_EQ(fast.m_fire, plain.m_fire)
                    << s.w << "x" << s.h << " blend " << blend << " frame " << frame;
                ASSERT_EQ(a, b) << s.w << "x" << s.h << " blend " << blend << " frame " << frame;
            }
        }
    }
}

// --- plasma ---

void PlainPlasmaStep(CPlasmaRoutine& p)
{
    // Four byte-wide phases index the cosine table. The row phases step by 1 and 2 per row, the
    // column phases by 2 and 1 per column, and each wraps at 256 through the uint8 casts. The sum
    // of the four entries is kept modulo 256 as the palette index.
    std::uint8_t r1 = p.m_startPhase[0];
    std::uint8_t r2 = p.m_startPhase[1];
    std::size_t i = 0;
    for (int y = 0; y < p.m_nHeight; ++y) {
        std::uint8_t c1 = p.m_startPhase[3];
        std::uint8_t c2 = p.m_startPhase[2];
        for (int x = 0; x < p.m_nWidth; ++x) {
            p.m_index[i++] = static_cast<std::uint8_t>(p.m_cos[r1] + p.m_cos[r2] + p.m_cos[c2] + p.m_cos[c1]);
            c2 = static_cast<std::uint8_t>(c2 + 1);
            c1 = static_cast<std::uint8_t>(c1 + 2);
        }
        r1 = static_cast<std::uint8_t>(r1 + 1);
        r2 = static_cast<std::uint8_t>(r2 + 2);
    }
    // The start phases move by +1, -2, -1 and +3 each frame, so a phase comes back to its start
    // after 256 frames.
    p.m_startPhase[0] = static_cast<std::uint8_t>(p.m_startPhase[0] + 1);
    p.m_startPhase[1] = static_cast<std::uint8_t>(p.m_startPhase[1] - 2);
    p.m_startPhase[2] = static_cast<std::uint8_t>(p.m_startPhase[2] - 1);
    p.m_startPhase[3] = static_cast<std::uint8_t>(p.m_startPhase[3] + 3);
}

void PlainPlasmaRender(CPlasmaRoutine& p, const std::uint32_t* source, std::uint32_t* destination)
{
    for (std::size_t i = 0; i < p.m_index.size(); ++i) {
        // Two mixes per channel. First the palette colour is blended in by m_nBlend / 256, then
        // the result is mixed with the source by m_nSourceShare percent: a share of 25 turns 200
        // and a source of 100 into (200 * 75 + 100 * 25) / 100 = 175.
        const std::uint32_t blended =
            pixel::Combine(p.m_palette[p.m_index[i]], destination[i],
                           [&p](int pc, int dc) { return (dc * 256 + (pc - dc) * p.m_nBlend) >> 8; });
        destination[i] = pixel::Combine(blended, source[i], [&p](int c, int sc) {
            return (c * (100 - p.m_nSourceShare) + sc * p.m_nSourceShare) / 100;
        });
    }
    // The step comes after drawing, so each frame shows the index built the frame before, or the
    // one Create built.
    PlainPlasmaStep(p);
}

// The mixes reach the ends of both ranges: a blend of 0 or 256, a share of 0 or 100, and the
// values just inside them.
TEST(CpuRoutineReferenceTest, PlasmaMatchesThePlainFormFrameByFrame)
{
    std::mt19937 random(12);
    struct Mix
    {
        int blend, share;
    };
    for (const Size s : kSizes) {
        for (const Mix m : {Mix{30, 25}, Mix{0, 0}, Mix{256, 100}, Mix{255, 99}, Mix{1, 1}, Mix{128, 50}}) {
            CPlasmaRoutine fast;
            fast.Create(s.w, s.h);
            fast.m_nBlend = m.blend;
            fast.m_nSourceShare = m.share;
            CPlasmaRoutine plain = fast;
            const std::vector<std::uint32_t> source = RandomPixels(Count(s), random);
            std::vector<std::uint32_t> a = RandomPixels(Count(s), random);
            std::vector<std::uint32_t> b = a;
            for (int frame = 0; frame < 300; ++frame) { // more than 256: every phase wraps
                fast.Render(source.data(), a.data());
                PlainPlasmaRender(plain, source.data(), b.data());
                ASSERT_EQ(fast.m_index, plain.m_index) << s.w << "x" << s.h << " frame " << frame;
                ASSERT_EQ(a, b) << s.w << "x" << s.h << " blend " << m.blend << " share " << m.share
                                << " frame " << frame;
            }
        }
    }
}

// --- clouds ---

void PlainCloudsRender(CCloudsRoutine& c, std::uint32_t* destination, const std::uint32_t* source)
{
    // Empty sizes stop here, before any modulo by zero.
    const int w = c.m_nWidth;
    const int h = c.m_nHeight;
    if (w <= 0 || h <= 0) {
        return;
    }
    // Gives a remainder that is never negative, so negative drifts wrap to the far side.
    const auto wrap = [](int v, int size) { return ((v % size) + size) % size; };
    for (int m = 0; m < 3; ++m) {
        // The three maps move at the full, half and third drift. Integer division truncates toward
        // zero, so a drift of -7 moves them by -7, -3 and -2, and a drift of 1 moves only the
        // first map.
        c.m_offset[m][0] = wrap(w + c.m_drift[0] / (m + 1) + c.m_offset[m][0], w);
        c.m_offset[m][1] = wrap(h + c.m_drift[1] / (m + 1) + c.m_offset[m][1], h);
    }
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            int sum = 0;
            for (int m = 0; m < 3; ++m) {
                // The offsets already lie in [0, size), so i + offset is below twice the size and
                // a plain % is enough.
                const int y = (i + c.m_offset[m][1]) % h;
                const int x = (j + c.m_offset[m][0]) % w;
                sum += c.m_map[m][static_cast<std::size_t>(y * w + x)];
            }
            // The three maps are averaged to r. Coverage(r) gives a percentage u, and each channel
            // moves toward r by u percent: r = 200, u = 50 and a channel of 100 give 150.
            const int r = sum / 3;
            const int u = CCloudsRoutine::Coverage(r);
            const std::size_t k = static_cast<std::size_t>(i * w + j);
            destination[k] = pixel::Map(source[k], [r, u](int ch) { return (r * u + ch * (100 - u)) / 100; });
        }
    }
}

// The maps are made once from seed 5. For each drift, plain is copied from fast, so offsets and
// the picture carry over from the drift before and both forms start equal. A drift of 300 is
// larger than every size and tests the wrap.
TEST(CpuRoutineReferenceTest, CloudsMatchThePlainFormFrameByFrame)
{
    std::mt19937 random(13);
    for (const Size s : kSizes) {
        CCloudsRoutine fast;
        crt::srand(5);
        fast.m_nWidth = s.w;
        fast.m_nHeight = s.h;
        for (std::vector<int>& map : fast.m_map) {
            fast.GenerateCloudMap(map);
        }
        const std::vector<std::uint32_t> source = RandomPixels(Count(s), random);
        std::vector<std::uint32_t> a = RandomPixels(Count(s), random);
        // Drifts in every direction and faster than one picture per frame.
        for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-7, -5},
                                     std::pair{0, 0}, std::pair{300, -300}}) {
            fast.m_drift[0] = dx;
            fast.m_drift[1] = dy;
            CCloudsRoutine plain = fast;
            std::vector<std::uint32_t> b = a;
            for (int frame = 0; frame < 30; ++frame) {
                fast.Render(a.data(), source.data());
                PlainCloudsRender(plain, b.data(), source.data());
                ASSERT_EQ(a, b) << s.w << "x" << s.h << " drift " << dx << "," << dy << " frame " << frame;
            }
        }
    }
}

// --- water (drizzle) ---

void PlainWaterRender(CWaterRoutine& water, const std::uint32_t* source, std::uint32_t* destination)
{
    // Refraction reads only m_pField1. The sideways slope d and the vertical slope shifted by 3
    // pick the source pixel. With f[i] = 40, f[i + 1] = 0 and f[i + w] = 16, d = 40, yo = 2 and j
    // = i + 2w + 5. The picture's border rows and columns are never written.
    const int w = water.m_nWidth;
    const int h = water.m_nHeight;
    const std::vector<int>& f = water.m_pField1;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int i = y * w + x;
            const int d = f[static_cast<std::size_t>(i)] - f[static_cast<std::size_t>(i + 1)];
            const int yo = (f[static_cast<std::size_t>(i)] - f[static_cast<std::size_t>(i + w)]) >> 3;
            const int j = i + yo * w + (d >> 3);
            // Targets outside the picture, and index 0, leave the destination pixel as it was.
            if (j <= 0 || j >= w * h) {
                continue;
            }
            const std::uint32_t p = source[j];
            // With light on, each channel is darkened by the slope, or brightened when the slope
            // is negative, and kept within 0..255.
            destination[i] =
                water.m_bLight ? pixel::Map(p, [d](int c) { return std::clamp(c - d, 0, 255); }) : p;
        }
    }
    // The page picks which field gets the new heights; the other holds the previous ones. Each new
    // height is the sum of the eight old neighbours over 4, minus the height there, damped by t >>
    // density. A sum of 80 and a height of 4 give t = 16, and at density 4 the new height is 15.
    std::vector<int>& next = water.m_nPage == 0 ? water.m_pField1 : water.m_pField2;
    const std::vector<int>& old = water.m_nPage == 0 ? water.m_pField2 : water.m_pField1;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const auto at = [&old, w](int xx, int yy) { return old[static_cast<std::size_t>(yy * w + xx)]; };
            const int sum = at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1) +
                            at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y);
            int& n = next[static_cast<std::size_t>(y * w + x)];
            const int t = (sum >> 2) - n;
            n = t - (t >> water.m_nDensity);
        }
    }
    // Swapping pages makes this frame's heights the old ones of the next frame.
    water.m_nPage ^= 1;
}

// The plain copy is taken after Create and the light setting, so both hold equal zero fields.
// Every seventh frame both get the same drop on their own current page. Pointer drops draw two
// numbers from random and the others four, and the generator is shared across sizes.
void CompareWater(Size s, int light, std::mt19937& random)
{
    CWaterRoutine fast;
    fast.Create(s.w, s.h);
    fast.m_bLight = light;
    CWaterRoutine plain = fast;
    const std::vector<std::uint32_t> source = RandomPixels(Count(s), random);
    std::vector<std::uint32_t> a = RandomPixels(Count(s), random);
    std::vector<std::uint32_t> b = a;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 7 == 0) {
            // Drops of every strength: small ones as the pointer lets fall, and
            // slopes beyond a whole channel and displacements that reach outside
            // the picture, as the rain's big drops and many drops on one place do.
            const bool pointer = frame % 14 == 0;
            const int x = static_cast<int>(random() % static_cast<unsigned>(s.w));
            const int y = static_cast<int>(random() % static_cast<unsigned>(s.h));
            const int radius =
                pointer ? std::max(s.w / 50, 1) : 1 + static_cast<int>(random() % 9u) * (s.w / 60 + 1);
            // Heights from -1000 to 2999 give slopes far beyond one channel and displacements that
            // leave the picture.
            const int height = pointer ? 30 : static_cast<int>(random() % 4000u) - 1000;
            fast.AddDrop(x, y, radius, height, fast.m_nPage);
            plain.AddDrop(x, y, radius, height, plain.m_nPage);
        }
        fast.Render(source.data(), a.data());
        PlainWaterRender(plain, source.data(), b.data());
        ASSERT_EQ(fast.m_pField1, plain.m_pField1) << s.w << "x" << s.h << " frame " << frame;
        ASSERT_EQ(fast.m_pField2, plain.m_pField2) << s.w << "x" << s.h << " frame " << frame;
        ASSERT_EQ(a, b) << s.w << "x" << s.h << " light " << light << " frame " << frame;
    }
}

// Each light setting runs over the small sizes and the clock's sizes.
TEST(CpuRoutineReferenceTest, WaterMatchesThePlainFormFrameByFrame)
{
    std::mt19937 random(14);
    for (const int light : {1, 0}) {
        for (const Size s : kSizes) {
            CompareWater(s, light, random);
        }
        for (const Size s : kClockSizes) {
            CompareWater(s, light, random);
        }
    }
}

// --- fur strokes ---

void PlainBlendStroke(platform::Surface& target, float x1, float y1, float x2, float y2, float width,
                      std::uint32_t colour, int alpha)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float length = std::hypot(dx, dy);
    // Zero length, a NaN length or non-positive alpha draws nothing.
    if (!(length > 0.0f) || alpha <= 0) {
        return;
    }
    const float ux = dx / length;
    const float uy = dy / length;
    const float cx = (x1 + x2) / 2;
    const float cy = (y1 + y2) / 2;
    // Coverage runs half a pixel beyond the ends and the sides. Each factor is clamped to 0..1, so
    // edges are smoothed over one pixel. At the centre of a width-2 stroke both factors are 1 and
    // the pixel gets the full alpha.
    const float reachAlong = length / 2 + 0.5f;
    const float reachAcross = width / 2 + 0.5f;
    const float extent = reachAlong + reachAcross;
    // The box around the endpoints, widened by the reach across, is clipped to the surface, so
    // strokes partly or wholly outside touch only pixels inside it.
    const int px0 = std::max(static_cast<int>(std::floor(std::min(x1, x2) - reachAcross)), 0);
    const int px1 = std::min(static_cast<int>(std::ceil(std::max(x1, x2) + reachAcross)), target.Width() - 1);
    const int py0 = std::max(static_cast<int>(std::floor(std::min(y1, y2) - reachAcross)), 0);
    const int py1 =
        std::min(static_cast<int>(std::ceil(std::max(y1, y2) + reachAcross)), target.Height() - 1);
    for (int py = py0; py <= py1; ++py) {
        for (int px = px0; px <= px1; ++px) {
            const float rx = static_cast<float>(px) - cx;
            const float ry = static_cast<float>(py) - cy;
            // Pixels farther than the reach along plus across from the centre on either axis are
            // skipped before the projections.
            if (std::abs(rx) > extent || std::abs(ry) > extent) {
                continue;
            }
            const float along = std::clamp(reachAlong - std::abs(rx * ux + ry * uy), 0.0f, 1.0f);
            const float across = std::clamp(reachAcross - std::abs(ry * ux - rx * uy), 0.0f, 1.0f);
            const int a = static_cast<int>(static_cast<float>(alpha) * along * across + 0.5f);
            if (a == 0) {
                continue;
            }
            std::uint32_t& p = target.Row(py)[px];
            // The mix rounds to nearest through + 127, and the fourth byte is always set to 0xFF.
            p = 0xFF000000u | pixel::Combine(colour, p, [a](int c, int dc) {
                    return (c * a + dc * (255 - a) + 127) / 255;
                });
        }
    }
}

// Coordinates from -8 to 56 reach past every edge of the 48 x 40 surface. Alphas of -20 to 255
// include strokes that draw nothing. Both surfaces are compared after every stroke.
TEST(CpuRoutineReferenceTest, FurStrokesMatchThePlainForm)
{
    std::mt19937 random(15);
    std::uniform_real_distribution<float> coordinate(-8.0f, 56.0f);
    platform::Surface fast(48, 40), plain(48, 40);
    for (int y = 0; y < fast.Height(); ++y) {
        for (int x = 0; x < fast.Width(); ++x) {
            fast.Row(y)[x] = plain.Row(y)[x] = static_cast<std::uint32_t>(random());
        }
    }
    for (int k = 0; k < 2000; ++k) {
        const float x1 = coordinate(random), y1 = coordinate(random);
        // Half the strokes short and whole-numbered, as the fur draws them.
        const bool whole = k % 2 == 0;
        const float x2 = whole ? std::round(x1) + static_cast<float>(random() % 41) - 20 : coordinate(random);
        const float y2 = whole ? std::round(y1) + static_cast<float>(random() % 41) - 20 : coordinate(random);
        const float width = whole ? 2.0f : 0.5f + static_cast<float>(random() % 80) / 10.0f;
        const std::uint32_t colour = static_cast<std::uint32_t>(random()) & 0xFFFFFFu;
        const int alpha = static_cast<int>(random() % 276u) - 20; // up to full opacity
        BlendStroke(fast, whole ? std::round(x1) : x1, whole ? std::round(y1) : y1, x2, y2, width, colour,
                    alpha);
        PlainBlendStroke(plain, whole ? std::round(x1) : x1, whole ? std::round(y1) : y1, x2, y2, width,
                         colour, alpha);
        for (int y = 0; y < fast.Height(); ++y) {
            ASSERT_TRUE(std::equal(fast.Row(y), fast.Row(y) + fast.Width(), plain.Row(y)))
                << "stroke " << k << " row " << y;
        }
    }
}

// The fur's strokes drawn one by one with the plain stroke: a random point, the
// colour under it, and a stroke through it turned and lengthened by brightness.
void PlainFurDraw(const CFurStrokes& fur, platform::Surface& output, const std::uint32_t* pixels)
{
    // Maps one rand() draw to a column or row. The factor just below 1 keeps v under size - 1: for
    // size 130 and a draw of 32767, v is about 128.99998 and becomes 128. The clamp keeps a size
    // of 1 at 0.
    const auto coordinate = [](int size) {
        const float v =
            static_cast<float>(crt::rand()) * (static_cast<float>(size) - 1.0f) / 32767.0f * 0.99999988f;
        return std::clamp(static_cast<int>(v), 0, std::max(size - 1, 0));
    };
    for (int k = 0; k < fur.m_nStrokes; ++k) {
        // y is drawn before x, in the fast form's order of draws.
        const int y = coordinate(fur.m_nHeight);
        const int x = coordinate(fur.m_nWidth);
        // The source pixels run bottom-up, so device row y is read from row height - 1 - y.
        const std::uint32_t colour =
            pixels[static_cast<std::size_t>((fur.m_nHeight - 1 - y) * fur.m_nWidth + x)] & 0xFFFFFFu;
        // Brightness t in 0..1 turns the stroke from -m_fPi / 2 to +m_fPi / 2 and sets its half
        // length to whole steps of 0.5 up to 20. Grey 0x808080 gives t of about 0.502, half = 10
        // and dx = 9, dy = 0. Black gives a stroke of zero length, which draws nothing.
        const float t =
            static_cast<float>(pixel::Red(colour) + pixel::Green(colour) + pixel::Blue(colour)) / 765.0f;
        const float angle = -fur.m_fPi / 2 + fur.m_fPi * t;
        const double half = static_cast<int>(t * 40) * 0.5;
        const int dx = static_cast<int>(std::cos(angle) * half);
        const int dy = static_cast<int>(std::sin(angle) * half);
        PlainBlendStroke(output, static_cast<float>(x - dx), static_cast<float>(y - dy),
                         static_cast<float>(x + dx), static_cast<float>(y + dy), 2.0f, colour, 20);
    }
}

// Both surfaces start with the same random pixels. Reseeding with the frame number before each
// form and comparing the next draw checks that both consumed as many random numbers. A pi of 5
// sets directions after SetSize that the sizing did not prepare.
TEST(CpuRoutineReferenceTest, FurMatchesThePlainFormFrameByFrame)
{
    std::mt19937 random(17);
    // Pictures of every brightness (strokes of every length and direction), one
    // grey (the same stroke everywhere) and one black (no stroke at all).
    const auto pictures = [&random](Size s) {
        std::vector<std::uint32_t> grey(Count(s), 0x00808080u), black(Count(s), 0u);
        return std::vector{RandomPixels(Count(s), random), grey, black};
    };
    // The clock's turn of half a circle, and a wider one set after sizing: strokes
    // of directions the sizing did not prepare.
    for (const auto& [s, pi] : {std::pair{Size{64, 48}, 3.14159f}, std::pair{kClockSizes[0], 3.14159f},
                                std::pair{kClockSizes[1], 3.14159f}, std::pair{kClockSizes[2], 3.14159f},
                                std::pair{kClockSizes[1], 5.0f}}) {
        for (const std::vector<std::uint32_t>& picture : pictures(s)) {
            CFurStrokes fur;
            fur.SetSize(s.w, s.h);
            fur.m_fPi = pi;
            platform::Surface fast(s.w, s.h), plain(s.w, s.h);
            for (int y = 0; y < s.h; ++y) {
                for (int x = 0; x < s.w; ++x) {
                    fast.Row(y)[x] = plain.Row(y)[x] = static_cast<std::uint32_t>(random());
                }
            }
            for (unsigned frame = 0; frame < 4; ++frame) {
                crt::srand(frame);
                fur.Draw(fast, picture.data());
                const int next = crt::rand(); // the fast form draws as many numbers
                crt::srand(frame);
                PlainFurDraw(fur, plain, picture.data());
                ASSERT_EQ(next, crt::rand()) << s.w << "x" << s.h << " frame " << frame;
                for (int y = 0; y < s.h; ++y) {
                    ASSERT_TRUE(std::equal(fast.Row(y), fast.Row(y) + s.w, plain.Row(y)))
                        << s.w << "x" << s.h << " frame " << frame << " row " << y;
                }
            }
        }
    }
}

// --- frosted glass: a weighted 5 x 5 neighbourhood, computed directly ---

TEST(CpuRoutineReferenceTest, FrostedGlassIsTheWeightedNeighbourhood)
{
    // Weights are 10 at the centre, 5 on the inner ring of 8 and 3 on the outer ring of 16, 98 in
    // all, divided by 100. An even picture of 255 comes out at 249, so the min never cuts
    // anything. Neighbours outside the picture are dropped and not made up for, so edges come out
    // darker.
    std::mt19937 random(16);
    for (const Size s : kSizes) {
        const std::vector<std::uint32_t> picture = RandomPixels(Count(s), random);
        const auto at = [&](int x, int y) {
            return picture[static_cast<std::size_t>(y * s.w + x)] & 0xFFFFFFu;
        };
        lmd::test::CpuLayer t(s.w, s.h, at);
        // The expected pixels come from the source alone, so the second frame must blur the source
        // again and not the first frame's output.
        t.Run(EFFECT_FROSTED_GLASS, 2);
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                int sum[3] = {};
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= s.w || ny >= s.h) {
                            continue;
                        }
                        const bool inner = std::abs(dx) <= 1 && std::abs(dy) <= 1;
                        const int weight = 3 + (inner ? 2 : 0) + (dx == 0 && dy == 0 ? 5 : 0);
                        const std::uint32_t p = at(nx, ny);
                        sum[0] += weight * pixel::Red(p);
                        sum[1] += weight * pixel::Green(p);
                        sum[2] += weight * pixel::Blue(p);
                    }
                }
                const std::uint32_t expected = pixel::Pack(
                    std::min(sum[0] / 100, 255), std::min(sum[1] / 100, 255), std::min(sum[2] / 100, 255));
                ASSERT_EQ(t.Out(x, y), expected) << s.w << "x" << s.h << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
