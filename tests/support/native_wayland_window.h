#pragma once
// A window of a native Wayland program in the Wayland test session: an
// xdg-shell toplevel over a connection of its own to the compositor, with no
// X server between (as a terminal such as weston-terminal or foot is), all of
// one colour. The compositor manages it as it does any such window (sway
// tiles it and gives it the keyboard as it maps). It records the pointer's
// buttons that reach it and whether it has the keyboard, and answers the
// compositor while the test's event loop runs. Off a Wayland session it is
// not valid.
#include <QRgb>
#include <memory>

namespace lmd::test {

class NativeWaylandWindow
{
public:
    // Maps the window, titled `title` (as the compositor's tree names it).
    explicit NativeWaylandWindow(const char* title, QRgb colour = 0xFFFFFF);
    ~NativeWaylandWindow();
    NativeWaylandWindow(const NativeWaylandWindow&) = delete;
    NativeWaylandWindow& operator=(const NativeWaylandWindow&) = delete;

    bool IsValid() const;

    // Each after the compositor has answered everything asked before (a
    // round trip).
    // Whether the compositor has given the window its size and the window
    // has shown its picture at that size.
    bool Shown();
    // Whether the window has the seat's keyboard now.
    bool HasKeyboard();
    // The button presses and releases (wheel steps aside) that reached it.
    int ButtonEvents();
    // The key presses that reached it.
    int KeyPresses();

private:
    struct Client;
    std::unique_ptr<Client> client_;
};

} // namespace lmd::test
