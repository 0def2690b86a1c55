#pragma once
// CCloudsCtrl: a sky of drifting clouds with a credits text rising across it.
// Three seamless 256 x 256 cloud maps (midpoint displacement on a torus) are
// stretched to the control's size and scrolled at related speeds; their
// average, looked up in a blue-to-white palette, is the sky. The text is
// drawn once, black on white, and laid over each frame so that its strokes
// show white (destination OR NOT source). With steering on, the mouse's last
// move sets the drift.
//
// The owner sets the text (and the steering) and calls PreSubclassWindow once
// the control has its place; a 50 ms timer composes a frame from then on. A
// frame reuses its buffers.
//
// At the desktop's scale (platform/api/ui_scale.h) the sky is drawn pixel for
// pixel at the control's size, the text in its fonts at the scale, and what
// moves moves by its 96-dpi pixels at the scale (drift, steering, the text's
// rise and its start below the control), so the picture and its pace keep
// their 96-dpi proportions.
#include "platform/api/surface.h"
#include "platform/api/timers.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class CCloudsCtrl : public QWidget
{
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerMs = 50;
    static constexpr int kMapSize = 256;
    // In pixels at 96 dpi: the drift per frame, the steering's drift, how far
    // below the control the text starts and how far it rises per frame.
    static constexpr int kDefaultDriftX = 2;
    static constexpr int kDefaultDriftY = 1;
    static constexpr int kSteerSpeed = 2;
    static constexpr int kTextStart = 25;
    static constexpr int kTextRise = 1;

    explicit CCloudsCtrl(QWidget* parent = nullptr);

    // Set-up: layers, text picture, palette, first frame and the timer. An empty
    // client area sets up nothing.
    void PreSubclassWindow();
    // One frame: offsets moved, sky drawn, text laid over, text raised.
    void ComposeFrame();

    // The text's fonts at the desktop's scale: a title line starts with tabs, a
    // heading line with carriage returns, every other line is body text (cell
    // heights 24, 16 and 14 pixels at 96 dpi).
    struct TextFonts
    {
        QFont title, heading, body;
    };
    static TextFonts Fonts();

    // One 256 x 256 map (row-major, M[y][x] at y * 256 + x) from crt::rand.
    static void GenerateMap(std::vector<int>& map, int roughness);
    // The map sampled to a w x h layer; the map's first index follows the column.
    static void SampleMap(const std::vector<int>& map, int w, int h, std::vector<int>& layer);

    QString m_strText;
    int m_bSteering = 0;

    struct Offsets
    {
        int x1, y1, x2, y2, x3, y3;
        bool operator==(const Offsets&) const = default;
    };
    Offsets GetOffsets() const { return {m_x1, m_y1, m_x2, m_y2, m_x3, m_y3}; }
    int DriftX() const { return m_dx; }
    int DriftY() const { return m_dy; }
    int TextPosition() const { return m_nTextPos; }
    const platform::Surface& Frame() const { return m_frame; }
    const std::vector<int>& Layer(int i) const { return m_layers[static_cast<std::size_t>(i)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RenderText();
    void UpdateOffsets();

    platform::Surface m_text; // black text on white, the client's size
    int m_nTextPos = 0;
    platform::Surface m_frame;
    std::array<std::vector<int>, 3> m_layers;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0, m_x3 = 0, m_y3 = 0;
    int m_defaultDx, m_defaultDy;
    int m_dx, m_dy;
    int m_lastX = 0, m_lastY = 0;
    std::array<std::uint32_t, 256> m_palette{}; // grey level to sky pixel
    int m_nRoughness = 8;
    int m_nSteerSpeed;
    int m_nTextRise;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<int> m_map;              // work map of the generator
    platform::TimerSet m_timers;
};
