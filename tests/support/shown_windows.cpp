#include "tests/support/shown_windows.h"

#include "platform/x11/window_list.h"
#include "platform/x11/x11_window.h"
#include "tests/support/xdotool.h"

#include <QEvent>
#include <QTest>
#include <algorithm>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace lmd::test {

namespace {

// The window-typed value of a root window property (0 when there is none).
Window RootWindowProperty(Display* display, const char* name)
{
    const std::vector<unsigned long> items =
        platform::WindowPropertyItems(DefaultRootWindow(display), name, XA_WINDOW);
    return items.empty() ? 0 : items.front();
}

bool HasProperty(Display* display, Window window, Atom property)
{
    int count = 0;
    Atom* const properties = XListProperties(display, window, &count);
    const bool found =
        properties && std::find(properties, properties + count, property) != properties + count;
    XFree(properties);
    return found;
}

// Returns once the window manager has handled everything asked of it so far:
// asked for the frame extents of a window of our own that is never mapped,
// it answers by setting them on that window, after what came before. Without
// a window manager, or with one that has left such a request unanswered
// (fluxbox lists the request but never answers), once the X server has.
void WindowManagerRoundTrip()
{
    static bool answers = true;
    Display* const display = platform::XDisplay();
    if (!answers || !platform::WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS")) {
        XSync(display, False);
        return;
    }
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    answers = QTest::qWaitFor([&] { return HasProperty(display, probe, extents); }, 5000);
    if (!answers)
        qWarning(
            "The window manager left a request for frame extents unanswered: the desktop is read without it");
    XDestroyWindow(display, probe);
    XSync(display, False);
}

DesktopState ReadDesktop()
{
    Display* const display = platform::XDisplay();
    DesktopState state;
    for (const platform::TopLevelWindow& window : platform::EnumTopLevelWindows())
        state.stacking.push_back(window.id);
    state.active = RootWindowProperty(display, "_NET_ACTIVE_WINDOW");
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    state.focus = focus;
    return state;
}

} // namespace

std::optional<std::ptrdiff_t> StackingDepth(const QWidget& window)
{
    const platform::WindowId id = platform::CurrentXWindow(window);
    const std::vector<platform::TopLevelWindow> windows = platform::EnumTopLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [id](const platform::TopLevelWindow& w) { return w.id == id; });
    if (id == 0 || found == windows.end())
        return std::nullopt;
    return found - windows.begin();
}

bool StandsAbove(const QWidget& upper, const QWidget& lower)
{
    return QTest::qWaitFor(
        [&] {
            const auto up = StackingDepth(upper);
            const auto down = StackingDepth(lower);
            return up && down && *up < *down;
        },
        5000);
}

PressRecorder::PressRecorder()
{
    qApp->installEventFilter(this);
}

bool PressRecorder::Reached(const QWidget& window) const
{
    return std::find(windows_.begin(), windows_.end(), &window) != windows_.end();
}

bool PressRecorder::eventFilter(QObject* receiver, QEvent* event)
{
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && event->spontaneous()) {
        if (auto* widget = qobject_cast<QWidget*>(receiver))
            windows_.emplace_back(widget->window());
    }
    return false;
}

bool ClickReaches(QPoint point, const QWidget& window)
{
    PressRecorder presses;
    Click(point);
    return QTest::qWaitFor([&] { return presses.Reached(window); }, 5000);
}

bool TakesPressesAt(QPoint point, const QWidget& window)
{
    Display* const display = platform::XDisplay();
    const Window root = DefaultRootWindow(display);
    Window deepest = root;
    Window child = 0;
    int x = 0;
    int y = 0;
    // Down from the root, the child that takes the pointer at the point (its
    // input shape included) each time, as the X server finds a press's window.
    while (XTranslateCoordinates(display, root, deepest, point.x(), point.y(), &x, &y, &child) && child)
        deepest = child;
    return deepest == platform::CurrentXWindow(window);
}

std::optional<std::ptrdiff_t> DesktopState::Depth(unsigned long window) const
{
    const auto found = std::find(stacking.begin(), stacking.end(), window);
    if (window == 0 || found == stacking.end())
        return std::nullopt;
    return found - stacking.begin();
}

bool DesktopState::StandsAbove(unsigned long upper, unsigned long lower) const
{
    const auto up = Depth(upper);
    const auto down = Depth(lower);
    return up && down && *up < *down;
}

bool DesktopState::StandsAbove(const QWidget& upper, const QWidget& lower) const
{
    return StandsAbove(platform::CurrentXWindow(upper), platform::CurrentXWindow(lower));
}

DesktopState SettledDesktop()
{
    constexpr int kAgreeingReads = 4;
    constexpr int kReadIntervalMs = 50;
    constexpr int kMostReads = 200; // a desktop that never settles is read for some 10 s
    DesktopState last;
    int agreeing = 0;
    for (int read = 0; read < kMostReads && agreeing < kAgreeingReads; ++read) {
        QTest::qWait(kReadIntervalMs);
        WindowManagerRoundTrip();
        DesktopState state = ReadDesktop();
        agreeing = state == last ? agreeing + 1 : 1;
        last = std::move(state);
    }
    return last;
}

} // namespace lmd::test
