#include "platform/x11/x11_window.h"

#include "platform/x11/xcb_event_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Expose // Xlib's event name, which would hide QEvent::Expose

namespace platform {

namespace {

// One kept property of a widget's X windows: a child of the widget, named after
// the property, that watches the widget and its QWindow for a new X window.
class XWindowProperty final : public QObject
{
public:
    XWindowProperty(QWidget& window, const QString& name) : QObject(&window), window_(window)
    {
        setObjectName(name);
        window.installEventFilter(this);
    }

    void Set(std::function<void(unsigned long)> apply)
    {
        apply_ = std::move(apply);
        appliedTo_ = 0;
        Follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShowToParent:    // after show() made a new X window
        case QEvent::WinIdChange:     // the widget's own native window changed
        case QEvent::PlatformSurface: // the QWindow made its platform window
        case QEvent::Expose:          // any X window about to be seen
            Follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Applies the property to the current X window unless it has it already,
    // and watches the widget's current QWindow (a re-created widget has a new one).
    void Follow()
    {
        QWindow* const handle = window_.windowHandle();
        if (handle && handle != watched_) {
            handle->installEventFilter(this);
            watched_ = handle;
        }
        const unsigned long id = CurrentXWindow(window_);
        if (id && id != appliedTo_) {
            apply_(id);
            appliedTo_ = id;
        }
    }

    QWidget& window_;
    QPointer<QWindow> watched_;
    std::function<void(unsigned long)> apply_;
    unsigned long appliedTo_ = 0;
};

// Whether the X window and all its ancestors are mapped: only then does the
// server's answer to "where is it" name a settled place on the screen.
bool ShowsOnScreen(xcb_connection_t* connection, xcb_window_t id)
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The program's top-level window that shows in the X window, or null.
QWindow* TopLevelWindowIn(xcb_window_t id)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

// Sees the X events before Qt handles them. A ConfigureNotify that the server
// generated for a top-level window of the program while that window is not
// viewable becomes one as a window manager sends (ICCCM 4.1.5: marked as sent,
// in root coordinates), at the place Qt already has for the window; Qt then
// takes the place from the event instead of asking the server for it.
class RealPositionKeeper final : public QObject, public XcbEventFilter
{
public:
    static constexpr const char* kName = "lmd-x11-positions";

    explicit RealPositionKeeper(QCoreApplication& application) : QObject(&application)
    {
        setObjectName(QString::fromLatin1(kName));
    }

private:
    bool OnXcbEvent(xcb_generic_event_t& event) override
    {
        // The server's own ConfigureNotify only: one that a client sent has the top bit set.
        if (event.response_type != XCB_CONFIGURE_NOTIFY)
            return false;
        auto* const configure = reinterpret_cast<xcb_configure_notify_event_t*>(&event);
        if (configure->event != configure->window)
            return false; // reported to the parent, which Qt does not ask for
        const QWindow* const window = TopLevelWindowIn(configure->window);
        xcb_connection_t* const connection = XConnection();
        if (!window || !connection || ShowsOnScreen(connection, configure->window))
            return false; // Qt's own question gets the settled place
        const QPoint asked = window->position();
        configure->response_type |= 0x80;
        configure->x = static_cast<int16_t>(asked.x());
        configure->y = static_cast<int16_t>(asked.y());
        return false; // Qt handles the event as it now stands
    }
};

struct XFreeData
{
    void operator()(unsigned char* data) const { XFree(data); }
};

// A property of an X window as the X server hands it out: its items (format
// 8, 16 or 32; Xlib hands 32-bit ones out as longs), at most `longs` 32-bit
// units of them; none when it is missing or of another type.
struct RawProperty
{
    std::unique_ptr<unsigned char, XFreeData> data;
    int format = 0;
    unsigned long count = 0;
};

RawProperty ReadProperty(Display* display, unsigned long window, const char* property, Atom type, long longs)
{
    Atom actualType = None;
    RawProperty read;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool got =
        XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, longs, False, type,
                           &actualType, &read.format, &read.count, &after, &data) == Success;
    read.data.reset(data);
    if (!got || !read.data)
        return {};
    return read;
}

} // namespace

Display* XDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

unsigned long OutermostXWindow(unsigned long window)
{
    Display* const display = XDisplay();
    if (!display)
        return window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!window || !XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            return window;
        window = parent;
    }
}

std::vector<unsigned long> WindowPropertyItems(unsigned long window, const char* property, unsigned long type,
                                               long most)
{
    Display* const display = XDisplay();
    if (!display)
        return {};
    const RawProperty read = ReadProperty(display, window, property, type, most);
    if (read.format != 32)
        return {};
    // Xlib hands them out as longs, a 32-bit item with its top bit set
    // widened with that bit (0xFFFFFFFF comes as -1).
    const auto* const values = reinterpret_cast<const long*>(read.data.get());
    std::vector<unsigned long> items;
    items.reserve(read.count);
    for (unsigned long i = 0; i < read.count; ++i)
        items.push_back(static_cast<unsigned long>(values[i]) & 0xFFFFFFFFUL);
    return items;
}

bool WindowManagerRuns()
{
    Display* const display = XDisplay();
    return display &&
           !WindowPropertyItems(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

QString WindowManagerName()
{
    Display* const display = XDisplay();
    if (!display)
        return {};
    const std::vector<unsigned long> check =
        WindowPropertyItems(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return {};
    constexpr long kLongestName = 64; // in 32-bit units
    const RawProperty read = ReadProperty(display, check.front(), "_NET_WM_NAME",
                                          XInternAtom(display, "UTF8_STRING", False), kLongestName);
    if (read.format != 8)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(read.data.get()),
                             static_cast<qsizetype>(read.count));
}

bool CompositingManagerRuns()
{
    Display* const display = XDisplay();
    if (!display)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.constData(), False)) != None;
}

bool WindowManagerSupports(const char* hint)
{
    Display* const display = XDisplay();
    if (!display || !WindowManagerRuns())
        return false;
    const std::vector<unsigned long> supported =
        WindowPropertyItems(DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), XInternAtom(display, hint, False)) !=
           supported.end();
}

bool WindowManagerKeepsOnTop(const QWidget& window)
{
    Display* const display = XDisplay();
    if (!display)
        return false;
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    const std::vector<unsigned long> states =
        WindowPropertyItems(CurrentXWindow(window), "_NET_WM_STATE", XA_ATOM, 64);
    return std::find(states.begin(), states.end(), above) != states.end();
}

QPoint ScreenPlace(const QWidget& window)
{
    Display* const display = XDisplay();
    int x = 0;
    int y = 0;
    Window child = 0;
    if (display)
        XTranslateCoordinates(display, CurrentXWindow(window), DefaultRootWindow(display), 0, 0, &x, &y,
                              &child);
    return {x, y};
}

unsigned long CurrentXWindow(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? static_cast<unsigned long>(handle->winId()) : 0;
}

void KeepOnEachXWindow(QWidget& window, const QString& name, std::function<void(unsigned long)> apply)
{
    for (QObject* child : window.children()) {
        if (auto* property = dynamic_cast<XWindowProperty*>(child);
            property && property->objectName() == name) {
            property->Set(std::move(apply));
            return;
        }
    }
    (new XWindowProperty(window, name))->Set(std::move(apply)); // owned by the window, as its child
}

void KeepRealWindowPositions()
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (application && !application->findChild<QObject*>(QString::fromLatin1(RealPositionKeeper::kName),
                                                         Qt::FindDirectChildrenOnly))
        new RealPositionKeeper(*application); // owned by the application, as its child
}

void SetWindowClass(QWidget& window, const QString& className)
{
    KeepOnEachXWindow(window, QStringLiteral("lmd-x11-class"),
                      [name = className.toLatin1()](unsigned long id) {
                          Display* display = XDisplay();
                          if (!display)
                              return;
                          QByteArray text = name;
                          XClassHint hint{text.data(), text.data()};
                          XSetClassHint(display, id, &hint);
                          XFlush(display);
                      });
}

} // namespace platform
