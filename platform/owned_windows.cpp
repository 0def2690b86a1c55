#include "platform/owned_windows.h"

#include "platform/window_list.h"
#include "platform/x11_window.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QExposeEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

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

// The windows that owner owns directly.
std::vector<QWidget*> DirectlyOwnedWindows(const QWidget& owner)
{
    std::vector<QWidget*> owned;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (OwnerOf(*widget) == &owner)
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
    const auto depth = [&](const QWidget* widget) {
        const WindowId id = CurrentXWindow(*widget);
        return std::find_if(stacking.begin(), stacking.end(),
                            [id](const TopLevelWindow& w) { return w.id == id; }) -
               stacking.begin();
    };
    const auto append = [&](const auto& self, const QWidget& from) -> void {
        std::vector<QWidget*> direct = DirectlyOwnedWindows(from);
        if (direct.size() > 1) {
            if (stacking.empty())
                stacking = EnumTopLevelWindows();
            std::stable_sort(direct.begin(), direct.end(),
                             [&](const QWidget* a, const QWidget* b) { return depth(a) > depth(b); });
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

// Keeps the window on top of other windows exactly while `onTop`. Qt makes a
// shown window a new X window for that (hidden, then shown again), mapped
// with the state of its flags and the owner it has then: window managers take
// both at the map, and some (xfwm4) only then.
void KeepOnTop(QWidget& window, bool onTop)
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
        KeepOnTop(*window, onTop);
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

// How owned windows are put just above their owner: directly without a
// window manager; asked of one that takes _NET_RESTACK_WINDOW (as a pager
// asks); left to the others. (xfwm4 does not take it, and asked the older
// way, ICCCM's configure request with a sibling, it lifts both windows into
// a layer above the normal one; it keeps owned windows above their owner
// itself.)
enum class Stacking
{
    Direct,
    Requested,
    LeftToWindowManager,
};

Stacking CurrentStacking()
{
    if (!WindowManagerRuns())
        return Stacking::Direct;
    return WindowManagerSupports("_NET_RESTACK_WINDOW") ? Stacking::Requested : Stacking::LeftToWindowManager;
}

// Puts the shown window just above the shown sibling, as `stacking` says.
void StackAbove(const QWidget& window, const QWidget& sibling, Stacking stacking)
{
    Display* const display = XDisplay();
    const unsigned long id = CurrentXWindow(window);
    const unsigned long siblingId = CurrentXWindow(sibling);
    if (!display || !id || !siblingId)
        return;
    switch (stacking) {
    case Stacking::Direct: {
        XWindowChanges changes{};
        changes.sibling = siblingId;
        changes.stack_mode = Above;
        XConfigureWindow(display, id, CWSibling | CWStackMode, &changes);
        break;
    }
    case Stacking::Requested: {
        constexpr long kFromPager = 2;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = id;
        request.xclient.message_type = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = kFromPager;
        request.xclient.data.l[1] = static_cast<long>(siblingId);
        request.xclient.data.l[2] = Above;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
        break;
    }
    case Stacking::LeftToWindowManager:
        return;
    }
    XFlush(display);
}

// The modal runs on one owner, oldest first: the owner takes no input while
// there is one. A child of the owner.
class ModalRuns final : public QObject
{
public:
    static constexpr const char* kName = "lmd-modal-runs";

    static ModalRuns* Find(const QWidget& owner)
    {
        return owner.findChild<ModalRuns*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    }

    static ModalRuns& Of(QWidget& owner)
    {
        ModalRuns* const runs = Find(owner);
        return runs ? *runs : *new ModalRuns(owner); // owned by the owner, as its child
    }

    // The dialog that waits for an answer while runs keep owner disabled:
    // the newest run's dialog, or, while runs of its own keep it disabled,
    // theirs; null while no run does.
    static QDialog* Waiting(const QWidget& owner)
    {
        const ModalRuns* const runs = Find(owner);
        QDialog* dialog = runs ? runs->Newest() : nullptr;
        std::vector<const QWidget*> passed{&owner}; // a chain that comes round again ends there
        while (const ModalRuns* const next = dialog ? Find(*dialog) : nullptr) {
            QDialog* const newest = next->Newest();
            if (!newest || std::find(passed.begin(), passed.end(), newest) != passed.end())
                break;
            passed.push_back(dialog);
            dialog = newest;
        }
        return dialog;
    }

    // The first run disables the owner, remembering whether it found it enabled.
    void Begin(QDialog& dialog)
    {
        if (dialogs_.empty()) {
            enableAtEnd_ = owner_.isEnabled();
            owner_.setEnabled(false);
        }
        dialogs_.push_back(&dialog);
    }

    // The last run enables the owner again if the first found it enabled.
    // The dialog is only compared: it may be on its way out.
    void End(const QDialog& dialog)
    {
        const auto run = std::find(dialogs_.rbegin(), dialogs_.rend(), &dialog);
        if (run == dialogs_.rend())
            return;
        dialogs_.erase(std::next(run).base());
        if (dialogs_.empty() && std::exchange(enableAtEnd_, false))
            owner_.setEnabled(true);
    }

private:
    explicit ModalRuns(QWidget& owner) : QObject(&owner), owner_(owner)
    {
        setObjectName(QString::fromLatin1(kName));
    }

    QDialog* Newest() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }

    QWidget& owner_;
    std::vector<QDialog*> dialogs_;
    bool enableAtEnd_ = false;
};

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
                Restack();
                WatchWindow();
                awaitingExposure_ = true;
            }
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
        }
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
    void OnClick() const
    {
        if (QDialog* const waiting = ModalRuns::Waiting(widget_)) {
            waiting->raise();
            waiting->activateWindow();
        }
    }

    // The widget's QWindow, which a change of window flags may replace.
    void WatchWindow()
    {
        QWindow* const handle = widget_.windowHandle();
        if (handle == window_)
            return;
        if (window_)
            window_->removeEventFilter(this);
        window_ = handle;
        if (handle)
            handle->installEventFilter(this);
    }

    QWidget& widget_;
    QPointer<QWindow> window_;
    bool awaitingExposure_ = false;
};

// One modal run of a dialog: counted on its owner from its start until the
// dialog finishes (or is hidden), then tells done; or until the dialog goes,
// telling nothing. A child of the dialog, so it goes with it.
class ModalRun final : public QObject
{
public:
    ModalRun(QDialog& dialog, QWidget* owner, std::function<void(int)> done)
        : QObject(&dialog), dialog_(dialog), runs_(owner ? &ModalRuns::Of(*owner) : nullptr),
          done_(std::move(done))
    {
        if (runs_)
            runs_->Begin(dialog);
        connect(&dialog, &QDialog::finished, this, &ModalRun::Finish);
        dialog.installEventFilter(this);
    }
    // Runs while the dialog is being destroyed: its run ends, done is not told.
    ~ModalRun() override { EndRun(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Hidden without finishing (hide() rather than done()): finished, once
        // the hide has run its course and unless it was part of done().
        if (event->type() == QEvent::Hide && !event->spontaneous())
            QTimer::singleShot(0, this, [this] {
                if (!dialog_.isVisible())
                    Finish(dialog_.result());
            });
        return false;
    }

private:
    void Finish(int result)
    {
        if (finished_)
            return;
        finished_ = true;
        dialog_.removeEventFilter(this);
        EndRun();
        deleteLater();
        if (done_)
            std::exchange(done_, nullptr)(result);
    }

    void EndRun()
    {
        if (runs_)
            std::exchange(runs_, nullptr)->End(dialog_);
    }

    QDialog& dialog_;
    QPointer<ModalRuns> runs_; // gone with the owner
    std::function<void(int)> done_;
    bool finished_ = false;
};

} // namespace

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
    OwnershipWatch::Install(window);
    OwnershipWatch::Install(top);
    RaiseOwnedWindows(top);
}

void RaiseOwnedWindows(QWidget& owner)
{
    FollowChainTop(owner);
    if (!owner.isVisible())
        return;
    const Stacking stacking = CurrentStacking();
    const QWidget* below = &owner;
    for (const QWidget* window : ShownOwnedWindows(owner)) {
        NameOwner(*window, *OwnerOf(*window));
        StackAbove(*window, *below, stacking);
        below = window;
    }
}

void OpenModal(QDialog& dialog, QWidget* owner, std::function<void(int result)> done)
{
    QWidget* const top = owner ? owner->window() : nullptr;
    if (top)
        SetOwner(dialog, *top);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setResult(QDialog::Rejected);
    new ModalRun(dialog, top, std::move(done)); // owned by the dialog, as its child
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

int RunModal(QDialog& dialog, QWidget* owner)
{
    QEventLoop loop;
    std::optional<int> result;
    // The dialog may finish after this frame has gone (the program ended the
    // loop, the caller kept the dialog): then there is nothing to tell.
    const QPointer<QEventLoop> alive(&loop);
    OpenModal(dialog, owner, [alive, &result](int finished) {
        if (!alive)
            return;
        result = finished;
        alive->quit();
    });
    // A dialog destroyed meanwhile never finishes: its going ends the wait.
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!result)
        loop.exec(QEventLoop::DialogExec);
    return result.value_or(QDialog::Rejected);
}

} // namespace platform
