#include "platform/screen_capture.h"

#include "platform/window_region.h"
#include "platform/x11_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace platform {

namespace {

// The step between two looks at the area while the window's pixels come and go.
constexpr int kLookStepMs = 5;
// How long the area must stay the same once the window's pixels are gone
// (other programs' windows below repaint at their own pace).
constexpr qint64 kQuietMs = 10;
// _NET_WM_WINDOW_OPACITY of a window painted whole.
constexpr unsigned long kOpaque = 0xFFFFFFFFUL;

// Runs the event loop for a short while, so that expose events reach the windows
// of this process and the X server hears from the other clients.
void ProcessEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A rectangle of the screen; null when it cannot be read whole.
QImage Grab(const QRect& rect)
{
    QScreen* const screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QImage picture = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
    return picture.size() == rect.size() ? picture : QImage();
}

// The on-screen part of area, grabbed and placed where it belongs in a black
// surface of the area's size.
Surface ToSurface(const QRect& area, const QImage& picture, const QRect& visible)
{
    Surface surface(area.width(), area.height());
    if (!picture.isNull()) {
        SurfacePainter painter(surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(visible.topLeft() - area.topLeft(), picture);
    }
    return surface;
}

QRect OnScreen(const QRect& area)
{
    QScreen* const screen = QGuiApplication::primaryScreen();
    return screen ? area & screen->virtualGeometry() : QRect();
}

// A picture with its top-left point on the screen, read by screen points.
struct Look
{
    QImage picture;
    QPoint origin;

    QRgb At(const QPoint& at) const
    {
        return reinterpret_cast<const QRgb*>(picture.constScanLine(at.y() - origin.y()))[at.x() - origin.x()] &
               0xFFFFFF;
    }
};

// Where the window has pixels on the screen (its region, or its rectangle),
// within `within`; screen coordinates.
QRegion PixelsOnScreen(const QWidget& window, const QRect& within)
{
    const QRect rect = window.geometry();
    const QRect local(QPoint(), rect.size());
    const QRegion region = GetWindowRgn(window);
    return (region.isEmpty() ? QRegion(local) : region & local).translated(rect.topLeft()) & within;
}

// Whether a compositing manager paints the screen (it owns _NET_WM_CM_S<screen>).
bool CompositingManagerRuns(Display* display)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.constData(), False)) != None;
}

// The window a window manager has framed an X window in: the X window's
// ancestor just below the root, which shows its own pixels where its bounding
// shape lets it. Without a frame (not reparented) it is the X window itself.
class Frame
{
public:
    Frame(Display* display, ::Window id) : display_(display), top_(id)
    {
        for (;;) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, top_, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            if (!parent || parent == root)
                break;
            top_ = parent;
            framed_ = true;
        }
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, top_, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        origin_ = {x, y};
    }

    // Whether the frame's own pixels cover part of `where` (screen coordinates).
    bool Covers(const QRegion& where) const
    {
        if (!framed_)
            return false; // the window's own shape is all there is
        int count = 0;
        int ordering = Unsorted;
        XRectangle* const rects = XShapeGetRectangles(display_, top_, ShapeBounding, &count, &ordering);
        QRegion frame;
        for (int i = 0; i < count; ++i)
            frame += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (rects)
            XFree(rects);
        return frame.translated(origin_).intersects(where);
    }

private:
    Display* const display_;
    ::Window top_;
    bool framed_ = false;
    QPoint origin_;
};

// An X window's _NET_WM_WINDOW_OPACITY (which window managers hand on to their
// frames, and by which a compositing manager paints the window), set to other
// values for as long as this lives and then put back as it was, unless the
// program set another meanwhile.
class OpacityOverride
{
public:
    OpacityOverride(Display* display, ::Window id)
        : display_(display), id_(id), atom_(XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False)), saved_(Read())
    {
    }

    ~OpacityOverride()
    {
        if (!set_ || Read() != set_)
            return; // never set, or set anew meanwhile
        if (saved_)
            Write(*saved_);
        else
            XDeleteProperty(display_, id_, atom_);
        XFlush(display_);
    }

    OpacityOverride(const OpacityOverride&) = delete;
    OpacityOverride& operator=(const OpacityOverride&) = delete;

    void Set(unsigned long value)
    {
        Write(value);
        set_ = value;
    }

private:
    std::optional<unsigned long> Read() const
    {
        const std::vector<unsigned long> items = WindowPropertyItems(id_, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
        return items.empty() ? std::nullopt : std::optional(items.front());
    }

    void Write(unsigned long value)
    {
        XChangeProperty(display_, id_, atom_, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    Display* const display_;
    const ::Window id_;
    const Atom atom_;
    const std::optional<unsigned long> saved_; // none: the window had no opacity of its own
    std::optional<unsigned long> set_;         // the value last set here
};

// A window's painting held back for as long as this lives: it paints what it
// has been asked to paint at once, then keeps that content; a repaint asked
// for meanwhile comes afterwards.
class PaintingHeld
{
public:
    explicit PaintingHeld(QWidget& window) : window_(&window), wasEnabled_(window.updatesEnabled())
    {
        // Areas already marked for painting would be painted at the next turn
        // of the event loop, held or not.
        if (wasEnabled_)
            window.repaint();
        window.setUpdatesEnabled(false);
    }

    ~PaintingHeld()
    {
        if (window_)
            window_->setUpdatesEnabled(wasEnabled_); // enabling repaints the whole window
    }

    PaintingHeld(const PaintingHeld&) = delete;
    PaintingHeld& operator=(const PaintingHeld&) = delete;

private:
    const QPointer<QWidget> window_;
    const bool wasEnabled_;
};

// A window's content within a screen rectangle, as the X server holds it, put
// back with the lowest bit of each colour turned over (the next bit where that
// gives what the screen shows there now: the mark of a capture just before,
// which a compositing manager has not painted over yet). The window then has
// colours that differ in every pixel from those it had and from those the
// screen shows, and that what lies behind the window shows in every pixel only
// by a coincidence no desktop makes: while the window stays still, a look that
// shows most of its pixels in other colours no longer shows the window there,
// whatever lies behind it (black, the window's own colours). Painting must be
// held meanwhile (a repaint puts the window's own colours back).
class MarkedContent
{
public:
    // `bounds` in screen coordinates, within the window's rectangle and the
    // screen. Null when the window's pixels cannot be read as 32-bit RGB.
    MarkedContent(Display* display, ::Window id, const QPoint& windowOrigin, const QRect& bounds, const Look& now)
        : origin_(bounds.topLeft())
    {
        const QRect inWindow = bounds.translated(-windowOrigin);
        const auto width = static_cast<unsigned>(inWindow.width());
        const auto height = static_cast<unsigned>(inWindow.height());
        const std::unique_ptr<XImage, void (*)(XImage*)> image(
            XGetImage(display, id, inWindow.x(), inWindow.y(), width, height, AllPlanes, ZPixmap),
            [](XImage* read) { XDestroyImage(read); });
        // 32-bit pixels in this machine's byte order, blue lowest: QImage::Format_RGB32.
        const int hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
        if (!image || image->bits_per_pixel != 32 || image->byte_order != hostOrder || image->blue_mask != 0xFF ||
            image->green_mask != 0xFF00 || image->red_mask != 0xFF0000)
            return;
        for (int y = 0; y < image->height; ++y) {
            auto* const row = reinterpret_cast<std::uint32_t*>(image->data + std::ptrdiff_t{y} * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) {
                // The next bit where the lowest gives what the screen shows now
                // (the mark of a capture just before, not yet painted over).
                const std::uint32_t mark = ((row[x] ^ 0x010101U) & 0xFFFFFFU) == now.At(origin_ + QPoint(x, y))
                                               ? 0x020202U
                                               : 0x010101U;
                row[x] ^= mark;
            }
        }
        const GC gc = XCreateGC(display, id, 0, nullptr);
        XPutImage(display, id, gc, image.get(), 0, 0, inWindow.x(), inWindow.y(), width, height);
        XFreeGC(display, gc);
        XFlush(display);
        marked_ = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                         image->bytes_per_line, QImage::Format_RGB32)
                      .copy();
    }

    bool IsNull() const { return marked_.isNull(); }

    // The window's marked colour at a screen point of the bounds.
    QRgb At(const QPoint& at) const { return Look{marked_, origin_}.At(at); }

private:
    QImage marked_;
    QPoint origin_;
};

// Looks at a screen rectangle, as the X server shows it once it has carried
// out every request sent so far, within kCaptureBehindLimitMs from the start.
class Watch
{
public:
    Watch(Display* display, const QRect& rect) : display_(display), rect_(rect) { clock_.start(); }

    // The rectangle now; a null picture when it cannot be read.
    Look Now() const
    {
        XSync(display_, False);
        return {Grab(rect_), rect_.topLeft()};
    }

    qint64 Elapsed() const { return clock_.elapsed(); }
    bool Expired() const { return clock_.elapsed() >= kCaptureBehindLimitMs; }

private:
    Display* const display_;
    const QRect rect_;
    QElapsedTimer clock_;
};

// Waits until the screen shows the marked window: most of the window's pixels
// that changed since `before` show its marked colours (a compositing manager
// may first paint a content of the window it had not painted yet). The
// pixels that show them then; none when they do not show in time (the window
// wholly covered, a compositing manager that does not paint).
std::vector<QPoint> AwaitMarked(const Watch& watch, const Look& before, const MarkedContent& marked,
                                const QRegion& pixels)
{
    std::vector<QPoint> shown;
    for (;;) {
        const Look now = watch.Now();
        if (now.picture.isNull())
            return {};
        shown.clear();
        std::size_t changed = 0;
        for (const QRect& r : pixels)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QPoint at(x, y);
                    if (now.At(at) == before.At(at))
                        continue;
                    ++changed;
                    if (now.At(at) == marked.At(at))
                        shown.push_back(at);
                }
        if (!shown.empty() && 2 * shown.size() > changed)
            return shown;
        if (watch.Expired())
            return {};
        ProcessEventsFor(kLookStepMs);
    }
}

// Whether most of the pixels that showed the marked window show other colours now.
bool MarkedGone(const Look& now, const MarkedContent& marked, const std::vector<QPoint>& shown)
{
    std::size_t gone = 0;
    for (const QPoint& at : shown)
        gone += now.At(at) != marked.At(at);
    return 2 * gone > shown.size();
}

// Waits until the marked window has left the screen and the area has settled:
// the marked pixels show other colours, no frame around the window covers any
// of its pixels, and the area has stayed the same for kQuietMs (the windows
// below have repainted). The area then; null when the window does not leave
// in time, the last look when it left but the area never stopped changing.
QImage AwaitDeparture(const Watch& watch, const Frame& frame, const QRegion& pixels, const MarkedContent& marked,
                      const std::vector<QPoint>& shown)
{
    Look last;
    qint64 settledSince = -1; // when the looks began to agree, gone
    for (;;) {
        Look now = watch.Now();
        if (now.picture.isNull())
            return {};
        const qint64 at = watch.Elapsed();
        if (frame.Covers(pixels) || !MarkedGone(now, marked, shown))
            settledSince = -1;
        else if (settledSince < 0 || now.picture != last.picture)
            settledSince = at;
        else if (at - settledSince >= kQuietMs)
            return now.picture;
        if (watch.Expired())
            return settledSince < 0 ? QImage() : now.picture;
        last = std::move(now);
        ProcessEventsFor(kLookStepMs);
    }
}

} // namespace

Surface CaptureScreen(const QRect& area)
{
    if (area.isEmpty())
        return {};
    const QRect visible = OnScreen(area);
    return ToSurface(area, visible.isEmpty() ? QImage() : Grab(visible), visible);
}

std::optional<Surface> CaptureBehind(QWidget& window, const QRect& area)
{
    const QRect visible = OnScreen(area);
    const QRegion pixels = PixelsOnScreen(window, visible);
    if (area.isEmpty() || !window.isVisible() || pixels.isEmpty())
        return CaptureScreen(area);
    Display* const display = XDisplay();
    const unsigned long id = CurrentXWindow(window);
    if (!display || !id)
        return std::nullopt; // no way to take the window's pixels away

    // The window keeps its content and shape, shows it whole and marked.
    const QPointer<QWidget> alive(&window);
    const PaintingHeld painting(window);
    const WindowShapeHeld shape(window);
    const Watch watch(display, visible);
    const Look before = watch.Now();
    if (before.picture.isNull())
        return std::nullopt;
    std::optional<OpacityOverride> opacity;
    if (CompositingManagerRuns(display)) {
        opacity.emplace(display, id);
        opacity->Set(kOpaque);
    }
    const MarkedContent marked(display, id, window.geometry().topLeft(), pixels.boundingRect(), before);
    if (marked.IsNull())
        return std::nullopt;
    const std::vector<QPoint> shown = AwaitMarked(watch, before, marked, pixels);
    if (shown.empty() || !alive)
        return std::nullopt;

    // Then it gives up its pixels until the picture is taken.
    const Frame frame(display, id);
    const WindowPixelsHidden hidden(window);
    if (opacity)
        opacity->Set(0);
    const QImage picture = AwaitDeparture(watch, frame, pixels, marked, shown);
    if (picture.isNull())
        return std::nullopt;
    return ToSurface(area, picture, visible);
}

} // namespace platform
