#pragma once
// Owned windows and modal runs, as the clock's windows need them.
//
// A window the clock opens (a dialog, a popup, a message box, a ticker) is
// owned by the window that opens it: it always stands above its owner, and
// while the owner is kept on top of other windows, so is it. Owners form
// chains (the clock owns the settings dialog, which owns the time query): a
// window is kept on top exactly while the window at the top of its chain is,
// under every window manager, and stands above its owner directly or through
// the chain.
//
// Under a window manager that follows the freedesktop hints this is the
// window manager's work, told two things of each owned window when it maps
// the window: its owner, in WM_TRANSIENT_FOR (Qt writes it before each map of
// a dialog, so an owned window of the plain Qt::Window type becomes a
// Qt::Dialog), and whether it is kept on top, by the window's own
// stays-on-top flag, which Qt writes into _NET_WM_STATE before each map.
// Some window managers (xfwm4) take the owner only at the map: when an owner
// has a new X window, WM_TRANSIENT_FOR names it, and a window shown under an
// owner of another stays-on-top state is made a new X window with the
// owner's state, mapped after its owner's. Without a window manager, the
// owned windows are stacked just above their owner each time it or they
// show; window managers that take _NET_RESTACK_WINDOW are asked the same.
//
// When the top of a chain starts or stops being kept on top (the clock's
// TopMost setting), every window of the chain changes with it, and what the
// user sees of them stays: the active window keeps the focus, and the shown
// windows keep their order among themselves and their places. The window
// manager is asked to change the state of the windows as they are
// (_NET_WM_STATE), which openbox, xfwm4, metacity and fluxbox take, each
// window as it stands; some raise the windows in the order of the requests
// or hand the focus on meanwhile, so the order and the focus are put back
// once the window manager has changed them all (one that takes no request to
// restack windows, as xfwm4, is asked to put one window above another, one
// window at a time). A window whose state it has not changed by then (icewm
// keeps a window that it mapped kept on top so) is shown again with the new
// state, together with the windows above it, and then the focus, the order
// and the places are put back. Without a window
// manager nothing keeps a window on top: the windows keep their flag, which
// Qt writes at their next map.
//
// Where the window manager sets each window where it wants it (sway centres
// them), the clock bypasses it to stand at its place, and so stands above
// every window it manages: an owned window set over the top of its chain
// would be hidden behind it. Under sway, each time such a window shows,
// sway is asked to move it where the program placed it (when it did), and
// clear of the top of its chain, as little as it must, within that window's
// monitor; each time it changes its size, clear of the top again.
//
// A modal run is modal to its owner only: the owner takes no input while the
// dialog is up (it keeps painting); every other window of the program, the
// clock's menus and the tray icon's included, keeps working. Qt's own window
// modality is not used for it: Qt blocks every window related to the modal
// one through owners, and every window of the program is owned by the clock.
// Several runs may be modal to one owner at once (the stealth hint from the
// clock's menu and the settings from the tray menu): they are counted per
// owner, and the owner stays disabled until the last of them ends, in
// whatever order and however each ends (its dialog finished, hidden or
// destroyed). The first run finds the owner enabled or not; only an owner it
// found enabled is enabled again at the end: one disabled before any run
// began is someone else's to enable.
//
// A window that modal runs keep disabled never keeps the keyboard focus, at
// any time and however it gets it (a click on it, the window manager's choice
// after another window closed, a taskbar's activation, the end of a run):
// the dialog of the newest run on it comes forward and takes the focus (a
// dialog that a run of its own keeps disabled passes that on to its newest
// run's dialog, and so on, as far down as a shown dialog waits), so the
// keyboard goes on working the dialog that waits for an answer. When a
// window of the program that has the focus closes (a dialog, a popup, a
// message box) while a dialog waits up its chain of owners, that dialog takes
// the focus, not the disabled owner nor another program's window that the
// window manager would give it to; unless the focus goes to another window
// of the program. The focus is looked at once it has rested for a moment, so
// that windows opening or coming forward one after the other keep the focus
// of the last of them.
//
// Owned windows and modal dialogs are top-level widgets without a parent
// widget: a disabled owner would disable its child widgets, and a child widget
// would go with its parent.
#include <functional>

class QDialog;
class QWidget;

namespace platform {

// Makes owner's top-level window the owner of window, now and for every later
// show of either; a later call names another owner. Gives window the type and
// the stays-on-top flag that ownership asks for (see above; a shown window
// shows again as a new X window when they change).
void SetOwner(QWidget& window, QWidget& owner);

// Keeps window's top-level window on top of other windows exactly while
// onTop, and with it every window it owns, directly or through others (see
// above). Returns at once; the window manager takes the change soon after.
void KeepOnTop(QWidget& window, bool onTop);

// Gives the windows that owner owns, directly or through others, the
// stays-on-top flag of the top of their chain, and stacks the shown ones
// just above owner. Called after owner was raised; each show of the owner
// does it itself.
void RaiseOwnedWindows(QWidget& owner);

// Moves each shown window that owner owns, directly or through others, and
// that the monitors do not show wholly (its frame included), as little as it
// must to lie wholly within the work area of one monitor (MovedOntoMonitors):
// after a monitor went or the screen shrank.
void KeepOwnedWindowsOnMonitors(const QWidget& owner);

// Shows dialog as owned by owner's window (when given) and modal to it: the
// owner is disabled until the last modal run on it finishes (accept, reject,
// done, its close box, a plain hide, or its dialog destroyed), then enabled
// again (if the first run found it so). When the dialog finishes, done gets
// its result. Returns at once. A dialog destroyed before it finished ends its
// run and calls nothing.
void OpenModal(QDialog& dialog, QWidget* owner, std::function<void(int result)> done);

// The same, waiting in a local event loop until the dialog finishes; returns
// its result. A dialog destroyed while the loop waits ends the wait with
// QDialog::Rejected. The program's end ends the loop too: then the dialog is
// still up, the result is QDialog::Rejected, and the caller's frame unwinds.
int RunModal(QDialog& dialog, QWidget* owner);

} // namespace platform
