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
#include <utility>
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

// Hears of events of the root window (besides what Qt asks of it) while it
// lives, a child of the window it works for, and sees them among the X events
// the application handles (nativeEventFilter). Off X11 it hears of none.
class RootWatch : public QObject, public QAbstractNativeEventFilter
{
protected:
    RootWatch(QWidget& window, uint32_t events) : QObject(&window), root_(SelectOnRoot(events))
    {
        if (root_ != XCB_WINDOW_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~RootWatch() override
    {
        if (QCoreApplication* const application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    const xcb_window_t root_;

private:
    // Adds the events to those the program hears of from the root window.
    // The root window; none off X11.
    static xcb_window_t SelectOnRoot(uint32_t events)
    {
        xcb_connection_t* const connection = XConnection();
        const xcb_screen_t* const screen =
            connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
        if (!screen)
            return XCB_WINDOW_NONE;
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, screen->root),
                                            nullptr),
            &std::free);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0U) | events;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        return screen->root;
    }
};

// Keeps a window that bypasses the window manager above every window the
// manager handles, in the X server's stacking: the compositor draws it above
// them, and XWayland hands a click to the X window on top at the point, by
// the X stacking. The window manager raises the windows it handles (as one
// maps, as one takes the focus); each time it restacks or maps a window, the
// window goes back above the topmost managed one (not above other windows
// that bypass the manager, such as the program's own menus).
class AboveManagedWindows final : public RootWatch
{
public:
    explicit AboveManagedWindows(QWidget& window)
        : RootWatch(window, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY), window_(window)
    {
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

// Whether the X input focus is with no window (none, or the window under the
// pointer), as sway's X window manager leaves it while no X11 window has the
// keyboard.
bool FocusWithNoWindow(xcb_connection_t* connection)
{
    const ReplyPtr<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply && (reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT);
}

// Gives the window the keyboard at each press of the left button on it. Not
// on the other buttons: the right one opens the menu, which takes the
// keyboard itself, and the focus set under it kept the exit key from the menu
// after a window the manager handles (an alarm popup) had closed.
//
// On the click the compositor hands the keyboard to the window's surface, and
// the X server sends the keys on to the X window with the X input focus.
// Where one of the program's windows has that focus, the window takes it
// (sway's X window manager lets the focus pass between windows of one
// program). Where no X window has it (the keyboard was with a native Wayland
// window, or with none), the manager puts the focus the window takes straight
// back to none, and the keys would be lost: the window grabs the keyboard
// instead, until the X input focus goes to a window (one the manager
// focuses: a dialog of the program, another program's window), and takes it
// back after a grab of the program's own (its menu's) has ended. Where
// another program's X window has the focus, the manager keeps it there, and
// the keys go on to that window.
class KeyboardOnPress final : public RootWatch
{
public:
    explicit KeyboardOnPress(QWidget& window) : RootWatch(window, XCB_EVENT_MASK_FOCUS_CHANGE), window_(window)
    {
        window.installEventFilter(this);
    }

    // Each change of the X input focus (the root window hears of all), while
    // the window holds the keyboard.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!grabbed_ || type != "xcb_generic_event_t")
            return false;
        const auto* const event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7F;
        const auto* const focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if ((kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) || focus->event != root_)
            return false;
        grabEnded_ = grabEnded_ || focus->mode == XCB_NOTIFY_MODE_UNGRAB;
        if (!followPending_) {
            // Once the event is handled: the focus is asked for anew there.
            followPending_ = true;
            QMetaObject::invokeMethod(this, [this] { FollowFocus(); }, Qt::QueuedConnection);
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
            TakeKeyboard();
        return false;
    }

private:
    void TakeKeyboard()
    {
        xcb_connection_t* const connection = XConnection();
        const auto id = static_cast<xcb_window_t>(CurrentXWindow(window_));
        if (!connection || !id)
            return;
        if (FocusWithNoWindow(connection)) {
            Grab(connection, id);
            return;
        }
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    void FollowFocus()
    {
        followPending_ = false;
        const bool grabEnded = std::exchange(grabEnded_, false);
        xcb_connection_t* const connection = XConnection();
        const auto id = static_cast<xcb_window_t>(CurrentXWindow(window_));
        if (!grabbed_ || !connection || !id)
            return;
        if (!FocusWithNoWindow(connection)) {
            // The keys go to the window that has the focus now.
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
            xcb_flush(connection);
            grabbed_ = false;
        } else if (grabEnded) {
            Grab(connection, id); // another grab ended ours with it
        }
    }

    void Grab(xcb_connection_t* connection, xcb_window_t id)
    {
        const ReplyPtr<xcb_grab_keyboard_reply_t> reply(
            xcb_grab_keyboard_reply(connection,
                                    xcb_grab_keyboard(connection, false, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        grabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }

    QWidget& window_;
    bool grabbed_ = false;   // the window holds the keyboard by a grab
    bool grabEnded_ = false; // a grab ended since the focus was last followed
    bool followPending_ = false;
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
    new KeyboardOnPress(window); // owned by the window, as its child
    return true;
}

} // namespace platform
