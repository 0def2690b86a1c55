#include "platform/desktop/screen_capture.h"

#include "platform/api/monitors.h"
#include "platform/desktop/session.h"
#include "platform/desktop/unreadable_screen.h"
#include "platform/x11/window_region.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/xcb_event_filter.h"

#include <QCoreApplication>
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
#include <utility>
#include <vector>
#include <xcb/xcb.h>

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

// A rectangle of the desktop; null when it cannot be read whole. A screen
// grabs from its own top-left corner on, whichever screen it is: the primary
// one reads any rectangle of the desktop once moved by its corner.
QImage Grab(const QRect& rect)
{
    QScreen* const screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect fromScreen = rect.translated(-screen->geometry().topLeft());
    QImage picture = screen->grabWindow(0, fromScreen.x(), fromScreen.y(), fromScreen.width(), fromScreen.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
    return picture.size() == rect.size() ? picture : QImage();
}

// The part of area that monitors show, with the rectangle it spans (what a
// look reads).
struct OnScreen
{
    explicit OnScreen(const QRect& area) : shown(MonitorsRegion() & area), bounds(shown.boundingRect()) {}

    const QRegion shown;
    const QRect bounds;
};

// The picture of `on`'s bounds placed where it belongs in a black surface of
// the area's size: black where no monitor shows the area.
Surface ToSurface(const QRect& area, const QImage& picture, const OnScreen& on)
{
    Surface surface(area.width(), area.height());
    if (!picture.isNull()) {
        SurfacePainter painter(surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRegion(on.shown.translated(-area.topLeft()));
        painter.drawImage(on.bounds.topLeft() - area.topLeft(), picture);
    }
    return surface;
}

// A picture with its top-left point on the screen, read by screen points.
struct Look
{
    QImage picture;
    QPoint origin;

    // The picture's pixels in a row from a screen point on.
    const QRgb* From(const QPoint& at) const
    {
        return reinterpret_cast<const QRgb*>(picture.constScanLine(at.y() - origin.y())) +
               (at.x() - origin.x());
    }
};

bool SameColour(QRgb a, QRgb b)
{
    return ((a ^ b) & 0xFFFFFF) == 0;
}

// Where the window has pixels on the screen (its region, or its rectangle),
// within `within`; screen coordinates.
QRegion PixelsOnScreen(const QWidget& window, const QRegion& within)
{
    const QRect rect = window.geometry();
    const QRect local(QPoint(), rect.size());
    const QRegion region = GetWindowRgn(window);
    return (region.isEmpty() ? QRegion(local) : region & local).translated(rect.topLeft()) & within;
}

// The window a window manager has framed an X window in: the X window's
// ancestor just below the root, which shows its own pixels where its bounding
// shape lets it. Without a frame (not reparented) it is the X window itself.
class Frame
{
public:
    Frame(Display* display, ::Window id) : display_(display), top_(OutermostXWindow(id)), framed_(top_ != id)
    {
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
    const ::Window top_;
    const bool framed_;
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
        : display_(display), id_(id), atom_(XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False)),
          saved_(Read())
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
        const std::vector<unsigned long> items =
            WindowPropertyItems(id_, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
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

    // Paints the whole window now, as at the start of the hold.
    void Repaint()
    {
        if (!window_ || !wasEnabled_)
            return;
        window_->setUpdatesEnabled(true);
        window_->repaint();
        window_->setUpdatesEnabled(false);
    }

private:
    const QPointer<QWidget> window_;
    const bool wasEnabled_;
};

// A window's content where it has pixels on the screen, as the X server holds
// it, put back with the lowest bit of each colour turned over (the next bit
// where that gives what the screen shows there now: the mark of a capture just
// before, which a compositing manager has not painted over yet). The window
// then has colours that differ in every pixel from those it had and from those
// the screen shows, and that what lies behind the window shows in every pixel
// only by a coincidence no desktop makes: while the window stays still, a look
// that shows most of its pixels in other colours no longer shows the window
// there, whatever lies behind it (black, the window's own colours). Painting
// must be held meanwhile (a repaint puts the window's own colours back).
class Mark
{
public:
    // `pixels` in screen coordinates, within the window's rectangle and the
    // screen, as `now` shows them. Null when the window's pixels cannot be read
    // as 32-bit RGB.
    Mark(Display* display, ::Window id, const QPoint& windowOrigin, const QRegion& pixels, const Look& now)
        : pixels_(pixels)
    {
        const QRect bounds = pixels.boundingRect();
        const QRect inWindow = bounds.translated(-windowOrigin);
        const auto width = static_cast<unsigned>(inWindow.width());
        const auto height = static_cast<unsigned>(inWindow.height());
        const std::unique_ptr<XImage, void (*)(XImage*)> image(
            XGetImage(display, id, inWindow.x(), inWindow.y(), width, height, AllPlanes, ZPixmap),
            [](XImage* read) { XDestroyImage(read); });
        // 32-bit pixels in this machine's byte order, blue lowest: QImage::Format_RGB32.
        const int hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
        if (!image || image->bits_per_pixel != 32 || image->byte_order != hostOrder ||
            image->blue_mask != 0xFF || image->green_mask != 0xFF00 || image->red_mask != 0xFF0000)
            return;
        for (int y = 0; y < image->height; ++y) {
            auto* const row =
                reinterpret_cast<QRgb*>(image->data + std::ptrdiff_t{y} * image->bytes_per_line);
            const QRgb* const shows = now.From(bounds.topLeft() + QPoint(0, y));
            for (int x = 0; x < image->width; ++x)
                row[x] ^= SameColour(row[x] ^ 0x010101U, shows[x]) ? 0x020202U : 0x010101U;
        }
        const GC gc = XCreateGC(display, id, 0, nullptr);
        XPutImage(display, id, gc, image.get(), 0, 0, inWindow.x(), inWindow.y(), width, height);
        XFreeGC(display, gc);
        XFlush(display);
        marked_ = {QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                          image->bytes_per_line, QImage::Format_RGB32)
                       .copy(),
                   bounds.topLeft()};
        shown_.assign(static_cast<std::size_t>(bounds.width()) * static_cast<std::size_t>(bounds.height()),
                      0);
    }

    bool IsNull() const { return marked_.picture.isNull(); }

    // Whether the look shows the marked window: most of its pixels that
    // changed since `before` show the marked colours (a compositing manager may
    // first paint a content of the window it had not painted yet). The pixels
    // that show them are the ones GoneFrom looks at.
    bool ShownIn(const Look& now, const Look& before)
    {
        std::size_t changed = 0;
        shownCount_ = 0;
        ForEachRow([&](const QPoint& start, int width) {
            const QRgb* const seen = now.From(start);
            const QRgb* const was = before.From(start);
            const QRgb* const mark = marked_.From(start);
            std::uint8_t* const shown = shown_.data() + Index(start);
            for (int x = 0; x < width; ++x) {
                const bool change = !SameColour(seen[x], was[x]);
                shown[x] = change && SameColour(seen[x], mark[x]);
                changed += change;
                shownCount_ += shown[x];
            }
        });
        return shownCount_ > 0 && 2 * shownCount_ > changed;
    }

    // Whether most of the pixels that showed the marked window show other
    // colours in the look.
    bool GoneFrom(const Look& now) const
    {
        std::size_t gone = 0;
        ForEachRow([&](const QPoint& start, int width) {
            const QRgb* const seen = now.From(start);
            const QRgb* const mark = marked_.From(start);
            const std::uint8_t* const shown = shown_.data() + Index(start);
            for (int x = 0; x < width; ++x)
                gone += shown[x] && !SameColour(seen[x], mark[x]);
        });
        return 2 * gone > shownCount_;
    }

private:
    // Calls row(first point, width) for each row of the window's pixels.
    template <typename Row> void ForEachRow(Row row) const
    {
        for (const QRect& r : pixels_)
            for (int y = r.top(); y <= r.bottom(); ++y)
                row(QPoint(r.left(), y), r.width());
    }

    // Where a screen point's flag stands in shown_.
    std::ptrdiff_t Index(const QPoint& at) const
    {
        const QPoint in = at - marked_.origin;
        return std::ptrdiff_t{in.y()} * marked_.picture.width() + in.x();
    }

    const QRegion pixels_;
    Look marked_;                     // the marked colours
    std::vector<std::uint8_t> shown_; // per pixel of the marked colours: it showed them
    std::size_t shownCount_ = 0;
};

// Whether an X window has come into view in part (an expose event), for as
// long as this lives. The X server keeps no content for a part of a window out
// of view: such a part shows, when it comes into view, what was there before,
// until the window paints it.
class Exposures final : public XcbEventFilter
{
public:
    explicit Exposures(::Window id) : id_(id) {}

    // Whether the window has come into view since the last call.
    bool Take() { return std::exchange(exposed_, false); }

private:
    bool OnXcbEvent(xcb_generic_event_t& event) override
    {
        if ((event.response_type & 0x7F) == XCB_EXPOSE &&
            reinterpret_cast<const xcb_expose_event_t&>(event).window == id_)
            exposed_ = true;
        return false; // the window hears of it too
    }

    const ::Window id_;
    bool exposed_ = false;
};

// Looks at a screen rectangle, as the X server shows it once it has carried
// out every request sent so far, for as long as the capture moves on: up to
// kCaptureBehindLimitMs after the first look since its start or its last step
// forward (Step), and kCaptureBehindMostMs in all. (What the capture does
// between a step and that look, and the look itself, which waits for the X
// server, take long on a busy machine.)
class Watch
{
public:
    Watch(Display* display, const QRect& rect) : display_(display), rect_(rect) { clock_.start(); }

    // The rectangle now; a null picture when it cannot be read.
    Look Now()
    {
        XSync(display_, False);
        Look look{Grab(rect_), rect_.topLeft()};
        if (std::exchange(stepped_, false))
            lookedAt_ = clock_.elapsed();
        return look;
    }

    qint64 Elapsed() const { return clock_.elapsed(); }
    void Step() { stepped_ = true; }
    bool Expired() const
    {
        const qint64 now = clock_.elapsed();
        return now - lookedAt_ >= kCaptureBehindLimitMs || now >= kCaptureBehindMostMs;
    }

private:
    Display* const display_;
    const QRect rect_;
    QElapsedTimer clock_;
    bool stepped_ = true;
    qint64 lookedAt_ = 0; // the first look since the last step
};

enum class Seen
{
    kMark,     // the screen shows the marked window
    kExposure, // the window came into view meanwhile
    kNothing,  // neither, in time
};

// Waits until the screen shows the marked window (Mark::ShownIn) or the window
// comes into view in part (where it then shows neither its content nor its
// mark, whatever a look shows: an exposure by the time of a look comes first).
Seen AwaitMark(Watch& watch, const Look& before, Mark& mark, Exposures& exposures)
{
    for (;;) {
        const Look now = watch.Now();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // those sent before the look
        if (exposures.Take())
            return Seen::kExposure;
        if (now.picture.isNull())
            return Seen::kNothing;
        if (mark.ShownIn(now, before))
            return Seen::kMark;
        if (watch.Expired())
            return Seen::kNothing;
        ProcessEventsFor(kLookStepMs);
    }
}

// Waits until the marked window has left the screen and the area has settled:
// the marked pixels show other colours, no frame around the window covers any
// of its pixels, and the area has stayed the same for kQuietMs (the windows
// below have repainted). The frame's leaving and the marked pixels' are steps
// forward. The area then; null when the window does not leave in time, the
// last look when it left but the area never stopped changing.
QImage AwaitDeparture(Watch& watch, const Frame& frame, const QRegion& pixels, const Mark& mark)
{
    Look last;
    qint64 settledSince = -1; // when the looks began to agree, gone
    bool covered = false;
    bool gone = false;
    for (;;) {
        Look now = watch.Now();
        if (now.picture.isNull())
            return {};
        const qint64 at = watch.Elapsed();
        const bool coveredNow = frame.Covers(pixels);
        const bool goneNow = mark.GoneFrom(now);
        if ((covered && !coveredNow) || (goneNow && !gone))
            watch.Step();
        covered = coveredNow;
        gone = goneNow;
        if (covered || !gone)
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
    if (!DesktopPixelsReadable())
        return CaptureUnreadableScreen(area);
    const OnScreen on(area);
    return ToSurface(area, on.bounds.isEmpty() ? QImage() : Grab(on.bounds), on);
}

std::optional<Surface> CaptureBehind(QWidget& window, const QRect& area)
{
    if (!DesktopPixelsReadable())
        return CaptureUnreadableScreen(area); // holds nothing of the window
    const OnScreen on(area);
    const QRegion pixels = PixelsOnScreen(window, on.shown);
    if (area.isEmpty() || !window.isVisible() || pixels.isEmpty())
        return CaptureScreen(area);
    Display* const display = XDisplay();
    const unsigned long id = CurrentXWindow(window);
    if (!display || !id)
        return std::nullopt; // no way to take the window's pixels away

    // The window keeps its content and shape, shows it whole and marked. Where
    // it comes into view meanwhile (a window manager that gives the frame the
    // window's shape back only now after a capture just before), it has not
    // shown that content: it is painted and marked anew.
    const QPointer<QWidget> alive(&window);
    Exposures exposures(id);
    PaintingHeld painting(window);
    const WindowShapeHeld shape(window);
    Watch watch(display, on.bounds);
    std::optional<OpacityOverride> opacity;
    if (CompositingManagerRuns()) {
        opacity.emplace(display, id);
        opacity->Set(kOpaque);
    }
    std::optional<Mark> mark;
    for (Seen seen = Seen::kExposure; seen != Seen::kMark;) {
        if (seen == Seen::kNothing || !alive)
            return std::nullopt;
        if (mark) {
            watch.Step();
            painting.Repaint();
        }
        const Look before = watch.Now();
        if (before.picture.isNull())
            return std::nullopt;
        mark.emplace(display, id, window.geometry().topLeft(), pixels, before);
        if (mark->IsNull())
            return std::nullopt;
        seen = AwaitMark(watch, before, *mark, exposures);
    }
    if (!alive)
        return std::nullopt;
    watch.Step();

    // Then it gives up its pixels until the picture is taken.
    const Frame frame(display, id);
    const WindowPixelsHidden hidden(window);
    if (opacity)
        opacity->Set(0);
    const QImage picture = AwaitDeparture(watch, frame, pixels, *mark);
    if (picture.isNull())
        return std::nullopt;
    return ToSurface(area, picture, on);
}

} // namespace platform
