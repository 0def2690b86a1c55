#pragma once
// The kind of desktop session the program runs in, decided once.
//
// The program is an X11 program everywhere: in a Wayland session (GNOME, KDE
// Plasma, sway ...) it runs through XWayland, the X server the compositor
// starts for X11 programs. There the X root window holds no picture of the
// desktop (every capture reads black), and the compositor may draw the X
// bounding shape or not. So what matters for the clock is the X server it talks
// to:
//  - an XWayland server: the desktop's pixels cannot be read; windows that
//    must be round or see-through take a visual with alpha;
//  - any other X server: the pixels can be read, even when the program was
//    started from a Wayland session onto a nested X server (Xvfb, Xephyr).
// The environment (WAYLAND_DISPLAY, XDG_SESSION_TYPE) names the session the
// user is in, which decides nothing about the pixels.
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// What a session shows of itself.
struct SessionSigns
{
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString sessionType;    // XDG_SESSION_TYPE ("wayland", "x11", "tty" ...)
    bool xwaylandServer = false; // the X server is XWayland
};

// What the program can do in a session.
struct SessionTraits
{
    bool wayland = false;        // the user's session is a Wayland session
    bool pixelsReadable = true;  // the X server can show us the desktop's pixels
};

// The traits a session's signs give (the rules above).
SessionTraits TraitsOf(const SessionSigns& signs);

// Whether an X server is XWayland, from its extensions (XWayland 23.1 and later
// name one "XWAYLAND") and its RandR outputs (XWayland names each
// "XWAYLAND<n>").
bool IsXWaylandServer(bool hasXWaylandExtension, const QStringList& outputNames);

// The running session's traits, decided at the first call (the application
// must exist and be on its X display by then) and kept for the run.
const SessionTraits& Session();

// Shorthands for Session().
inline bool IsWaylandSession() { return Session().wayland; }
inline bool DesktopPixelsReadable() { return Session().pixelsReadable; }

// Gives a window that is round or see-through a visual with alpha where the
// desktop's pixels cannot be read (there the compositor may ignore the X
// shape, and nothing behind the window can be copied into it). Call it before
// the window's native window exists. Whether it did.
bool TakeAlphaVisualWhereNeeded(QWidget& window);

// Whether the window manager places X11 windows where the compositor wants
// them, whatever they ask for: wlroots' own (sway and the other wlroots
// compositors centre each managed X11 window, and again at each move it
// asks for) and weston's (its shell places each managed X11 window itself,
// in a frame with a square shadow, and the X server is never told where it
// stands). A window whose place matters is then left out of its management.
bool WindowManagerIgnoresPlaces(const QString& windowManagerName);

// Lets the window stand where it asks to, where the window manager would not
// (see above): it then bypasses the window manager. The compositor draws such
// a window above every window the manager handles, and so the window keeps
// above them in the X server's stacking too, by which XWayland hands out the
// clicks. Call it before the window's native window exists. Whether it did.
bool PlaceItselfWhereNeeded(QWidget& window);

// A window that bypasses the window manager gets the keyboard from a wlroots
// compositor on a click only when its window type (_NET_WM_WINDOW_TYPE) is
// none of a menu's, tooltip's, splash's, notification's, drag icon's or tool
// window's; Qt types a Qt::Tool window a tool window (UTILITY). And the
// compositor's X window manager gives such a window no X input focus, so the
// X server still sends the keys to the X window that had it. Where the window
// bypasses the window manager for its place (above), it is typed a normal
// window on each X window Qt makes for it (which no window manager reads
// there) and takes the keyboard itself at each press of the left button on
// it: the X input focus where one of the program's windows had it, a grab of
// the keyboard where no X window had it (the manager would put the focus back
// to none), held until the focus goes to a window. While another program's
// X window has the focus, the manager keeps it there, and so do the keys.
// Call it after PlaceItselfWhereNeeded. Whether it did.
bool TakeKeyboardOnClickWhereNeeded(QWidget& window);

} // namespace platform
