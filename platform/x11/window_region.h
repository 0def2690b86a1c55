#pragma once
// Window regions: the shape of a window, outside which it has neither pixels
// nor input, and the GDI-style region shapes the clock combines into it. This
// is the one place that sets a window's X shapes.
#include <QPointer>
#include <QRect>
#include <QRegion>

class QWidget;

namespace platform {

// A rounded rectangle like the one GDI builds (CreateRoundRectRgn): the pixels of rect,
// with each corner cut along a quarter of an ellipse cornerWidth by
// cornerHeight. A corner size above the rectangle's is reduced to it.
QRegion RoundRectRegion(const QRect& rect, int cornerWidth, int cornerHeight);

// Sets the window's region (SetWindowRgn): what lies outside shows the windows
// below and lets the pointer reach them, clicks included. The region becomes the
// X bounding and input shapes of the window's X window, and of every X window Qt
// makes for it later (see KeepOnEachXWindow). No QWidget mask is set: the window
// paints its whole rectangle unclipped and the X server drops what lies outside.
// A window with alpha (Qt::WA_TranslucentBackground) gets the input shape only:
// its pixels outside the region are transparent (its painting leaves them so,
// as WindowPainter does), and a new region repaints it where the two differ.
// An empty region removes the shape. While a WindowShapeHeld (or a
// WindowPixelsHidden) holds the window's shape, the region is only recorded:
// the window takes the last one recorded when the hold ends.
void SetWindowRgn(QWidget& window, const QRegion& region);

// The region last set on the window with SetWindowRgn, held or not (empty:
// none, the window has its whole rectangle).
QRegion GetWindowRgn(const QWidget& window);

// Holds the window's shape as it is for as long as it lives: a region set
// meanwhile is only recorded, and the window takes the last one recorded when
// every hold on it has ended. Holds of one window may nest; the window may end
// before the hold does.
class WindowShapeHeld
{
public:
    explicit WindowShapeHeld(QWidget& window) : WindowShapeHeld(window, false) {}
    ~WindowShapeHeld();
    WindowShapeHeld(const WindowShapeHeld&) = delete;
    WindowShapeHeld& operator=(const WindowShapeHeld&) = delete;

protected:
    WindowShapeHeld(QWidget& window, bool hide);

private:
    const QPointer<QWidget> window_;
    const bool hide_;
};

// Holds the window's pixels off the screen, and its shape, for as long as it
// lives: its X window (and any Qt makes for it meanwhile) has an empty
// bounding shape, so it stays mapped, in its place among the windows, with the
// windows it owns above it, but the X server draws nothing of it. Its pointer
// input stays its own: an InputStandIn takes it in its place, within the last
// region set on the window, and the window receives it as its own events, in
// order (a button pressed meanwhile keeps the pointer with the window until
// its release). (A compositing manager may go on showing its last picture
// until it repaints for another reason: see CaptureBehind.)
class WindowPixelsHidden : public WindowShapeHeld
{
public:
    explicit WindowPixelsHidden(QWidget& window);
};

} // namespace platform
