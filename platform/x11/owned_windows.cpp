// Owned windows: ownership and chains of owners, and what follows each show
// of an owned window or an owner. (The whole is described in owned_windows.h.)
#include "platform/x11/owned_windows.h"

#include "platform/api/monitors.h"
#include "platform/x11/owned_windows_internal.h"
#include "platform/x11/sway_ipc.h"
#include "platform/x11/x11_window.h"

#include <QApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::owned {

// The top-level widget whose window owns window, or null.
QWidget* OwnerOf(const QWidget& window)
{
    const QWindow* const handle = window.windowHandle();
    const QWindow* const owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == owner)
            return widget;
    }
    return nullptr;
}

// The window at the top of the chain of owners that window is in (window
// itself when nothing owns it).
const QWidget& ChainTop(const QWidget& window)
{
    const QWidget* top = &window;
    while (const QWidget* const up = OwnerOf(*top))
        top = up;
    return *top;
}

bool KeptOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

namespace {

// Whether the window is a popup (a menu, a combo box's list, a tooltip): the
// X server shows it above every other window, without the window manager,
// until it closes. It is nobody's owned window: neither a stays-on-top flag
// nor a place in its owner's chain means anything to it, and the new X window
// a changed flag takes would close it (the clock's menu, when an alarm popup
// came to be owned by the clock while the menu was open).
bool IsPopup(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

} // namespace

// The windows that owner owns directly.
std::vector<QWidget*> DirectlyOwnedWindows(const QWidget& owner)
{
    std::vector<QWidget*> owned;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!IsPopup(*widget) && OwnerOf(*widget) == &owner)
            owned.push_back(widget);
    }
    return owned;
}

// The shown windows that owner owns, directly or through others, in the
// order to stack them above it: each one after the window that owns it, and
// the windows of one owner bottom to top as they stand now (a hidden one
// counts as the lowest). Ordered by the stacking alone, they would keep an
// owned window under its own owned one where a window manager had raised it
// so at the owner's map (icewm does).
std::vector<QWidget*> ShownOwnedWindows(const QWidget& owner)
{
    std::vector<QWidget*> owned;
    std::vector<TopLevelWindow> stacking; // topmost first; read once it is needed
    const auto append = [&](const auto& self, const QWidget& from) -> void {
        std::vector<QWidget*> direct = DirectlyOwnedWindows(from);
        if (direct.size() > 1) {
            if (stacking.empty())
                stacking = EnumTopLevelWindows();
            SortBottomToTop(direct, stacking);
        }
        for (QWidget* window : direct) {
            if (window->isVisible() && CurrentXWindow(*window))
                owned.push_back(window);
            self(self, *window); // a hidden window's own windows too
        }
    };
    append(append, owner);
    return owned;
}

// The program's top-level widget that shows in the X window, or null.
QWidget* WidgetIn(unsigned long id)
{
    if (!id)
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (CurrentXWindow(*widget) == id)
            return widget;
    }
    return nullptr;
}

namespace {

constexpr int kLookAgainMs = 100;

// Keeps the window on top of other windows exactly while `onTop`. Qt makes a
// shown window a new X window for that (hidden, then shown again), mapped
// with the state of its flags and the owner it has then: window managers take
// both at the map, and some (xfwm4) the owner only then.
void FollowOnTop(QWidget& window, bool onTop)
{
    if (KeptOnTop(window) == onTop)
        return;
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        window.show();
}

// Gives every window that owner owns, directly or through others, the
// stays-on-top flag of the top of owner's chain, owners before the windows
// they own (so each new X window is mapped after its owner's).
void FollowChainTop(const QWidget& owner)
{
    const bool onTop = KeptOnTop(ChainTop(owner));
    for (QWidget* window : DirectlyOwnedWindows(owner)) {
        FollowOnTop(*window, onTop);
        FollowChainTop(*window);
    }
}

// WM_TRANSIENT_FOR of the window's X window: its owner's X window as it is
// now. Qt writes it before each map of a dialog; this names an owner whose X
// window has changed since. Written only when it names another window: some
// window managers (xfwm4) forget which window a managed window belongs to
// whenever the property is written, even unchanged.
void NameOwner(const QWidget& window, const QWidget& owner)
{
    Display* const display = XDisplay();
    const unsigned long id = CurrentXWindow(window);
    const unsigned long ownerId = CurrentXWindow(owner);
    if (!display || !id || !ownerId)
        return;
    Window named = 0;
    if (XGetTransientForHint(display, id, &named) && named == ownerId)
        return;
    XSetTransientForHint(display, id, ownerId);
    XFlush(display);
}

// Where the top of the window's chain bypasses the window manager, it stands
// above every window that the window manager manages (the clock does so where
// the window manager sets each window where it wants it, see session.h): a
// window of the chain that the window manager has set over it would be hidden
// behind it. Under sway (the window manager that centres each window) sway is
// asked to move the window where the program placed it (`placed`, when it
// did), and clear of the top, as little as it must, within the top's monitor;
// its title bar and borders, which sway draws, too. Sway may take the window
// into its tree a while after the window first shows: it is looked for
// again, `tries` times at most.
void KeepClearOfChainTop(QWidget& window, std::optional<QPoint> placed, int tries = 20)
{
    const QWidget& top = ChainTop(window);
    if (&top == &window || !top.isVisible() || !top.windowFlags().testFlag(Qt::X11BypassWindowManagerHint) ||
        window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint) || !sway::Available())
        return;
    const unsigned long id = CurrentXWindow(window);
    if (!id)
        return;
    // (Each request goes with the window.)
    sway::Request(sway::MessageType::GetTree, {}, window,
                  [&window, id, placed, tries](const std::optional<QByteArray>& tree) {
                      if (!tree || CurrentXWindow(window) != id || !window.isVisible())
                          return;
                      const std::optional<QRect> outer = sway::OuterRectOf(*tree, id);
                      if (!outer) {
                          if (tries > 1)
                              QTimer::singleShot(kLookAgainMs, &window, [&window, placed, tries] {
                                  KeepClearOfChainTop(window, placed, tries - 1);
                              });
                          return;
                      }
                      const QRect wanted = placed ? QRect(*placed, outer->size()) : *outer;
                      const QRect keepClear = ChainTop(window).frameGeometry();
                      const std::vector<Monitor> monitors = Monitors();
                      const Monitor* const monitor = MonitorOf(keepClear, monitors);
                      const QRect place = wanted.intersects(keepClear) && monitor
                                              ? MovedClearOf(wanted, keepClear, monitor->workArea).value_or(wanted)
                                              : wanted; // where it stands, on whichever monitor
                      if (place.topLeft() != outer->topLeft())
                          sway::Request(sway::MessageType::RunCommand, sway::MoveCommand(id, place.topLeft()),
                                        window, [](const std::optional<QByteArray>&) {});
                  });
}

// Follows the shows of an owned window and of an owner, and the clicks on it.
class OwnershipWatch final : public QObject
{
public:
    static constexpr const char* kName = "lmd-owned-windows";

    static void Install(QWidget& widget)
    {
        if (!widget.findChild<OwnershipWatch*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
            new OwnershipWatch(widget); // owned by the widget, as its child
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &widget_) {
            // After show() mapped the X window (a new one, too). A window
            // mapped shows on top of its owner's other windows; its own go
            // above it.
            if (event->type() == QEvent::ShowToParent) {
                WindowShown(widget_);
                Restack();
                WatchWindow();
                awaitingExposure_ = true;
                // Where the program placed it, if it did, before the window
                // manager has set it anywhere.
                placed_ = widget_.testAttribute(Qt::WA_Moved) ? std::optional(widget_.pos()) : std::nullopt;
            }
            // (Also as the widget is destroyed: a shown window hides first.)
            if (event->type() == QEvent::Hide && IsActive())
                WindowClosing(widget_);
            return false;
        }
        // A window manager takes the window over between the map and its
        // first exposure: owned windows named or stacked against it before
        // that may find it unknown. So once more when the window first
        // shows on the screen.
        // (Xlib's Expose macro hides QEvent's name: the event's class tells.)
        if (awaitingExposure_ && dynamic_cast<const QExposeEvent*>(event) && window_->isExposed()) {
            awaitingExposure_ = false;
            Restack();
            KeepClearOfChainTop(widget_, placed_);
        }
        // A window manager that sets windows where it wants does so again
        // when one changes its size.
        if (event->type() == QEvent::Resize && watched == window_ && !awaitingExposure_ &&
            widget_.isVisible())
            KeepClearOfChainTop(widget_, std::nullopt);
        // The widgets of a disabled window drop the presses; its QWindow sees them first.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            OnClick();
        return false;
    }

private:
    explicit OwnershipWatch(QWidget& widget) : QObject(&widget), widget_(widget)
    {
        setObjectName(QString::fromLatin1(kName));
        widget.installEventFilter(this);
        WatchWindow();
    }

    void Restack() const
    {
        if (const QWidget* const owner = OwnerOf(widget_))
            NameOwner(widget_, *owner);
        RaiseOwnedWindows(widget_);
    }

    // On an owner that modal runs keep disabled, the dialog that waits comes
    // forward and takes the focus.
    void OnClick() const { HandFocusOn(widget_); }

    // Whether the window has the focus, as Qt or the window manager says.
    // (As a window hides, Qt no longer calls it its active window, but still
    // its focus window; the window manager may have moved on already.)
    bool IsActive() const
    {
        const unsigned long id = CurrentXWindow(widget_);
        const QWindow* const focus = QGuiApplication::focusWindow();
        return (focus && focus == widget_.windowHandle()) || (id && ActiveXWindow() == id);
    }

    // The widget's QWindow, which a change of window flags may replace. Qt
    // tells that it stops being visible before it unmaps the X window (the
    // widget's Hide comes after): the focus it has can be handed on while no
    // window manager has chosen where it goes.
    void WatchWindow()
    {
        QWindow* const handle = widget_.windowHandle();
        if (handle == window_)
            return;
        if (window_) {
            window_->removeEventFilter(this);
            disconnect(visibility_);
        }
        window_ = handle;
        if (handle) {
            handle->installEventFilter(this);
            visibility_ = connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
                if (!visible && IsActive())
                    WindowLeaving(widget_);
            });
        }
    }

    QWidget& widget_;
    QPointer<QWindow> window_;
    QMetaObject::Connection visibility_;
    bool awaitingExposure_ = false;
    std::optional<QPoint> placed_;
};

} // namespace

} // namespace platform::owned

namespace platform {

using namespace owned;

void SetOwner(QWidget& window, QWidget& owner)
{
    QWidget& top = *owner.window();
    if (&top == &window || !window.isWindow())
        return;
    // Qt names the owner of a dialog, tool or popup window before each map,
    // when window managers read it; a plain window it maps without one, and
    // not every window manager takes one named later. So an owned window is
    // a dialog as far as its type goes, and kept on top while the top of its
    // chain of owners is. (A change of either makes a shown window a new one.)
    Qt::WindowFlags flags = window.windowFlags();
    if (window.windowType() == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    flags.setFlag(Qt::WindowStaysOnTopHint, KeptOnTop(ChainTop(top)));
    if (flags != window.windowFlags()) {
        const bool shown = window.isVisible();
        window.setWindowFlags(flags);
        if (shown)
            window.show();
    }
    // Both need their QWindow; the owned one's transient parent is what Qt
    // writes into WM_TRANSIENT_FOR when it shows a dialog or tool window.
    window.winId();
    top.winId();
    window.windowHandle()->setTransientParent(top.windowHandle());
    InstallFocusKeeper();
    OwnershipWatch::Install(window);
    OwnershipWatch::Install(top);
    RaiseOwnedWindows(top);
}

void RaiseOwnedWindows(QWidget& owner)
{
    FollowChainTop(owner);
    if (!owner.isVisible())
        return;
    std::vector<QWidget*> chain{&owner};
    for (QWidget* window : ShownOwnedWindows(owner)) {
        NameOwner(*window, *OwnerOf(*window));
        chain.push_back(window);
    }
    StackInOrder(chain);
}

void KeepOwnedWindowsOnMonitors(const QWidget& owner)
{
    const std::vector<Monitor> monitors = Monitors();
    for (QWidget* const window : ShownOwnedWindows(owner)) {
        const QRect frame = window->frameGeometry();
        const QRect place = MovedOntoMonitors(frame, monitors, &Monitor::workArea);
        if (place != frame)
            window->move(place.topLeft()); // a window's position is its frame's
    }
}

} // namespace platform
