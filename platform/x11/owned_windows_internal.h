#pragma once
// The pieces that the rooms of owned windows share (see owned_windows.h for
// the whole): ownership and chains (owned_windows.cpp), stacking
// (owned_windows_stacking.cpp), the focus keeper (owned_windows_focus.cpp)
// and modal runs (owned_windows_modal.cpp). Not for use outside them.
#include "platform/x11/window_list.h"

#include <cstddef>
#include <vector>

class QDialog;
class QWidget;

namespace platform::owned {

// Ownership and chains.

// The top-level widget whose window owns window, or null.
QWidget* OwnerOf(const QWidget& window);

// The window at the top of the chain of owners that window is in (window
// itself when nothing owns it).
const QWidget& ChainTop(const QWidget& window);

// Whether the window has the stays-on-top flag.
bool KeptOnTop(const QWidget& window);

// The windows that owner owns directly.
std::vector<QWidget*> DirectlyOwnedWindows(const QWidget& owner);

// The shown windows that owner owns, directly or through others, in the
// order to stack them above it: each one after the window that owns it, and
// the windows of one owner bottom to top as they stand now (a hidden one
// counts as the lowest).
std::vector<QWidget*> ShownOwnedWindows(const QWidget& owner);

// The program's top-level widget that shows in the X window, or null.
QWidget* WidgetIn(unsigned long id);

// Stacking.

// Where the window stands in `stacking` (the desktop's windows, topmost
// first), 0 on top; one it does not list counts as the lowest.
std::ptrdiff_t Depth(const QWidget& window, const std::vector<TopLevelWindow>& stacking);

// Sorts the windows bottom to top as they stand in `stacking`.
void SortBottomToTop(std::vector<QWidget*>& windows, const std::vector<TopLevelWindow>& stacking);

// Stacks the shown windows in their order, bottom to top, each just above the
// one before it, as the window manager (or its absence) allows.
void StackInOrder(const std::vector<QWidget*>& bottomToTop);

// The window that has the keyboard focus, as the window manager says
// (without one, as the X server says); 0 for none.
unsigned long ActiveXWindow();

// The focus keeper: one for the application, made by InstallFocusKeeper
// once there is an X display; the calls below do nothing without it.

void InstallFocusKeeper();

// The dialog that waits on owner (when one does) comes forward and takes the
// focus (a click on the owner asks for it).
void HandFocusOn(QWidget& owner);

// A modal run opened the dialog: once the focus rests, the dialog has it,
// unless another window shows after it.
void DialogOpened(QDialog& dialog);

// The window shows (or shows again).
void WindowShown(const QWidget& window);

// The window, which has the focus, is leaving the screen: its X window is
// still mapped (a window manager has not yet chosen where the focus goes).
void WindowLeaving(const QWidget& window);

// The window, which has the focus, closes (hidden or destroyed).
void WindowClosing(const QWidget& window);

// Modal runs.

// The dialog that waits for an answer while modal runs keep owner disabled,
// or null; the leaving window, on its way off the screen, counts as hidden.
QDialog* WaitingDialog(const QWidget& owner, const QWidget* leaving = nullptr);

} // namespace platform::owned
