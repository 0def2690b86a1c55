#pragma once
// Real input in the Wayland test session, on the path a user's own goes: a
// device on the compositor's seat, so that the compositor decides which
// surface the pointer is over and which has the keyboard, and XWayland hands
// the events to the X window under the pointer, as it does for a real mouse.
// (XTest input, tests/support/xdotool.h, stays inside XWayland: the
// compositor never sees it.)
//
// Each device is made over a Wayland connection of its own (WAYLAND_DISPLAY)
// and lives as long as its object; every step waits until the compositor has
// taken it (a round trip), and so does the device's end: sway 1.7 crashes on
// devices made and taken away in quick succession without one. Off a Wayland
// session, or where the compositor offers no such devices, the object is not
// valid and every step fails.
#include <QPoint>
#include <QRect>
#include <Qt>
#include <memory>

namespace lmd::test {

// A mouse on the seat (wlroots' virtual pointer), moved to points of the
// screen: the compositor's output layout, which XWayland's screen covers
// pixel for pixel (each output at its position, of its mode's size divided
// by its scale).
class SeatPointer
{
public:
    SeatPointer();
    ~SeatPointer();
    SeatPointer(const SeatPointer&) = delete;
    SeatPointer& operator=(const SeatPointer&) = delete;

    bool IsValid() const;
    // The outputs' layout, which the pointer's moves span.
    QRect Layout() const;

    // Each true when the compositor has taken the step.
    bool MoveTo(QPoint point);
    // To the layout's bottom-right corner, where a new pointer starts and an
    // ended one is left: the compositor draws the seat's cursor into the
    // screen, and there it stays off the tests' windows and screenshots.
    bool MoveAway();
    bool Press(Qt::MouseButton button = Qt::LeftButton);
    bool Release(Qt::MouseButton button = Qt::LeftButton);
    bool Click(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    // Wheel notches where the pointer is: positive away from the user (up),
    // as Qt's angleDelta counts them.
    bool Wheel(int notches);

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

// A keyboard on the seat (the virtual keyboard protocol) with the US
// keymap: its keys go to the surface the compositor gives the keyboard to.
// Keys are evdev codes (<linux/input-event-codes.h>: KEY_END, KEY_LEFTCTRL ...).
class SeatKeyboard
{
public:
    SeatKeyboard();
    ~SeatKeyboard();
    SeatKeyboard(const SeatKeyboard&) = delete;
    SeatKeyboard& operator=(const SeatKeyboard&) = delete;

    bool IsValid() const;

    // Each true when the compositor has taken the key (and the modifiers it
    // leaves down).
    bool Press(unsigned key);
    bool Release(unsigned key);
    bool Tap(unsigned key);

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

} // namespace lmd::test
