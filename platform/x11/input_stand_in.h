#pragma once
// A window's pointer input while its pixels are off the screen. The X server
// gives a window input only within its bounding shape, so a window whose
// bounding shape is held empty (WindowPixelsHidden) would let every click and
// wheel step through to the windows below it, the desktop and the window
// manager. An InputStandIn is an input-only X window (no pixels: no screen
// picture and no compositing manager sees it) that takes the window's place
// meanwhile:
//  - it stands just above the window's outermost X window (the window
//    manager's frame around it), so the windows above the window (those it
//    owns, others kept on top) stay above it; it is override-redirect, so no
//    window manager frames, lists, stacks or focuses it;
//  - it takes the pointer where the window would, within the window's region
//    (its input shape: the stealth hole lets clicks through as the window does);
//  - every button press, release and motion it receives is handed to Qt as
//    an event of the window's own X window, in the order the server sent it
//    and at the window's coordinates, so the window handles it as if it had
//    stayed on the screen: wheel steps, clicks, double clicks, right-clicks;
//  - it leaves when the window's pixels come back, or, when pointer buttons
//    are held then (a press it took keeps the pointer with it until its
//    release, as the window's own would), once they are all up.
// Off X11 it does nothing.
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <memory>

class QWidget;

namespace platform {

class InputStandIn
{
public:
    explicit InputStandIn(QWidget& window);
    ~InputStandIn(); // its X window goes with it
    InputStandIn(const InputStandIn&) = delete;
    InputStandIn& operator=(const InputStandIn&) = delete;

    // Stands, still unmapped, over the window's X window as it stands now,
    // taking the pointer events Qt takes there; its X window, or 0 when the
    // window has none. Its input shape, where it takes the pointer, is the
    // caller's to set (window_region, the one place that sets shapes).
    unsigned long Place();
    // Takes the pointer in the window's place, once placed.
    void Cover();
    // Gives the pointer back to the window: at once, or once no button is held.
    void Uncover();

    // The input-only X window (0 before the first Cover), and whether it is mapped.
    unsigned long Id() const { return id_; }
    bool Mapped() const { return mapped_; }

private:
    class Forwarder;

    void Unmap();
    // Whether an X window is the stand-in.
    bool Is(unsigned long id) const { return id_ != 0 && id == id_; }
    // The window's X window now (0 when the window has none or has gone).
    unsigned long Target() const;
    // What to add to a point of the stand-in for the same screen point in the
    // window: the window's move since it was covered (a drag of it while a
    // button pressed on the stand-in is held).
    QPoint Offset() const;

    const QPointer<QWidget> window_;
    unsigned long id_ = 0;
    unsigned long selectedLike_ = 0; // the X window whose pointer events it takes
    bool mapped_ = false;
    QPoint coveredAt_; // the window's place (Qt's) when it was covered
    QTimer buttonsUp_; // polls for the release of buttons held at Uncover
    std::unique_ptr<Forwarder> forwarder_;
};

} // namespace platform
