/*
 * Makes and drives one top-level X window over its own Xlib connection, which a unique_ptr closes
 * through CloseDisplay. The constructor sets the size and window-manager hints and, depending on
 * Kind, override-redirect or _NET_WM_STATE, all before mapping the window. Every method returns
 * early, or 0, when the display did not open. Requests are followed by XSync, so the server has
 * handled them when a call returns. ButtonEvents drains the event queue and keeps a running total
 * in buttonEvents_.
 */
#include "tests/support/foreign_window.h"

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lmd::test {

namespace {

// The pixel value of a colour in the screen's default colour map.
unsigned long Pixel(Display* display, QRgb colour)
{
    XColor exact{};
    // Widens each 8-bit channel to XColor's 16 bits: 0xFF*0x101 = 0xFFFF and 0x80*0x101 = 0x8080,
    // so 0..255 covers 0..65535 evenly.
    exact.red = static_cast<unsigned short>(qRed(colour) * 0x101);
    exact.green = static_cast<unsigned short>(qGreen(colour) * 0x101);
    exact.blue = static_cast<unsigned short>(qBlue(colour) * 0x101);
    // If the colour map cannot give the colour, the window falls back to white.
    return XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &exact)
               ? exact.pixel
               : WhitePixel(display, DefaultScreen(display));
}

} // namespace

void ForeignWindow::CloseDisplay::operator()(Display* display) const
{
    XCloseDisplay(display);
}

ForeignWindow::ForeignWindow(const QRect& rect, QRgb colour, Kind kind) : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        return;
    Display* const display = display_.get();
    id_ = XCreateSimpleWindow(display, DefaultRootWindow(display), rect.x(), rect.y(),
                              static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()), 0,
                              BlackPixel(display, DefaultScreen(display)), Pixel(display, colour));
    // Where it asked to be, not where a window manager would place it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(display, id_, &hints);
    // A plain application window, shown as it maps, taking the focus.
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(display, id_, &wmHints);
    XStoreName(display, id_, "foreign");
    if (kind == Kind::OverrideRedirect) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        // Set before XMapWindow: a window manager only intercepts the map of a window that is not
        // override-redirect.
        XChangeWindowAttributes(display, id_, CWOverrideRedirect, &attributes);
    }
    if (kind == Kind::KeptOnTop) {
        // The state a window manager reads as the window maps.
        const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        // Xlib takes format-32 data as an array of long, so the one Atom is passed by address as a
        // single element.
        XChangeProperty(display, id_, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
    }
    XMapWindow(display, id_);
    XSync(display, False);
}

ForeignWindow::~ForeignWindow() = default; // closing the connection takes the window away

QRect ForeignWindow::ScreenRect() const
{
    if (!display_)
        return {};
    Display* const display = display_.get();
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, id_, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    Window child = 0;
    // XGetGeometry's x and y are relative to the parent, which is a frame once the window is
    // reparented. Translating (0,0) to root coordinates gives the screen position: for a frame at
    // (100,50) and the window at (5,25) inside it, the result is (105,75).
    XTranslateCoordinates(display, id_, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

void ForeignWindow::Move(QPoint topLeft)
{
    if (!display_)
        return;
    XMoveWindow(display_.get(), id_, topLeft.x(), topLeft.y());
    XSync(display_.get(), False);
}

void ForeignWindow::Raise()
{
    if (!display_)
        return;
    XRaiseWindow(display_.get(), id_);
    XSync(display_.get(), False);
}

void ForeignWindow::RecordButtons()
{
    if (!display_)
        return;
    XSelectInput(display_.get(), id_, ButtonPressMask | ButtonReleaseMask);
    XSync(display_.get(), False);
}

int ForeignWindow::ButtonEvents()
{
    if (!display_)
        return 0;
    Display* const display = display_.get();
    // Flushes and waits first, so events the server has already sent are queued before XPending
    // counts them.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        // Any other event is dropped; the bool adds 0 or 1 to the total kept across calls.
        buttonEvents_ += event.type == ButtonPress || event.type == ButtonRelease;
    }
    return buttonEvents_;
}

} // namespace lmd::test
