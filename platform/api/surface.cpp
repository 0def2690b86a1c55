/*
 * Carries out Surface's pixel operations directly on the 32-bit words of its QImage. Each
 * unstretched blit, fill or PatBlt first clips its rectangle one axis at a time with ClipSpan. It
 * then walks the clipped rows through PixelIndex offsets into Bits(), and merges pixels with
 * Combine or, for keyed copies, with KeyedPixel. Stretched blits go through ForEachStretched
 * instead, which picks a source pixel for each destination pixel with Sample. SurfacePainter is
 * separate: it is a QPainter on the same image that turns antialiasing of shapes, pixmaps and
 * glyphs on or off together.
 */
#include "platform/api/surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t kColourMask = 0x00FFFFFFu;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Destination pixels always carry 0xFF in the top byte. The OR cases keep that byte, and SrcAnd
// keeps it when s has it too. XOR and NOT would clear it, so those two cases put kOpaque back.
std::uint32_t Combine(std::uint32_t d, std::uint32_t s, RasterOp op)
{
    switch (op) {
    case RasterOp::SrcCopy:
        return s;
    case RasterOp::SrcPaint:
        return d | s;
    case RasterOp::SrcAnd:
        return d & s;
    case RasterOp::SrcInvert:
        return (d ^ s) | kOpaque;
    case RasterOp::MergePaint:
        return d | ~s;
    case RasterOp::NotSrcCopy:
        return ~s | kOpaque;
    }
    // Any value outside the listed ops is treated as SrcCopy.
    return s;
}

// One axis of a blit after clipping: destination start and count, source start.
struct Span
{
    int dst = 0;
    int src = 0;
    int count = 0;
};

// Clips a one-to-one span of n pixels to [0, dstSize) and [0, srcSize).
Span ClipSpan(int dst, int src, int n, int dstSize, int srcSize)
{
    // skip moves both starts past negative coordinates together, so they stay paired; the count is
    // then cut at either picture's end. Example: dst -3, src 0, n 10, dstSize 5, srcSize 20 gives
    // skip 3, then {dst 0, src 3, count 5}.
    const int skip = std::max({0, -dst, -src});
    dst += skip;
    src += skip;
    n -= skip;
    n = std::min({n, dstSize - dst, srcSize - src});
    // A span that misses a picture comes out with count 0, never negative.
    return {dst, src, std::max(n, 0)};
}

// Offset of pixel (x, y) in a picture of the given width.
std::ptrdiff_t PixelIndex(int x, int y, int width)
{
    return static_cast<std::ptrdiff_t>(y) * width + x;
}

// Nearest-neighbour source index of destination index i of n for a source span of m.
int Sample(int i, int n, int m)
{
    // The product is taken in 64 bits so large sizes cannot overflow. Example: a 2-pixel
    // destination over a 4-pixel source samples 1 for i 0 (4/4) and 3 for i 1 (12/4).
    return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * m) / (2 * static_cast<std::int64_t>(n)));
}

} // namespace

Surface::Surface(int width, int height)
{
    Create(width, height);
}

void Surface::Create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        m_image = QImage();
        return;
    }
    // A surface of the same size keeps its QImage; only the pixels are reset.
    if (m_image.width() != width || m_image.height() != height)
        m_image = QImage(width, height, QImage::Format_RGB32);
    // Colour 0 is Rgb(0, 0, 0), stored as the pixel 0xFF000000.
    Fill(0);
}

COLORREF Surface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0xFFFFFFFFu;
    return FromPixel(Row(y)[x]);
}

void Surface::SetPixel(int x, int y, COLORREF colour)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    Row(y)[x] = ToPixel(colour);
}

void Surface::Fill(COLORREF colour)
{
    Fill(0, 0, Width(), Height(), colour);
}

void Surface::Fill(int x, int y, int width, int height, COLORREF colour)
{
    const Span cols = ClipSpan(x, 0, width, Width(), Width());
    const Span rows = ClipSpan(y, 0, height, Height(), Height());
    const std::uint32_t pixel = ToPixel(colour);
    // When no column survives, nothing is written; an empty row span also writes nothing, because
    // its loop never runs.
    if (cols.count == 0)
        return;
    std::uint32_t* const base = Bits();
    for (int r = 0; r < rows.count; ++r) {
        std::uint32_t* row = base + PixelIndex(cols.dst, rows.dst + r, Width());
        std::fill(row, row + cols.count, pixel);
    }
}

void Surface::PatBlt(int x, int y, int width, int height, PatOp op)
{
    switch (op) {
    case PatOp::Blackness:
        Fill(x, y, width, height, Rgb(0, 0, 0));
        return;
    case PatOp::Whiteness:
        Fill(x, y, width, height, Rgb(255, 255, 255));
        return;
    case PatOp::DstInvert: {
        const Span cols = ClipSpan(x, 0, width, Width(), Width());
        const Span rows = ClipSpan(y, 0, height, Height(), Height());
        std::uint32_t* const base = Bits();
        for (int r = 0; r < rows.count; ++r) {
            std::uint32_t* row = base + PixelIndex(cols.dst, rows.dst + r, Width());
            for (int c = 0; c < cols.count; ++c)
                row[c] = ~row[c] | kOpaque;
        }
        return;
    }
    }
}

void Surface::BitBlt(int x, int y, int width, int height, const Surface& src, int sx, int sy, RasterOp op)
{
    const Span cols = ClipSpan(x, sx, width, Width(), src.Width());
    const Span rows = ClipSpan(y, sy, height, Height(), src.Height());
    if (cols.count == 0 || rows.count == 0)
        return;
    // Within one surface, walk rows away from the overlap (memmove handles columns).
    if (op == RasterOp::SrcCopy && &src != this && cols.count == Width() && cols.count == src.Width()) {
        // Whole rows of equally wide pictures: one block.
        std::memcpy(Bits() + PixelIndex(0, rows.dst, Width()),
                    src.Bits() + PixelIndex(0, rows.src, src.Width()),
                    static_cast<std::size_t>(rows.count) * static_cast<std::size_t>(cols.count) *
                        sizeof(std::uint32_t));
        return;
    }
    // When copying within one surface to a lower position, rows are done from the last one up.
    // Example: src rows 0-3 to dst rows 2-5 handles row 3 first, so source rows 2 and 3 are read
    // before they are overwritten.
    const bool bottomUp = &src == this && rows.dst > rows.src;
    std::uint32_t* const dBase = Bits();
    const std::uint32_t* const sBase = src.Bits();
    for (int i = 0; i < rows.count; ++i) {
        const int r = bottomUp ? rows.count - 1 - i : i;
        std::uint32_t* d = dBase + PixelIndex(cols.dst, rows.dst + r, Width());
        const std::uint32_t* s = sBase + PixelIndex(cols.src, rows.src + r, src.Width());
        if (op == RasterOp::SrcCopy) {
            std::memmove(d, s, static_cast<std::size_t>(cols.count) * sizeof(std::uint32_t));
        } else if (&src == this && cols.dst > cols.src) {
            // Within the same surface and moving right, columns go right to left for the same
            // reason rows go bottom-up.
            for (int c = cols.count - 1; c >= 0; --c)
                d[c] = Combine(d[c], s[c], op);
        } else {
            for (int c = 0; c < cols.count; ++c)
                d[c] = Combine(d[c], s[c], op);
        }
    }
}

namespace {

// Walks the destination pixels of a stretch that land inside both pictures and
// calls put(destination pixel, source pixel) for each.
template <typename Put>
void ForEachStretched(Surface& dst, int x, int y, int width, int height, const Surface& src, int sx, int sy,
                      int sw, int sh, Put put)
{
    // A stretch from a surface onto itself does nothing at all, unlike BitBlt.
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || &src == &dst)
        return;
    // c0..c1 and r0..r1 are the destination offsets inside dst; source bounds are checked per
    // pixel below.
    const int c0 = std::max(0, -x);
    const int c1 = std::min(width, dst.Width() - x);
    const int r0 = std::max(0, -y);
    const int r1 = std::min(height, dst.Height() - y);
    std::uint32_t* const dBase = dst.Bits();
    const std::uint32_t* const sBase = src.Bits();
    for (int r = r0; r < r1; ++r) {
        // Sample works on the offset within the whole requested rectangle, so clipping at dst's
        // edge does not shift which source pixel each destination pixel takes.
        const int srcRow = sy + Sample(r, height, sh);
        if (srcRow < 0 || srcRow >= src.Height())
            continue;
        const std::uint32_t* s = sBase + PixelIndex(0, srcRow, src.Width());
        std::uint32_t* d = dBase + PixelIndex(0, y + r, dst.Width());
        for (int c = c0; c < c1; ++c) {
            const int srcCol = sx + Sample(c, width, sw);
            if (srcCol >= 0 && srcCol < src.Width())
                put(d[x + c], s[srcCol]);
        }
    }
}

// s where its colour bytes differ from the key, else d: a select, no branch.
std::uint32_t KeyedPixel(std::uint32_t s, std::uint32_t d, std::uint32_t keyPixel)
{
    return (s & kColourMask) != keyPixel ? s : d;
}

// The keyed copy of one row of n pixels, in groups of eight: a group of key
// pixels only (most of a picture of clock hands) is passed over after one
// compare; any other group is written with selects. Both loops over a group
// vectorise (the rows do not overlap).
void KeyedCopyRow(const std::uint32_t* __restrict s, std::uint32_t* __restrict d, int n, std::uint32_t keyPixel)
{
    constexpr int kGroup = 8;
    int c = 0;
    // The OR of the XORs is 0 only when all eight colour values equal the key, and then the group
    // is left untouched.
    for (; c + kGroup <= n; c += kGroup) {
        std::uint32_t differs = 0;
        for (int k = 0; k < kGroup; ++k)
            differs |= (s[c + k] & kColourMask) ^ keyPixel;
        if (differs == 0)
            continue;
        for (int k = 0; k < kGroup; ++k)
            d[c + k] = KeyedPixel(s[c + k], d[c + k], keyPixel);
    }
    // The tail of fewer than eight pixels is done one by one. Example: n 13 gives one group of
    // eight, then five single pixels.
    for (; c < n; ++c)
        d[c] = KeyedPixel(s[c], d[c], keyPixel);
}

} // namespace

void Surface::StretchBlt(int x, int y, int width, int height, const Surface& src, int sx, int sy, int sw,
                         int sh, RasterOp op)
{
    // Equal sizes go through BitBlt, which clips without sampling and accepts src being this
    // surface.
    if (width == sw && height == sh) {
        BitBlt(x, y, width, height, src, sx, sy, op);
        return;
    }
    ForEachStretched(*this, x, y, width, height, src, sx, sy, sw, sh,
                     [op](std::uint32_t& d, std::uint32_t s) { d = Combine(d, s, op); });
}

void Surface::TransparentBlt(int x, int y, int width, int height, const Surface& src, int sx, int sy, int sw,
                             int sh, COLORREF key)
{
    // Stored pixels always have 0xFF on top, so both the key and each source pixel are masked to
    // their colour bytes before the compare.
    const std::uint32_t keyPixel = ToPixel(key) & kColourMask;
    if (width == sw && height == sh) {
        const Span cols = ClipSpan(x, sx, width, Width(), src.Width());
        const Span rows = ClipSpan(y, sy, height, Height(), src.Height());
        // Unlike BitBlt, a keyed copy from the surface onto itself does nothing.
        if (&src == this || cols.count == 0)
            return;
        std::uint32_t* const dBase = Bits();
        const std::uint32_t* const sBase = src.Bits();
        for (int r = 0; r < rows.count; ++r) {
            std::uint32_t* d = dBase + PixelIndex(cols.dst, rows.dst + r, Width());
            const std::uint32_t* s = sBase + PixelIndex(cols.src, rows.src + r, src.Width());
            KeyedCopyRow(s, d, cols.count, keyPixel);
        }
        return;
    }
    ForEachStretched(*this, x, y, width, height, src, sx, sy, sw, sh,
                     [keyPixel](std::uint32_t& d, std::uint32_t s) { d = KeyedPixel(s, d, keyPixel); });
}

SurfacePainter::SurfacePainter(Surface& surface, Quality quality)
    : QPainter(&surface.Image()), m_quality(quality)
{
    const bool smooth = quality == Quality::Antialiased;
    setRenderHint(QPainter::Antialiasing, smooth);
    setRenderHint(QPainter::TextAntialiasing, smooth);
    setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Passes the painter's current font through the hiding setFont, so the first font already
    // follows the quality.
    setFont(font());
}

void SurfacePainter::setFont(const QFont& font)
{
    QFont f(font);
    // The strategy is handled as an int so the NoAntialias bit can be set or cleared without
    // losing the other flags.
    const auto strategy = static_cast<int>(f.styleStrategy());
    if (m_quality == Quality::Aliased)
        f.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy | QFont::NoAntialias));
    else
        f.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy & ~QFont::NoAntialias));
    QPainter::setFont(f);
}

} // namespace platform
