/*
 * Works out what kind of session the program runs in and fits windows to it. Signs are gathered
 * from environment variables and the X server (the XWAYLAND extension, the screens' names);
 * TraitsOf turns them into traits, and Session caches those on its first call.
 * TakeAlphaVisualWhereNeeded gives a window a translucent background where DesktopPixelsReadable
 * says no. Under a window manager named "wlroots wm", PlaceItselfWhereNeeded makes windows bypass
 * the manager, and TakeKeyboardOnClickWhereNeeded gives such a bypassing window a normal window
 * type and takes the X input focus for it at each mouse press.
 */
#include "platform/session.h"

#include "platform/x11_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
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
    // The length excludes the terminating null. xcb allocates the reply, so std::free releases it.
    // A failed query gives a null reply, which reads as no extension.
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
    // only_if_exists is 0, so a missing atom is created. A request that fails, or no connection,
    // gives XCB_ATOM_NONE.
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
    // Any one sign is enough. For example, WAYLAND_DISPLAY set to "  x  " trims to non-empty, and
    // XDG_SESSION_TYPE "Wayland" matches regardless of case.
    traits.wayland = signs.xwaylandServer || !signs.waylandDisplay.trimmed().isEmpty() ||
                     signs.sessionType.trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    // Only an XWayland server makes pixels unreadable. A Wayland session known only from the
    // environment still counts as readable.
    traits.pixelsReadable = !signs.xwaylandServer;
    return traits;
}

bool IsXWaylandServer(bool hasXWaylandExtension, const QStringList& outputNames)
{
    if (hasXWaylandExtension)
        return true;
    for (const QString& name : outputNames) {
        // This is a prefix match, so an output named "XWAYLAND0" counts.
        if (name.startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    return false;
}

const SessionTraits& Session()
{
    // Computed once, on the first call. Later changes to the environment or the screens are not
    // seen.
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
    // The name must match exactly, including case.
    return windowManagerName == QLatin1String("wlroots wm");
}

bool PlaceItselfWhereNeeded(QWidget& window)
{
    if (!WindowManagerIgnoresPlaces(WindowManagerName()))
        return false;
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    return true;
}

namespace {

// Gives the window the X input focus at each press of a mouse button on it.
class FocusOnPress final : public QObject
{
public:
    explicit FocusOnPress(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        xcb_connection_t* const connection = XConnection();
        const unsigned long id = CurrentXWindow(window_);
        if (event->type() == QEvent::MouseButtonPress && connection && id) {
            // If this window later loses the focus, it goes back to the window's parent.
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(id),
                                XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        // Returning false lets the press still reach the window.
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
    // The callback does nothing when there is no connection or either atom is missing. Otherwise
    // it replaces the type with the single NORMAL atom.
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
    // The window is the filter's parent, so the filter is deleted with it.
    new FocusOnPress(window); // owned by the window, as its child
    return true;
}

} // namespace platform
