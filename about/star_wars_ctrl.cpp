/*
 * Draws a starfield behind a text crawl that shrinks toward the top. The owner adds lines with
 * AddLine and then calls PreSubclassWindow. From then on, each timer tick runs ComposeFrame: it
 * clears the frame, moves and plots every star, renders the lines into the crawl surface, squeezes
 * that onto the frame row by row, and asks for a paint. paintEvent only copies the finished frame.
 * m_nTextPos is the top row of the first line; it shrinks every frame and returns to the bottom
 * once the last line has left.
 */
#include "about/star_wars_ctrl.h"

#include "platform/api/crt.h"
#include "platform/api/dialog.h"
#include "platform/api/ui_scale.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

CStarWarsCtrl::CStarWarsCtrl(QWidget* parent)
    : QWidget(parent), m_font(platform::ScaledFont(
                           platform::WindowsFontFromHeight(QStringLiteral("Tahoma"), kFontHeight, 700))),
      m_timers(this, [this](int) { ComposeFrame(); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Depth wraps at both ends. For example, z of -250 with speed 10 becomes -260, which is past -255,
// so the star restarts at 255.
int CStarWarsCtrl::MoveStar(int z, int speed)
{
    z -= speed;
    if (z > 255)
        return -255;
    if (z < -255)
        return 255;
    return z;
}

int CStarWarsCtrl::StarGrey(int z)
{
    // For example, z of 0 gives 255 and z of 255 gives 0.
    return (255 - z) & 0xFF;
}

int CStarWarsCtrl::LineGrey(int top, int fadeRows)
{
    // The max keeps the divisor at least 1. For example, a top of 100 with 255 fade rows gives
    // grey 100, and any top at or beyond fadeRows gives 255.
    return std::min(top * 255 / std::max(fadeRows, 1), 255);
}

void CStarWarsCtrl::PreSubclassWindow()
{
    // With no size, the frame stays null, so ComposeFrame and paintEvent do nothing and no timer
    // starts.
    if (width() <= 0 || height() <= 0)
        return;
    for (Star& star : m_stars) {
        // x and y fall in -512..512, and z in -256..256.
        star.x = crt::rand() % 1025 - 512;
        star.y = crt::rand() % 1025 - 512;
        star.z = crt::rand() % 513 - 256;
    }
    m_nTextPos = height();
    m_frame.Create(width(), height());
    m_crawl.Create(width(), height());
    // A machine that needs 50 ms for a frame keeps the step; a faster one
    // scrolls less per frame.
    QElapsedTimer clock;
    clock.start();
    ComposeFrame();
    // The first frame's time rescales the step in unsigned arithmetic. For example, a step of 4
    // with 25 ms becomes 2, and with 100 ms it becomes 8.
    m_nScrollSpeed = static_cast<int>(static_cast<unsigned>(clock.elapsed()) *
                                      static_cast<unsigned>(m_nScrollSpeed) / 50u);
    m_timers.SetTimer(kTimerId, kTimerMs);
}

void CStarWarsCtrl::AddLine(const QString& text)
{
    const QFontMetrics metrics(m_font);
    Line line;
    line.cx = metrics.horizontalAdvance(text);
    line.cy = metrics.height();
    // The width is at least 1, so an empty string still gets a mask that can be created.
    line.mask.Create(std::max(line.cx, 1), line.cy);
    {
        platform::SurfacePainter painter(line.mask);
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        // The baseline is placed at the ascent, so the glyphs start at mask row 0. White pixels
        // are the ones DrawCrawl copies.
        painter.drawText(0, metrics.ascent(), text);
    }
    m_lines.push_back(std::move(line));
}

void CStarWarsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_frame.IsNull()) {
        m_frame.Create(width(), height());
        m_crawl.Create(width(), height());
    }
}

void CStarWarsCtrl::ComposeFrame()
{
    if (m_frame.IsNull())
        return;
    m_frame.Fill(0x000000);
    DrawStars();
    DrawCrawl();
    update();
}

void CStarWarsCtrl::DrawStars()
{
    const int w = m_frame.Width();
    const int h = m_frame.Height();
    const int focal = platform::Scaled(kFocal);
    const int dot = platform::Scaled(1); // a pixel of the star at 96 dpi
    const auto plot = [this, dot](int x, int y, platform::COLORREF colour) {
        if (dot == 1)
            m_frame.SetPixel(x, y, colour);
        else
            m_frame.Fill(x, y, dot, dot, colour);
    };
    for (Star& star : m_stars) {
        star.z = MoveStar(star.z, m_nStarSpeed);
        const int d = star.z + 256; // 1..511
        // A smaller d means a nearer star, which lands farther from the centre.
        const int x = star.x * focal / d + w / 2;
        const int y = star.y * focal / d + h / 2;
        const platform::COLORREF grey = platform::Rgb(StarGrey(star.z), StarGrey(star.z), StarGrey(star.z));
        // A 3 x 3 circle: its outline in the star's grey, its centre filled white.
        plot(x + dot, y, grey);
        plot(x, y + dot, grey);
        plot(x + 2 * dot, y + dot, grey);
        plot(x + dot, y + 2 * dot, grey);
        plot(x + dot, y + dot, 0xFFFFFF);
    }
}

void CStarWarsCtrl::DrawCrawl()
{
    const int w = m_crawl.Width();
    const int h = m_crawl.Height();
    m_crawl.PatBlt(0, 0, w, h, platform::PatOp::Blackness);
    const int count = static_cast<int>(m_lines.size());
    const int fadeRows = platform::Scaled(kFadeRows);
    for (int i = 0; i < count; ++i) {
        const Line& line = m_lines[static_cast<std::size_t>(i)];
        const int top = i * line.cy + m_nTextPos;
        // Lines are stored top to bottom, so once the last line's top reaches row 0, every line
        // has passed and the crawl restarts.
        if (top <= 0) {
            if (i == count - 1)
                m_nTextPos = h; // the last line has gone: start again from the bottom
            continue;
        }
        // Lines fade toward the top: grey (y, y, y) in the top 255 rows (at 96
        // dpi), else white.
        const auto level = static_cast<std::uint32_t>(LineGrey(top, fadeRows));
        const std::uint32_t colour = 0xFF000000u | level << 16 | level << 8 | level;
        const int left = w / 2 - line.cx / 2;
        // Rows below the crawl surface are clipped. Columns start at -left when the line is wider
        // than the control.
        for (int y = 0; y < line.cy && top + y < h; ++y) {
            const std::uint32_t* mask = line.mask.Row(y);
            std::uint32_t* out = m_crawl.Row(top + y);
            for (int x = std::max(0, -left); x < line.cx && left + x < w; ++x) {
                if (mask[x] & 0xFFFFFFu)
                    out[left + x] = colour;
            }
        }
    }
    // Each row squeezed to a width proportional to its distance from the top.
    for (int r = 0; r < h; ++r) {
        // Row r becomes d pixels wide, centred. For example, with w 400 and h 200, row 100 is 200
        // wide and starts at x 100. SrcPaint ORs the text onto the stars already in the frame.
        const double d = static_cast<double>(r) / h * w;
        m_frame.StretchBlt(static_cast<int>(w - d) / 2, r, static_cast<int>(d), 1, m_crawl, 0, r, w, 1,
                           platform::RasterOp::SrcPaint);
    }
    // The step is scaled to the desktop's dpi, like the rows it moves.
    m_nTextPos -= platform::Scaled(m_nScrollSpeed);
}

void CStarWarsCtrl::paintEvent(QPaintEvent*)
{
    if (m_frame.IsNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame.Image());
}
