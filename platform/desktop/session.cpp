#include "platform/desktop/session.h"

#include "platform/x11/x11_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

bool HasXWaylandExtension()
{
    xcb_connection_t* const connection = XConnection();
    if (!connection)
        return false;
    static constexpr char kName[] = "XWAYLAND";
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr),
        &std::free);
    return reply && reply->present;
}

// Qt names its screens on X11 after the RandR outputs.
QStringList OutputNames()
{
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names.push_back(screen->name());
    return names;
}

// The atom of a name on the X server, or XCB_ATOM_NONE.
xcb_atom_t InternAtom(const char* name)
{
    xcb_connection_t* const connection = XConnection();
    if (!connection)
        return XCB_ATOM_NONE;
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

SessionSigns RunningSessionSigns()
{
    return {qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            IsXWaylandServer(HasXWaylandExtension(), OutputNames())};
}

} // namespace

SessionTraits TraitsOf(const SessionSigns& signs)
{
    SessionTraits traits;
    traits.wayland = signs.xwaylandServer || !signs.waylandDisplay.trimmed().isEmpty() ||
                     signs.sessionType.trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    traits.pixelsReadable = !signs.xwaylandServer;
    return traits;
}

bool IsXWaylandServer(bool hasXWaylandExtension, const QStringList& outputNames)
{
    if (hasXWaylandExtension)
        return true;
    for (const QString& name : outputNames) {
        if (name.startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    return false;
}

const SessionTraits& Session()
{
    static const SessionTraits traits = TraitsOf(RunningSessionSigns());
    return traits;
}

bool TakeAlphaVisualWhereNeeded(QWidget& window)
{
    if (DesktopPixelsReadable())
        return false;
    window.setAttribute(Qt::WA_TranslucentBackground);
    return true;
}

bool WindowManagerIgnoresPlaces(const QString& windowManagerName)
{
    return windowManagerName == QLatin1String("wlroots wm") || windowManagerName == QLatin1String("Weston WM");
}

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Keeps a window that bypasses the window manager above every window the
// manager handles, in the X server's stacking: the compositor draws it above
// them, and XWayland hands a click to the X window on top at the point, by
// the X stacking. The window manager raises the windows it handles (as one
// maps, as one takes the focus); each time it restacks or maps a window, the
// window goes back above the topmost managed one (not above other windows
// that bypass the manager, such as the program's own menus).
class AboveManagedWindows final : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit AboveManagedWindows(QWidget& window) : QObject(&window), window_(window)
    {
        xcb_connection_t* const connection = XConnection();
        const xcb_screen_t* const screen =
            connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
        if (!screen)
            return;
        root_ = screen->root;
        // What happens to the root's children, besides what Qt asks of the root.
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr),
            &std::free);
        const uint32_t mask =
            (attributes ? attributes->your_event_mask : 0U) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~AboveManagedWindows() override
    {
        if (QCoreApplication* const application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || restackPending_)
            return false;
        const auto* const event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7F;
        const bool restacked =
            (kind == XCB_CONFIGURE_NOTIFY &&
             reinterpret_cast<const xcb_configure_notify_event_t*>(event)->event == root_) ||
            (kind == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == root_);
        if (restacked) {
            // Once the event is handled: the stacking is asked for anew there.
            restackPending_ = true;
            QMetaObject::invokeMethod(this, [this] { Restack(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Restack()
    {
        restackPending_ = false;
        xcb_connection_t* const connection = XConnection();
        const auto id = static_cast<xcb_window_t>(CurrentXWindow(window_));
        if (!connection || !id || !window_.isVisible())
            return;
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root_), nullptr), &std::free);
        if (!tree)
            return;
        // The root's children from the bottom up; the topmost managed one above the window.
        const xcb_window_t* const children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        const auto self = std::find(children, children + count, id);
        for (const xcb_window_t* above = children + count; self != children + count && --above != self;) {
            const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, *above), nullptr),
                &std::free);
            if (attributes && !attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                const uint32_t values[] = {*above, XCB_STACK_MODE_ABOVE};
                xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
                xcb_flush(connection);
                return;
            }
        }
    }

    QWidget& window_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    bool restackPending_ = false;
};

} // namespace

bool PlaceItselfWhereNeeded(QWidget& window)
{
    if (!WindowManagerIgnoresPlaces(WindowManagerName()))
        return false;
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    new AboveManagedWindows(window); // owned by the window, as its child
    return true;
}

namespace {

// Gives the window the X input focus at each press of the left button on it.
// Not on the other buttons: the right one opens the menu, which takes the
// keyboard itself, and the focus set under it kept the menu's keys from it
// after a window the manager handles (an alarm popup) had closed.
class FocusOnPress final : public QObject
{
public:
    explicit FocusOnPress(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        xcb_connection_t* const connection = XConnection();
        const unsigned long id = CurrentXWindow(window_);
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton && connection && id) {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(id),
                                XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        return false;
    }

private:
    QWidget& window_;
};

} // namespace

bool TakeKeyboardOnClickWhereNeeded(QWidget& window)
{
    if (!window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint) ||
        !WindowManagerIgnoresPlaces(WindowManagerName()))
        return false;
    KeepOnEachXWindow(window, QStringLiteral("lmd-x11-window-type"), [](unsigned long id) {
        xcb_connection_t* const connection = XConnection();
        const xcb_atom_t type = InternAtom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t normal = InternAtom("_NET_WM_WINDOW_TYPE_NORMAL");
        if (!connection || type == XCB_ATOM_NONE || normal == XCB_ATOM_NONE)
            return;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(id), type, XCB_ATOM_ATOM, 32,
                            1, &normal);
        xcb_flush(connection);
    });
    new FocusOnPress(window); // owned by the window, as its child
    return true;
}

} // namespace platform
