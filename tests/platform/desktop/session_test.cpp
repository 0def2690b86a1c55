/*
 * Checks, row by row, the pure functions that judge the session the program runs in. TraitsOf
 * turns SessionSigns (a socket name, a session type, and whether the X server is XWayland) into a
 * wayland flag and a pixelsReadable flag. IsXWaylandServer decides from an extension flag and the
 * output names. WindowManagerIgnoresPlaces decides from a window manager's name. Each row carries
 * a description that is streamed into its failure message, so a failing row can be found among the
 * others.
 */
#include "platform/desktop/session.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using platform::SessionSigns;

// What the program may do in a session, from what the session shows of itself:
// only an XWayland server hides the desktop's pixels; the environment names
// the user's session.
TEST(SessionTest, TraitsFollowTheXServerAndTheEnvironment)
{
    // In these rows pixelsReadable is false exactly when the third sign (an XWayland server) is
    // set. wayland is true if any sign points to Wayland: a socket that is not blank, a session
    // type equal to wayland ignoring case, or the XWayland flag itself. A blank socket and a type
    // that only starts with wayland do not count.
    const struct
    {
        const char* what;
        SessionSigns signs;
        bool wayland;
        bool pixelsReadable;
    } cases[] = {
        {"an X11 session", {"", "x11", false}, false, true},
        {"nothing named", {"", "", false}, false, true},
        {"a Wayland session through XWayland", {"wayland-0", "wayland", true}, true, false},
        {"XWayland with the environment cleared", {"", "", true}, true, false},
        {"XWayland started from a tty", {"", "tty", true}, true, false},
        {"a nested X server in a Wayland session", {"wayland-0", "wayland", false}, true, true},
        {"only the socket named", {"/run/user/1000/wayland-1", "", false}, true, true},
        {"only the session type named, in capitals", {"", "Wayland", false}, true, true},
        {"blanks for a socket", {"  ", "x11", false}, false, true},
        {"a session type that only starts like it", {"", "waylandish", false}, false, true},
    };
    // Each row is judged on its own, and a failure names the row through its text.
    for (const auto& c : cases) {
        const platform::SessionTraits traits = platform::TraitsOf(c.signs);
        EXPECT_EQ(traits.wayland, c.wayland) << c.what;
        EXPECT_EQ(traits.pixelsReadable, c.pixelsReadable) << c.what;
    }
}

// A server counts as XWayland if it reports the extension, or if any output, not only the first,
// has a name like XWAYLAND0. An output whose name merely contains xwayland in lower case does not
// count.
TEST(SessionTest, XWaylandKnownByItsExtensionOrItsOutputs)
{
    const struct
    {
        const char* what;
        bool extension;
        QStringList outputs;
        bool xwayland;
    } cases[] = {
        {"Xvfb", false, {"screen"}, false},
        {"a desktop's monitors", false, {"DP-1", "HDMI-A-1"}, false},
        {"no outputs", false, {}, false},
        {"XWayland 22, one output", false, {"XWAYLAND0"}, true},
        {"XWayland 22, two outputs, named after the first", false, {"DP-1", "XWAYLAND1"}, true},
        {"XWayland 23 and later", true, {"DP-1"}, true},
        {"an output that only mentions it", false, {"my-xwayland"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsXWaylandServer(c.extension, c.outputs), c.xwayland) << c.what;
}

} // namespace

namespace {

// The window managers that place every managed X11 window themselves, whatever place it asks for.
TEST(SessionTest, OnlyWlrootsAndWestonWindowManagersIgnorePlaces)
{
    // Only the exact names "wlroots wm" and "Weston WM" count. "Weston" alone and the empty name
    // do not, so matching on a prefix or a single word would fail these rows.
    const struct
    {
        const char* name;
        bool ignores;
    } cases[] = {
        {"wlroots wm", true}, {"Openbox", false}, {"Xfwm4", false}, {"Mutter (Muffin)", false},
        {"GNOME Shell", false}, {"Mutter", false}, {"KWin", false}, {"Weston WM", true}, {"Weston", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WindowManagerIgnoresPlaces(QString::fromLatin1(c.name)), c.ignores) << c.name;
}

} // namespace
