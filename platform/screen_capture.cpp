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
#include <optional>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace platform {

namespace {

// The step between two looks at the area while the window's pixels leave it.
constexpr int kLookStepMs = 5;

// Waits for the X server to have carried out every request sent so far (the
// window's new shape and opacity included) and to have sent out the exposures.
void SyncWithServer(Display* display)
{
    XSync(display, False);
}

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

// A picture of the screen from its top-left point on.
struct Look
{
    QImage picture;
    QPoint origin;

    QRgb At(int x, int y) const
    {
        return reinterpret_cast<const QRgb*>(picture.constScanLine(y - origin.y()))[x - origin.x()] &
               0xFFFFFF;
    }
};

// Whether `now` shows, somewhere in `where` (screen coordinates, inside every
// look), a pixel that is neither a's nor b's.
bool ShowsOther(const Look& now, const Look& a, const Look& b, const QRegion& where)
{
    for (const QRect& r : where)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb pixel = now.At(x, y);
                if (pixel != a.At(x, y) && pixel != b.At(x, y))
                    return true;
            }
    return false;
}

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

// An X window fully transparent for as long as it lives (_NET_WM_WINDOW_OPACITY
// 0, which window managers hand on to their frames): a compositing manager
// then paints nothing of it. Its opacity comes back afterwards as it was, unless
// the program set another meanwhile.
class Transparent
{
public:
    Transparent(Display* display, ::Window id)
        : display_(display), id_(id), atom_(XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False)),
          saved_(Opacity())
    {
        Set(0);
    }

    ~Transparent()
    {
        if (Opacity() != 0)
            return; // set anew meanwhile
        if (saved_)
            Set(*saved_);
        else
            XDeleteProperty(display_, id_, atom_);
        XFlush(display_);
    }

    Transparent(const Transparent&) = delete;
    Transparent& operator=(const Transparent&) = delete;

private:
    std::optional<unsigned long> Opacity() const
    {
        const std::vector<unsigned long> items =
            WindowPropertyItems(id_, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
        return items.empty() ? std::nullopt : std::optional(items.front());
    }

    void Set(unsigned long value)
    {
        XChangeProperty(display_, id_, atom_, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    Display* const display_;
    const ::Window id_;
    const Atom atom_;
    const std::optional<unsigned long> saved_; // none: the window had no opacity of its own
};

// Watches the screen where a window had pixels while they leave it.
class Departure
{
public:
    // Looks at the area as it is, with the window's pixels in it.
    Departure(Display* display, QWidget& window, const QRect& visible, bool composited)
        : display_(display), window_(&window), id_(CurrentXWindow(window)), visible_(visible),
          pixels_(PixelsOnScreen(window, visible)), composited_(composited), frame_(display, id_),
          before_(LookNow())
    {
    }

    // The area once the window's pixels have left it and it has settled, or
    // null when they do not leave in time. The caller takes them away.
    QImage Picture() const
    {
        if (before_.picture.isNull())
            return {};
        QElapsedTimer clock;
        clock.start();
        Look last;
        qint64 settledSince = -1; // when the looks began to agree, gone
        for (;;) {
            Look now = LookNow();
            if (now.picture.isNull())
                return {};
            const qint64 at = clock.elapsed();
            if (!Gone(now))
                settledSince = -1;
            else if (settledSince < 0 || now.picture != last.picture)
                settledSince = at;
            else if (at - settledSince >= kQuietMs)
                return now.picture;
            if (at >= kCaptureBehindLimitMs)
                return settledSince < 0 ? QImage() : now.picture; // gone, but still changing: the last look
            last = std::move(now);
            ProcessEventsFor(kLookStepMs);
        }
    }

    // Waits until the screen shows the window again somewhere it has pixels
    // now, differing from `without`, the picture taken without it: it has
    // repainted and a compositing manager has painted it anew. A look that
    // comes next then sees the window's pixels go. Bounded: a window that looks
    // just like what lies behind it never shows a difference.
    void AwaitReturn(const QImage& without) const
    {
        if (!window_)
            return;
        const Look away{without, visible_.topLeft()};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kReturnLimitMs) {
            const Look now = LookNow();
            if (now.picture.isNull() || ShowsOther(now, away, away, PixelsOnScreen(*window_, visible_)))
                return;
            ProcessEventsFor(kLookStepMs);
        }
    }

private:
    // How long the area must stay the same once the window's pixels are gone
    // (other programs' windows below repaint at their own pace).
    static constexpr qint64 kQuietMs = 10;
    // The longest wait for the window to show again after a picture.
    static constexpr qint64 kReturnLimitMs = 250;

    Look LookNow() const
    {
        SyncWithServer(display_);
        return {Grab(visible_), visible_.topLeft()};
    }

    // Whether the look shows none of the window's pixels: no frame around the
    // window covers them, and somewhere the screen shows neither what it
    // showed before nor, under a compositing manager, the window as it is now
    // (the manager may still paint the window's latest content, which came
    // after the look before, in all or part of the area).
    bool Gone(const Look& now) const
    {
        if (frame_.Covers(pixels_))
            return false;
        const Look own = composited_ ? OwnContent() : Look{};
        return ShowsOther(now, before_, own.picture.isNull() ? before_ : own, pixels_);
    }

    // The window's own content where it had pixels, as the X server holds it
    // for a compositing manager (null when it cannot be read).
    Look OwnContent() const
    {
        if (!window_ || CurrentXWindow(*window_) != id_)
            return {};
        const QRect bounds = pixels_.boundingRect();
        const QRect inWindow = bounds.translated(-window_->geometry().topLeft());
        XImage* const image =
            XGetImage(display_, id_, inWindow.x(), inWindow.y(), static_cast<unsigned>(inWindow.width()),
                      static_cast<unsigned>(inWindow.height()), AllPlanes, ZPixmap);
        if (!image)
            return {};
        QImage content;
        // 32-bit pixels in this machine's byte order, blue lowest: QImage::Format_RGB32.
        const int hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
        if (image->bits_per_pixel == 32 && image->byte_order == hostOrder && image->blue_mask == 0xFF &&
            image->green_mask == 0xFF00 && image->red_mask == 0xFF0000)
            content = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                             image->bytes_per_line, QImage::Format_RGB32)
                          .copy();
        XDestroyImage(image);
        return {content, bounds.topLeft()};
    }

    Display* const display_;
    const QPointer<QWidget> window_;
    const unsigned long id_;
    const QRect visible_;
    const QRegion pixels_;
    const bool composited_;
    const Frame frame_;
    const Look before_;
};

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
    if (area.isEmpty() || !window.isVisible() || PixelsOnScreen(window, visible).isEmpty())
        return CaptureScreen(area);
    Display* const display = XDisplay();
    if (!display || !CurrentXWindow(window))
        return std::nullopt; // no way to take the window's pixels away
    const bool composited = CompositingManagerRuns(display);
    const Departure departure(display, window, visible, composited);
    QImage picture;
    {
        const WindowPixelsHidden hidden(window);
        std::optional<Transparent> transparent;
        if (composited)
            transparent.emplace(display, CurrentXWindow(window));
        picture = departure.Picture();
    }
    if (picture.isNull())
        return std::nullopt;
    departure.AwaitReturn(picture);
    return ToSurface(area, picture, visible);
}

} // namespace platform
