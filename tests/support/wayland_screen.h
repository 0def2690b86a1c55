#pragma once
// The screen of the Wayland test session as its compositor shows it (the X
// root window of XWayland holds nothing of it): a screenshot by grim over the
// session's Wayland socket (WAYLAND_DISPLAY). Null off such a session. And a
// wallpaper that the session shows for a while.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace lmd::test {

QImage WaylandScreen();

// The Wayland test session's background colour, where no window stands
// (scripts/lib/desktops.sh).
constexpr QRgb kSessionBackground = 0x204080;

// A wallpaper of red, green and blue squares of 24 pixels in turn, for a
// desktop point (a picture the size of the desktop, shown 1:1).
constexpr int kSquare = 24;
constexpr QRgb SquaresAt(QPoint at)
{
    constexpr QRgb kColours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    return kColours[(at.x() / kSquare + at.y() / kSquare) % 3];
}

// The centres of the squares that lie wholly in an area.
std::vector<QPoint> SquareCentresIn(const QRect& area);

// The squares as a picture of the session's output (1280 by 1024), shown
// there by sway ("output <output> bg <file> fill"), from a file the session's
// user (scripts/lib/desktops.sh) can read; the session's background again
// when this goes.
class SessionWallpaper
{
public:
    explicit SessionWallpaper(const QString& output);
    ~SessionWallpaper();
    SessionWallpaper(const SessionWallpaper&) = delete;
    SessionWallpaper& operator=(const SessionWallpaper&) = delete;

    // Whether the session came to show it.
    bool Shown() const { return m_shown; }
    // The squares, 1280 by 1024.
    static QImage Picture();

private:
    QTemporaryDir m_dir;
    QString m_output;
    bool m_shown = false;
};

} // namespace lmd::test
