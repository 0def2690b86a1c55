#include "platform/x11/window_region.h"

#include "platform/x11/input_stand_in.h"
#include "platform/x11/x11_window.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace platform {

QRegion RoundRectRegion(const QRect& rect, int cornerWidth, int cornerHeight)
{
    if (rect.isEmpty())
        return {};
    const double rx = std::clamp(cornerWidth, 0, rect.width()) / 2.0;
    const double ry = std::clamp(cornerHeight, 0, rect.height()) / 2.0;
    if (rx <= 0 || ry <= 0)
        return QRegion(rect);
    // Row by row: a row inside a corner band is inset by where the corner's
    // ellipse crosses the row's centre line.
    QRegion region;
    for (int row = 0; row < rect.height(); ++row) {
        const double fromEdge = std::min(row, rect.height() - 1 - row) + 0.5;
        int inset = 0;
        if (fromEdge < ry) {
            const double dy = (ry - fromEdge) / ry;
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(1.0 - dy * dy)));
        }
        if (rect.width() > 2 * inset)
            region += QRect(rect.left() + inset, rect.top() + row, rect.width() - 2 * inset, 1);
    }
    return region;
}

namespace {

// An empty bounding shape: no pixels at all (an empty region would remove the shape).
void SetNoPixels(Display* display, ::Window id)
{
    XShapeCombineRectangles(display, id, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
}

// Sets one shape (ShapeBounding or ShapeInput) of an X window to the region, or
// removes it for an empty region.
void SetShape(Display* display, ::Window id, int kind, const QRegion& region)
{
    if (region.isEmpty()) {
        XShapeCombineMask(display, id, kind, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()),
                         static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())});
    XShapeCombineRectangles(display, id, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                            Unsorted);
}

// The shape a window has been given, whether it is held and whether its
// pixels are held off the screen: a child of the window, found by its name.
class WindowShape final : public QObject
{
public:
    static constexpr const char* kName = "lmd-window-shape";

    static WindowShape* Find(const QWidget& window)
    {
        return window.findChild<WindowShape*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    }

    static WindowShape& Of(QWidget& window)
    {
        WindowShape* const shape = Find(window);
        return shape ? *shape : *new WindowShape(window); // owned by the window, as its child
    }

    const QRegion& Region() const { return region_; }

    void SetRegion(const QRegion& region)
    {
        // A window with alpha has its shape in its pixels: they are painted
        // anew where it changed.
        if (window_.testAttribute(Qt::WA_TranslucentBackground))
            window_.update(Covered(region_).xored(Covered(region)));
        region_ = region;
        if (holds_ == 0)
            Apply();
        if (standIn_.Mapped())
            SetStandInShape(); // the pointer follows the region where the window cannot take it
    }

    void Hold(bool hide)
    {
        ++holds_;
        if (hide && hides_++ == 0) {
            CoverPointer(); // before the window leaves: no moment without input
            Apply();
        }
    }

    void Release(bool hide)
    {
        const bool shown = hide && --hides_ == 0;
        if (--holds_ == 0 || shown)
            Apply();
        if (shown)
            standIn_.Uncover(); // once the window has its shape back
    }

private:
    explicit WindowShape(QWidget& window) : QObject(&window), window_(window), standIn_(window)
    {
        setObjectName(QString::fromLatin1(kName));
        again_.setSingleShot(true);
        again_.setInterval(kAgainMs);
        again_.callOnTimeout(this, [this] {
            if (CompositingManagerRuns())
                SetShapes();
        });
    }

    static constexpr int kAgainMs = 10;

    // What a region covers of the window (an empty one, all of it).
    QRegion Covered(const QRegion& region) const
    {
        return region.isEmpty() ? QRegion(window_.rect()) : region;
    }

    // The window's pointer taken in its place, within the region.
    void CoverPointer()
    {
        if (standIn_.Place() && SetStandInShape())
            standIn_.Cover();
    }

    bool SetStandInShape()
    {
        Display* const display = XDisplay();
        if (!display)
            return false;
        SetShape(display, standIn_.Id(), ShapeInput, region_);
        XFlush(display);
        return true;
    }

    // The shapes as they stand now, on the window's X window and each later
    // one; set once more shortly afterwards where a compositing manager runs.
    // (Under openbox, xcompmgr now and then misses the new shape that a frame
    // takes over from a window that keeps still, and goes on painting the old
    // one until the next change.)
    void Apply()
    {
        if (holds_ == 0)
            applied_ = region_;
        SetShapes();
        again_.start();
    }

    void SetShapes()
    {
        // A window with alpha keeps its whole rectangle of pixels, those outside
        // the region transparent: a compositor that ignores the X shape (sway)
        // shows them as they are, and a bounding shape would keep the window's
        // drawing, and the damage the compositor hears of, inside it, so that
        // pixels it left outside stayed on the screen as they were (a larger
        // clock's ring, the stealth hole). Its bounding shape only takes its
        // pixels away while they are hidden, and is set only when that changes
        // (each setting exposes the whole window).
        const bool alpha = window_.testAttribute(Qt::WA_TranslucentBackground);
        const bool hidden = hides_ > 0;
        const bool setBounding = !alpha || hidden != boundingHidden_;
        boundingHidden_ = hidden;
        KeepOnEachXWindow(window_, QStringLiteral("lmd-x11-shape"),
                          [region = applied_, bounding = alpha ? QRegion() : applied_, hidden,
                           setBounding](unsigned long id) {
                              Display* const display = XDisplay();
                              if (!display)
                                  return;
                              if (hidden)
                                  SetNoPixels(display, id);
                              else if (setBounding) // where the window has pixels
                                  SetShape(display, id, ShapeBounding, bounding);
                              SetShape(display, id, ShapeInput, region); // where the pointer belongs to it
                              XFlush(display);
                          });
    }

    QWidget& window_;
    QRegion region_;  // the region last set
    QRegion applied_; // the region in effect, held while holds_ > 0
    int holds_ = 0;   // holds of the shape, those of hidden pixels included
    int hides_ = 0;
    bool boundingHidden_ = false; // a window with alpha has its empty bounding shape
    QTimer again_;                // sets the shapes once more
    InputStandIn standIn_;        // takes the pointer while the pixels are away
};

} // namespace

void SetWindowRgn(QWidget& window, const QRegion& region)
{
    WindowShape::Of(window).SetRegion(region);
}

QRegion GetWindowRgn(const QWidget& window)
{
    const WindowShape* const shape = WindowShape::Find(window);
    return shape ? shape->Region() : QRegion();
}

WindowShapeHeld::WindowShapeHeld(QWidget& window, bool hide) : window_(&window), hide_(hide)
{
    WindowShape::Of(window).Hold(hide);
}

WindowShapeHeld::~WindowShapeHeld()
{
    if (window_)
        WindowShape::Of(*window_).Release(hide_);
}

WindowPixelsHidden::WindowPixelsHidden(QWidget& window) : WindowShapeHeld(window, true)
{
}

} // namespace platform
