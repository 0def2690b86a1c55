#pragma once
// Pictures of the desktop: a screen rectangle as it shows now, or as it shows
// behind a window of our own (taken while that window does not cover it).
#include "platform/surface.h"

#include <QRect>
#include <optional>

class QWidget;

namespace platform {

// The screen rectangle as it is on the display now, area.width() by
// area.height(); parts outside the screen are black. An empty area gives an
// empty surface.
Surface CaptureScreen(const QRect& area);

// The longest CaptureBehind waits for a window's pixels to leave the screen.
inline constexpr int kCaptureBehindLimitMs = 1000;

// The screen rectangle as it is behind `window`, as CaptureScreen gives it, or
// nothing when the window's pixels cannot be seen to leave the screen within
// kCaptureBehindLimitMs.
//
// A visible window that meets the area gives up its pixels but stays mapped, so
// that it keeps its place among the windows and the windows it owns stay above
// it: its bounding shape is held empty (WindowPixelsHidden: a region set on it
// meanwhile takes effect afterwards) and, where a compositing manager runs (it
// paints the screen from its own copy of each window and may not repaint for a
// new shape alone), its _NET_WM_WINDOW_OPACITY is 0. Events other than user
// input are processed while it waits, so that windows of this program below it
// repaint. The picture is taken once, where the window had pixels,
//  - the screen shows somewhere a pixel that is neither what it showed there
//    before nor, under a compositing manager, the window's own content (which
//    the manager may still be painting);
//  - the frame a window manager put the window in covers none of them;
//  - and the area has stayed the same for a few milliseconds (the windows
//    below have repainted); an area that never stops changing gives the last
//    look at the end of the wait.
// Then the window has its opacity back and takes the last region set on it,
// and the capture waits (a quarter of a second at most) until the screen shows
// the window again, so that a capture right after it sees the window go.
// The picture does not hold the window itself, with one limit: without a
// compositing manager, a window of another program below it that has no
// background of its own and takes longer than that quiet time to repaint may
// still show the window's last pixels in part of it.
//
// Nothing comes back when no such change shows in time: the window wholly
// covered by other windows, or looking exactly like what lies behind it, a
// compositing manager that does not repaint, a grab that fails, no X display.
// A window that is not visible or does not meet the area is not touched: the
// picture is the screen as it is. An empty area gives an empty surface.
std::optional<Surface> CaptureBehind(QWidget& window, const QRect& area);

} // namespace platform
