#include "controls/matrix_static.h"

#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"

#include <QPainter>
#include <cmath>

using platform::COLORREF;

namespace {

constexpr int kCellsPerRow = 32; // of the strip

// A rectangle times a scale by its edges, rounded, so that cells side by side
// stay side by side, neither overlapping nor apart: the cells of a strip drawn
// at a scale, and of the strip and the control at the desktop's scale.
QRect ScaledEdges(const QRect& rect, double scale)
{
    const auto at = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
    return {QPoint(at(rect.left()), at(rect.top())),
            QPoint(at(rect.right() + 1) - 1, at(rect.bottom() + 1) - 1)};
}

// A strip drawn at another scale resampled to size, cell by cell, so that no
// cell takes in the dots of its neighbours.
QImage ResampledByCell(const QImage& drawn, QSize size, QSize cell)
{
    const double drawnScale = static_cast<double>(drawn.width()) / (kCellsPerRow * cell.width());
    const int rows = qRound(drawn.height() / (cell.height() * drawnScale));
    QImage resampled(size, QImage::Format_RGB32);
    resampled.fill(Qt::black); // beyond the last cell, if the size leaves anything there
    QPainter painter(&resampled);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kCellsPerRow; ++column) {
            const QRect cell96({column * cell.width(), row * cell.height()}, cell);
            const QRect to = ScaledEdges(cell96, platform::UiScale());
            painter.drawImage(to.topLeft(),
                              drawn.copy(ScaledEdges(cell96, drawnScale))
                                  .scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    return resampled;
}

} // namespace

QImage CreateMappedBitmap(const QImage& picture, std::span<const ColorMap> map)
{
    QImage mapped = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < mapped.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(mapped.scanLine(y));
        for (int x = 0; x < mapped.width(); ++x) {
            const COLORREF colour = platform::FromPixel(row[x]);
            for (const ColorMap& entry : map) {
                if (colour == entry.from) {
                    row[x] = platform::ToPixel(entry.to);
                    break;
                }
            }
        }
    }
    return mapped;
}

CMatrixStatic::CMatrixStatic(QWidget* parent) : QFrame(parent)
{
    // The client edge of the templates: a 2-pixel sunken border.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint fills every pixel
}

void CMatrixStatic::SetGlyphBitmap(int bitmapId, int width, int height, int gapX, int gapY)
{
    m_nBitmapId = bitmapId;
    m_nCharWidth = width;
    m_nCharHeight = height;
    m_nGapX = gapX;
    m_nGapY = gapY;
    m_strip = platform::LoadBitmapDrawnForScale(bitmapId);
    m_stripSize = platform::Scaled(platform::LoadBitmap(bitmapId).size());
    m_mapped = QImage();
    update();
}

void CMatrixStatic::SetDotColors(COLORREF lit, COLORREF unlit, COLORREF background)
{
    m_crLit = lit;
    m_crUnlit = unlit;
    m_crBackground = background;
    m_mapped = QImage();
    update();
}

void CMatrixStatic::SetDisplayText(const QString& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    if (m_nCharsPerLine == 0)
        m_nCharsPerLine = static_cast<int>(text.size());
    update();
}

void CMatrixStatic::SetCharsPerLine(int n)
{
    if (m_nCharsPerLine == 0)
        m_nCharsPerLine = n;
    const int edge = 2 * frameWidth();
    resize(platform::Scaled(n * CellWidth()) + edge, contentsRect().height() + edge);
}

void CMatrixStatic::SetLineCount(int n)
{
    if (m_nLines == 0)
        m_nLines = n;
    const int edge = 2 * frameWidth();
    resize(contentsRect().width() + edge, platform::Scaled(n * CellHeight()) + edge);
}

const QImage& CMatrixStatic::MappedStrip()
{
    if (m_mapped.isNull() && !m_strip.isNull()) {
        const ColorMap map[] = {
            {kStripLit, m_crLit},
            {kStripUnlit, m_crUnlit},
            {kStripBackground, m_crBackground},
        };
        m_mapped = CreateMappedBitmap(m_strip, map);
        if (m_mapped.size() != m_stripSize)
            m_mapped = ResampledByCell(m_mapped, m_stripSize, {CellWidth(), CellHeight()});
    }
    return m_mapped;
}

void CMatrixStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event); // the edge
    if (m_strText.isEmpty())
        return;
    QPainter painter(this);
    const QRect client = contentsRect();
    painter.setClipRect(client);
    painter.fillRect(client, platform::ToQColor(m_crBackground));
    const QImage& strip = MappedStrip();
    const int cw = CellWidth();
    const int ch = CellHeight();
    int x = 0;
    int y = 0;
    int count = 0;
    int line = 1;
    for (const QChar c : m_strText) {
        // The low byte of the code unit, signed, as the strip's index.
        const int code = static_cast<signed char>(c.unicode() & 0xFF);
        if (code >= 32 && code < 128) {
            const int index = code - 32;
            const double scale = platform::UiScale();
            painter.drawImage(
                ScaledEdges(QRect(x, y, cw, ch), scale).translated(client.topLeft()), strip,
                ScaledEdges(QRect(index % kCellsPerRow * cw, index / kCellsPerRow * ch, cw, ch), scale));
        } // any other code leaves its cell in the background colour
        x += cw;
        if (++count != m_nCharsPerLine)
            continue;
        if (m_nLines == 1 || (m_nLines > 1 && line == m_nLines))
            break;
        if (m_nLines > 1) {
            count = 0;
            x = 0;
            y += ch;
            ++line;
        }
    }
}
