#pragma once
// Pictures of the desktop: a screen rectangle as it shows now, or as it shows
// behind a window of our own (taken while that window does not cover it).
// Where the desktop's pixels cannot be read (platform/desktop/session.h), both give
// the desktop backdrop's picture at once (platform/desktop/unreadable_screen.h).
#include "platform/api/surface.h"

#include <QRect>
#include <optional>

class QWidget;

namespace platform {

// The screen rectangle as it is on the display now, area.width() by
// area.height(); parts that no monitor shows (off the desktop, or in a gap
// between monitors of different sizes) are black. Every rectangle here is in
// the desktop's coordinates (the X screen's), on any layout of monitors,
// whichever of them is primary. An empty area gives an empty surface.
Surface CaptureScreen(const QRect& area);

// The longest CaptureBehind waits for its next step while a window's pixels
// come and go, and the longest it takes in all.
inline constexpr int kCaptureBehindLimitMs = 1000;
inline constexpr int kCaptureBehindMostMs = 3000;

// The screen rectangle as it is behind `window`, as CaptureScreen gives it, or
// nothing when the window's pixels cannot be seen to leave the screen in time:
// within kCaptureBehindLimitMs of the start and of each step forward (the
// window shows marked, comes into view, its frame or its marked pixels leave),
// and kCaptureBehindMostMs in all. On a busy machine, where the X server, the
// window manager and a compositing manager answer late, a capture that moves
// on goes on.
//
// A visible window that meets the area gives up its pixels but stays mapped, so
// that it keeps its place among the windows and the windows it owns stay above
// it. Whatever lies behind it (black, the window's own colours, a picture), the
// capture knows when the screen no longer shows it by a mark:
//  - the window's painting is held, and its content where it has pixels is
//    put back with the lowest bit of each colour turned over (under a
//    compositing manager it is painted opaque meanwhile, so that the screen
//    shows these colours as they are); the capture waits until the screen shows
//    them. A part of the window that comes into view meanwhile (a window
//    manager that gives its frame the window's shape back only now, after a
//    capture just before) shows what was there before, neither the content
//    nor the mark, and the X server reads it so: the window is then painted
//    and marked anew;
//  - then its bounding shape is held empty (WindowPixelsHidden: a region set on
//    it meanwhile takes effect afterwards) and, where a compositing manager
//    runs (it paints the screen from its own copy of each window and may not
//    repaint for a new shape alone), its _NET_WM_WINDOW_OPACITY is 0;
//  - the picture is taken once most of the marked pixels show other colours,
//    the frame a window manager put the window in covers none of its pixels,
//    and the area has stayed the same for a few milliseconds (the windows
//    below have repainted); an area that never stops changing gives the last
//    look at the end of the wait.
// Then the window has its opacity back, takes the last region set on it and
// repaints. Events other than user input are processed while it waits, so that
// windows of this program below it repaint; user input waits until the
// capture has ended. The window is away from the screen only from the moment
// its pixels are taken away until the picture is there, and a capture right
// after it waits for it to show again. Its pointer input is not away: what
// comes meanwhile over it is its own, in order (WindowPixelsHidden). The picture does not hold the window
// itself, with one limit: without a compositing manager, a window of another program below it that has no
// background of its own and takes longer than that quiet time to repaint may
// still show the window's last pixels in part of it.
//
// Nothing comes back when the window's marked pixels are not seen to show or
// to go in time: the window wholly or mostly covered by other windows, or by
// windows of this program that change meanwhile, a compositing manager that
// does not repaint, a window whose pixels are not 32-bit RGB, a grab that
// fails, no X display. A window that is not visible or does not meet the area
// is not touched: the picture is the screen as it is. An empty area gives an
// empty surface.
std::optional<Surface> CaptureBehind(QWidget& window, const QRect& area);

} // namespace platform
