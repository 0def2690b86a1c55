/*
 * Draws a text-rain effect over a source picture. CreateGrid measures a monospaced font and
 * renders a glyph mask per character code, so each later step paints cells by copying mask bits
 * into plain pixel surfaces. Each Render advances the flicker letters, the typing reveal and, on
 * every second frame counted across all instances, the falling columns. Compose then rebuilds the
 * text picture from the rain picture and draws on it, and the result is laid over the source.
 * Create must run before Render, which does nothing until the text picture exists, and nothing is
 * typed until StartBlock has picked a block of lines.
 */
#include "effects/jmatrix_routine.h"

#include "platform/api/crt.h"
#include "platform/api/dialog.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;      // rain heads and flicker letters
constexpr std::uint32_t kLightGreen = 0xFF80FF80u; // typed text and cursor
constexpr char16_t kBlockChar = 1;                 // draws a solid cell instead of a glyph
// One mask per code 0 to 255, but only codes 32 and up are rendered, so lower codes paint nothing.
constexpr int kGlyphCount = 256;

// Frames rendered by all instances together; the rain moves on its even counts.
std::uint64_t g_frameCounter = 0;

// Lower-case a to z only.
char16_t RandomLetter()
{
    return static_cast<char16_t>(u'a' + crt::rand() % 26);
}

} // namespace

QFont CMatrixGrid::GridFont(int height)
{
    // A positive height asks for the character cell's height.
    QFont font = platform::WindowsFontFromHeight(QStringLiteral("Courier"), std::max(height, 1), 700);
    font.setStyleHint(QFont::Monospace);
    // Without antialiasing each pixel is fully on or off, which matches the 0/1 masks built from
    // it.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void CMatrixGrid::CreateGrid(const QFont& font, int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
    m_font = font;
    const QFontMetrics metrics(m_font);
    // Advance and height are kept at least 1 because the cell width and height divide the picture
    // size here and the column position in StartBlock.
    m_nAdvance = std::max(metrics.averageCharWidth(), 1);
    m_nCellWidth = m_nAdvance + 2;
    m_nCellHeight = std::max(metrics.height(), 1);
    // One extra column and row cover a partial cell at the right and bottom edges; e.g. width 640
    // with cell width 10 gives 65 columns.
    m_nColumns = m_nWidth / m_nCellWidth + 1;
    m_nRows = m_nHeight / m_nCellHeight + 1;

    m_rainImage.Create(m_nWidth, m_nHeight);
    // The rain picture starts black and is never cleared afterwards; trails stay until another
    // cell overwrites them.
    m_rainImage.Fill(0);

    // Glyph masks, each centred in its cell as the letters are drawn.
    QImage cell(m_nCellWidth, m_nCellHeight, QImage::Format_RGB32);
    const std::size_t cellSize =
        static_cast<std::size_t>(m_nCellWidth) * static_cast<std::size_t>(m_nCellHeight);
    m_glyphs.assign(cellSize * kGlyphCount, 0);
    for (int code = 32; code < kGlyphCount; ++code) {
        cell.fill(Qt::black);
        {
            QPainter painter(&cell);
            painter.setFont(m_font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, m_nCellWidth, m_nCellHeight), Qt::AlignHCenter | Qt::AlignTop,
                             QString(QChar(code)));
        }
        // Each mask sits at code × cell size in one flat array, which is how PutGlyph finds it.
        std::uint8_t* mask = m_glyphs.data() + cellSize * static_cast<std::size_t>(code);
        for (int y = 0; y < m_nCellHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cell.constScanLine(y));
            for (int x = 0; x < m_nCellWidth; ++x) {
                // Any non-black pixel sets the bit; the alpha byte is ignored.
                mask[y * m_nCellWidth + x] = (row[x] & 0xFFFFFFu) != 0;
            }
        }
    }

    m_columns.assign(static_cast<std::size_t>(m_nColumns), RainColumn{});
    m_nActiveColumns = 0;
    // A fifth of the columns become flicker slots, e.g. 65 columns give 13 slots.
    m_nFlickerCells = static_cast<int>(m_nColumns * 0.2);
    m_flicker.assign(static_cast<std::size_t>(m_nFlickerCells), FlickerCell{});
    m_nActiveFlicker = 0;
}

QFont CJMatrixRoutine::RequestedFont(int width)
{
    // For example, width 640 asks for a cell (int)(64 + 1) = 65 pixels high.
    return GridFont(static_cast<int>(width * 0.1 + 1));
}

void CJMatrixRoutine::Create(const platform::Surface& /*source*/, int width, int height)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    CreateGrid(RequestedFont(w), w, h);
    m_textImage.Create(w, h);
}

void CJMatrixRoutine::StartBlock()
{
    const int count = static_cast<int>(m_lines.size());
    if (count == 0) {
        return;
    }
    int i = m_nLastLine + 2;
    m_nFirstLine = i;
    if (i >= count) {
        m_nFirstLine = i = 0;
    }
    m_nLastLine = m_nCurrentLine = i;
    // The block runs to the line before a control line (first character code 1)
    // or to the end of the lines.
    for (;;) {
        const QString& line = m_lines[i];
        // When the block's first line is itself a control line, the last line ends up one before
        // the first and the block is empty.
        if (!line.isEmpty() && line[0].unicode() == kBlockChar) {
            m_nLastLine = i - 1;
            break;
        }
        if (i == count - 1) {
            break;
        }
        m_nLastLine = ++i;
    }
    // Centre the block.
    m_linePos.resize(static_cast<std::size_t>(count));
    int longest = 0;
    for (int k = m_nFirstLine; k <= m_nLastLine; ++k) {
        const int length = static_cast<int>(m_lines[k].size());
        longest = std::max(longest, length);
        Cell& pos = m_linePos[static_cast<std::size_t>(k)];
        // Horizontal centring in whole cells; e.g. width 640, advance 8, cell width 10 and a
        // 20-character line give (640 − 160) / 2 / 10 = 24.
        pos.column = (m_nWidth - length * m_nAdvance) / 2 / std::max(m_nCellWidth, 1);
        // The block's line count is last − first + 1, so the first row is (rows − count − 1) / 2;
        // e.g. 49 rows and 5 lines put the block on rows 21 to 25.
        pos.row = (m_nFirstLine + m_nRows - m_nLastLine - 2) / 2 + (k - m_nFirstLine);
    }
    m_typed.clear();
    m_typed.reserve(longest);
    m_settle.clear();
    m_settle.reserve(static_cast<std::size_t>(longest));
}

char16_t CJMatrixRoutine::RandomChar() const
{
    // Codes 32 to m_nMaxChar; with 255 that is 32 to 255, the range the glyph masks cover.
    // m_nMaxChar must be above 31.
    return static_cast<char16_t>(crt::rand() % (m_nMaxChar - 31) + 32);
}

void CMatrixGrid::FlickerStep()
{
    // While slots are free, a new flicker starts on about one frame in 101. At most
    // m_nFlickerCells + 1 random slots are tried, so a frame can light none. With no slots the
    // first test fails before the modulo runs.
    if (m_nActiveFlicker < m_nFlickerCells && crt::rand() % 101 == 0) {
        for (int tries = 0; tries <= m_nFlickerCells; ++tries) {
            FlickerCell& cell = m_flicker[static_cast<std::size_t>(crt::rand() % m_nFlickerCells)];
            if (cell.active) {
                continue;
            }
            cell.active = true;
            // It lives for 300 to 800 frames.
            cell.life = crt::rand() % 501 + 300;
            // The position may fall one cell beyond the grid; drawing is clipped there.
            cell.column = crt::rand() % (m_nColumns + 1);
            cell.row = crt::rand() % (m_nRows + 1);
            ++m_nActiveFlicker;
            break;
        }
    }
    for (FlickerCell& cell : m_flicker) {
        if (!cell.active) {
            continue;
        }
        // A cell whose life has run out is freed on the next frame rather than the one where life
        // reaches 0.
        if (cell.life > 0) {
            cell.character = RandomLetter();
            --cell.life;
        } else {
            cell.active = false;
            --m_nActiveFlicker;
        }
    }
}

void CJMatrixRoutine::TypingStep()
{
    // RandomChar never yields code 1, so a block cursor stays a block, and a cursor with any other
    // code keeps changing every frame.
    if (m_bTyping && m_nCursorChar != kBlockChar) {
        m_nCursorChar = RandomChar();
    }
    // Before StartBlock the current line is −1, so there is nothing to reveal.
    if (m_nCurrentLine < 0 || m_nCurrentLine >= static_cast<int>(m_lines.size())) {
        return;
    }
    const QString& line = m_lines[m_nCurrentLine];
    const int n = static_cast<int>(line.size());
    const int lineColumn = m_linePos[static_cast<std::size_t>(m_nCurrentLine)].column;
    // Reveal: characters reached by the cursor show random characters until they
    // settle on their true value.
    const qsizetype reach = m_bTyping ? m_nCursorColumn - lineColumn : n;
    bool finished =
        RevealLine(line, reach, m_nSettleSteps, m_typed, m_settle, [this] { return RandomChar(); });
    // While typing, a non-empty line counts as unfinished until the cursor has run past the grid's
    // right edge, so the cursor travels to the edge before the next line starts.
    if (m_bTyping && n > 0 && m_nCursorColumn < m_nColumns) {
        finished = false;
    }
    // The last line of the block stays current until the next StartBlock.
    if (!finished || m_nCurrentLine >= m_nLastLine) {
        return;
    }
    ++m_nCurrentLine;
    m_typed.clear();
    m_settle.clear();
    if (m_bTyping) {
        m_nCursorColumn = 0;
        // The cursor restarts at column 0 on the new line's row, not at that line's centred
        // column.
        m_nCursorRow = m_linePos[static_cast<std::size_t>(m_nCurrentLine)].row;
    }
}

void CMatrixGrid::RainStep()
{
    // At most one column starts per step, chosen from at most m_nColumns + 1 random picks.
    if (m_nActiveColumns < m_nColumns) {
        for (int tries = 0; tries <= m_nColumns; ++tries) {
            const int c = crt::rand() % m_nColumns;
            RainColumn& column = m_columns[static_cast<std::size_t>(c)];
            if (column.active) {
                continue;
            }
            column.active = true;
            // Half the columns start somewhere down the picture, half stop early.
            column.head = 0;
            if ((crt::rand() & 1) == 0 && m_nRows > 2) {
                // The head starts on a row from 0 to rows − 3.
                column.head = crt::rand() % (m_nRows - 2);
            }
            column.end = m_nRows;
            if ((crt::rand() & 1) == 0 && m_nRows - column.head - 2 > 0) {
                // The column stops 3 or more rows below its head, at most at the bottom; e.g. 49
                // rows and head 10 give an end from 13 to 49.
                column.end = std::min(column.head + crt::rand() % (m_nRows - column.head - 2) + 3, m_nRows);
            }
            // One column in five carries a space; its head and trail paint black cells and so wipe
            // out older letters.
            column.character = crt::rand() % 5 != 0 ? RandomLetter() : u' ';
            // The head is drawn before it moves, so the next step's trail repaints this row
            // dimmer.
            DrawRainHead(c);
            ++column.head;
            ++m_nActiveColumns;
            break;
        }
    }
    for (int c = 0; c < m_nColumns; ++c) {
        RainColumn& column = m_columns[static_cast<std::size_t>(c)];
        if (!column.active) {
            continue;
        }
        // The trail repaints the previous head cell in dim green before the new head is drawn
        // below it.
        DrawRainTrail(c);
        if (column.head < column.end) {
            DrawRainHead(c);
            ++column.head;
        } else {
            column.active = false;
            --m_nActiveColumns;
        }
    }
}

void CMatrixGrid::DrawRainHead(int c)
{
    RainColumn& column = m_columns[static_cast<std::size_t>(c)];
    if (column.character != u' ') {
        // A letter column changes its letter on every step; a space column keeps its space.
        column.character = RandomLetter();
    }
    DrawCellChar(m_rainImage, c, column.head, column.character, kGreen);
}

void CMatrixGrid::DrawRainTrail(int c)
{
    const RainColumn& column = m_columns[static_cast<std::size_t>(c)];
    // The green channel runs from 75 to 150; e.g. 75 gives 0xFF004B00.
    const auto g = static_cast<std::uint32_t>(75 + crt::rand() % 76);
    DrawCellChar(m_rainImage, c, column.head - 1, column.character, kBlack | g << 8);
}

void CMatrixGrid::FillRect(platform::Surface& image, int x0, int y0, int x1, int y1,
                           std::uint32_t colour) const
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // Clipped to the picture; std::max(x1, x0) below keeps an empty span when the rectangle lies
    // left of the picture.
    x1 = std::min(x1, image.Width());
    y1 = std::min(y1, image.Height());
    for (int y = y0; y < y1; ++y) {
        std::fill(image.Row(y) + x0, image.Row(y) + std::max(x1, x0), colour);
    }
}

void CMatrixGrid::PutGlyph(platform::Surface& image, int x, int y, char16_t ch, std::uint32_t colour) const
{
    // Codes above 255 have no mask and draw as '?'.
    if (ch >= kGlyphCount) {
        ch = u'?'; // the masks cover Latin-1, the typing's whole character range
    }
    const int cw = m_nCellWidth;
    const int chh = m_nCellHeight;
    const std::uint8_t* mask = m_glyphs.data() + static_cast<std::size_t>(cw) * chh * ch;
    // The clip is taken in glyph coordinates; e.g. x = −3 skips the glyph's first 3 columns.
    const int gx0 = std::max(0, -x);
    const int gx1 = std::min(cw, image.Width() - x);
    const int gy0 = std::max(0, -y);
    const int gy1 = std::min(chh, image.Height() - y);
    for (int gy = gy0; gy < gy1; ++gy) {
        std::uint32_t* row = image.Row(y + gy) + x;
        const std::uint8_t* bits = mask + gy * cw;
        for (int gx = gx0; gx < gx1; ++gx) {
            // Only mask bits are painted, so the black the caller filled shows between strokes.
            if (bits[gx]) {
                row[gx] = colour;
            }
        }
    }
}

void CMatrixGrid::DrawCellChar(platform::Surface& image, int c, int r, char16_t ch,
                               std::uint32_t colour) const
{
    const int x = c * m_nCellWidth;
    const int y = r * m_nCellHeight;
    // The cell is blackened first, so the letter it held before disappears.
    FillRect(image, x, y, x + m_nCellWidth, y + m_nCellHeight, kBlack);
    PutGlyph(image, x, y, ch, colour);
}

void CMatrixGrid::DrawText(platform::Surface& image, int c, int r, QStringView text,
                           std::uint32_t colour) const
{
    const int n = static_cast<int>(text.size());
    if (n == 0) {
        return;
    }
    const int x = c * m_nCellWidth;
    const int y = r * m_nCellHeight;
    if (n == 1) {
        // Code 1 alone paints a solid cell in the colour; this is how the block cursor is drawn.
        if (text[0].unicode() == kBlockChar) {
            FillRect(image, x, y, x + m_nCellWidth, y + m_nCellHeight, colour);
        } else {
            DrawCellChar(image, c, r, text[0].unicode(), colour);
        }
        return;
    }
    // A string runs at the font's advance from the cell's left edge.
    FillRect(image, x, y, x + n * m_nAdvance, y + m_nCellHeight, kBlack);
    // The masks are centred in cells two pixels wider than the advance, so each glyph is shifted
    // left by (cell width − advance) / 2, which is 1, to sit at advance spacing.
    const int centring = (m_nCellWidth - m_nAdvance) / 2;
    for (int k = 0; k < n; ++k) {
        PutGlyph(image, x + k * m_nAdvance - centring, y, text[k].unicode(), colour);
    }
}

void CJMatrixRoutine::Compose()
{
    for (int y = 0; y < m_nHeight; ++y) {
        // Four bytes per pixel. The text picture starts each frame as a copy of the rain picture,
        // which keeps its own state untouched.
        std::memcpy(m_textImage.Row(y), m_rainImage.Row(y), static_cast<std::size_t>(m_nWidth) * 4);
    }
    for (const FlickerCell& cell : m_flicker) {
        if (cell.active) {
            DrawCellChar(m_textImage, cell.column, cell.row, cell.character, kGreen);
        }
    }
    if (m_nCurrentLine >= 0 && m_nCurrentLine < static_cast<int>(m_lines.size())) {
        // Lines before the current one are complete and drawn in full; the current line shows only
        // its partly settled characters.
        for (int k = m_nFirstLine; k < m_nCurrentLine; ++k) {
            const Cell pos = m_linePos[static_cast<std::size_t>(k)];
            DrawText(m_textImage, pos.column, pos.row, m_lines[k], kLightGreen);
        }
        const Cell pos = m_linePos[static_cast<std::size_t>(m_nCurrentLine)];
        DrawText(m_textImage, pos.column, pos.row, m_typed, kLightGreen);
    }
    if (m_bTyping) {
        // Drawn as one-character text, so code 1 becomes a filled cell.
        const char16_t cursor = static_cast<char16_t>(m_nCursorChar);
        DrawText(m_textImage, m_nCursorColumn, m_nCursorRow, QStringView(&cursor, 1), kLightGreen);
    }
}

void CJMatrixRoutine::Render(platform::Surface& target, const platform::Surface& source)
{
    // Before Create there are no pictures to draw into.
    if (m_textImage.IsNull()) {
        return;
    }
    // The counter is shared by every instance, so with several instances running the rain moves
    // according to the total frame count, not each instance's own.
    ++g_frameCounter;
    FlickerStep();
    TypingStep();
    // The cursor moves after TypingStep, so the reveal uses the previous frame's cursor column.
    ++m_nCursorColumn;
    if (g_frameCounter % 2 == 0) {
        RainStep();
    }
    Compose();
    // The source shows wherever the text picture is black.
    const int w = std::min({m_nWidth, target.Width(), source.Width()});
    const int h = std::min({m_nHeight, target.Height(), source.Height()});
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* text = m_textImage.Row(y);
        const std::uint32_t* src = source.Row(y);
        std::uint32_t* out = target.Row(y);
        for (int x = 0; x < w; ++x) {
            // Black text pixels (RGB zero, alpha ignored) let the source through; every other
            // pixel shows the text picture.
            out[x] = (text[x] & 0xFFFFFFu) != 0 ? text[x] : src[x];
        }
    }
}
