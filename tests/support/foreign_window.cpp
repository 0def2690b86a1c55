#include "tests/support/foreign_window.h"

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lmd::test {

void ForeignWindow::CloseDisplay::operator()(Display* display) const
{
    XCloseDisplay(display);
}

ForeignWindow::ForeignWindow(const QRect& rect) : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        return;
    Display* const display = display_.get();
    id_ = XCreateSimpleWindow(display, DefaultRootWindow(display), rect.x(), rect.y(),
                              static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()), 0,
                              BlackPixel(display, DefaultScreen(display)),
                              WhitePixel(display, DefaultScreen(display)));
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
    XMapWindow(display, id_);
    XSync(display, False);
}

ForeignWindow::~ForeignWindow() = default; // closing the connection takes the window away

} // namespace lmd::test
