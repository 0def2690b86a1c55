// Owned windows: the order the program's windows stand in, and the change
// of a chain's always-on-top state with the scene it keeps. (The whole is
// described in owned_windows.h.)
#include "platform/x11/owned_windows.h"
#include "platform/x11/owned_windows_internal.h"
#include "platform/x11/window_list.h"
#include "platform/x11/x11_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::owned {

// Where the window stands in `stacking` (the desktop's windows, topmost
// first), 0 on top; one it does not list counts as the lowest.
std::ptrdiff_t Depth(const QWidget& window, const std::vector<TopLevelWindow>& stacking)
{
    const WindowId id = CurrentXWindow(window);
    return std::find_if(stacking.begin(), stacking.end(),
                        [id](const TopLevelWindow& w) { return w.id == id; }) -
           stacking.begin();
}

// Sorts the windows bottom to top as they stand in `stacking`.
void SortBottomToTop(std::vector<QWidget*>& windows, const std::vector<TopLevelWindow>& stacking)
{
    std::stable_sort(windows.begin(), windows.end(), [&](const QWidget* a, const QWidget* b) {
        return Depth(*a, stacking) > Depth(*b, stacking);
    });
}

namespace {

// How the program's windows are put in an order: directly without a window
// manager; asked of one that takes _NET_RESTACK_WINDOW (as a pager asks),
// each window just above the one below it; asked of fluxbox, which puts
// every restacked window below its sibling whatever the request says, each
// window just below the one above it; left to the others, which keep owned
// windows above their owner themselves (xfwm4), except where a change of the
// windows' state has them change the order (see ChainScene::PutInOrder).
enum class Stacking
{
    Direct,
    Requested,
    RequestedBelow,
    LeftToWindowManager,
};

Stacking CurrentStacking()
{
    if (!WindowManagerRuns())
        return Stacking::Direct;
    if (!WindowManagerSupports("_NET_RESTACK_WINDOW"))
        return Stacking::LeftToWindowManager;
    return WindowManagerName() == QLatin1String("Fluxbox") ? Stacking::RequestedBelow : Stacking::Requested;
}

// Asks the window manager to put the window just above or below (`detail`)
// the sibling, as a pager asks.
void RequestRestack(Display* display, unsigned long id, unsigned long siblingId, int detail)
{
    constexpr long kFromPager = 2;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = id;
    request.xclient.message_type = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = kFromPager;
    request.xclient.data.l[1] = static_cast<long>(siblingId);
    request.xclient.data.l[2] = detail;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
}

// Asks the window manager to put the window just above the sibling, as
// ICCCM has a client ask for a window the window manager has framed (a
// configure request sent to the root).
void RequestAbove(Display* display, unsigned long id, unsigned long siblingId)
{
    XEvent request{};
    request.xconfigurerequest.type = ConfigureRequest;
    request.xconfigurerequest.display = display;
    request.xconfigurerequest.parent = DefaultRootWindow(display);
    request.xconfigurerequest.window = id;
    request.xconfigurerequest.above = siblingId;
    request.xconfigurerequest.detail = Above;
    request.xconfigurerequest.value_mask = CWSibling | CWStackMode;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
}

} // namespace

// Stacks the shown windows in their order, bottom to top, each just above the
// one before it. Each step keeps the order of the windows put in place before
// it: built upwards from the lowest window where each window goes above its
// neighbour, downwards from the highest where each goes below it.
void StackInOrder(const std::vector<QWidget*>& bottomToTop)
{
    Display* const display = XDisplay();
    const Stacking stacking = CurrentStacking();
    if (!display || stacking == Stacking::LeftToWindowManager)
        return;
    const auto stack = [&](const QWidget& lower, const QWidget& upper) {
        const unsigned long lowerId = CurrentXWindow(lower);
        const unsigned long upperId = CurrentXWindow(upper);
        if (!lowerId || !upperId)
            return;
        if (stacking == Stacking::Direct) {
            XWindowChanges changes{};
            changes.sibling = lowerId;
            changes.stack_mode = Above;
            XConfigureWindow(display, upperId, CWSibling | CWStackMode, &changes);
        } else if (stacking == Stacking::Requested) {
            RequestRestack(display, upperId, lowerId, Above);
        } else {
            RequestRestack(display, lowerId, upperId, Below);
        }
    };
    if (stacking == Stacking::RequestedBelow) {
        for (std::size_t i = bottomToTop.size(); i-- > 1;)
            stack(*bottomToTop[i - 1], *bottomToTop[i]);
    } else {
        for (std::size_t i = 1; i < bottomToTop.size(); ++i)
            stack(*bottomToTop[i - 1], *bottomToTop[i]);
    }
    XFlush(display);
}

// The window that has the keyboard focus, as the window manager says
// (without one, as the X server says); 0 for none.
unsigned long ActiveXWindow()
{
    Display* const display = XDisplay();
    if (!WindowManagerRuns()) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }
    const std::vector<unsigned long> active =
        WindowPropertyItems(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

namespace {

// Asks for the window's client area at the point of the screen, past Qt,
// whose idea of the place may be behind (it learns the new one from the
// window manager's answer).
void MoveTo(const QWidget& window, QPoint topLeft)
{
    Display* const display = XDisplay();
    XMoveWindow(display, CurrentXWindow(window), topLeft.x(), topLeft.y());
    XFlush(display);
}

// The windows of a chain as the user sees them: the top of the chain and
// the shown windows it owns, bottom to top as they stand (each owned window
// above its owner), each where it stands, and the window that is active.
struct ChainScene
{
    struct Place
    {
        QPointer<QWidget> window;
        QPoint topLeft; // of its client area, on the screen, as the X server has it
        // While the window is being put back: the place last asked for, and
        // where the window stood and when, at the asking.
        std::optional<QPoint> asked{};
        QPoint stoodThen{};
        QElapsedTimer askedAt{};
    };
    std::vector<Place> windows; // bottom to top
    QPointer<QWidget> active;
    // While the order is being put back: where the windows stood at the
    // last request for it, and when.
    std::vector<std::ptrdiff_t> depthsThen{};
    QElapsedTimer orderAskedAt{};

    // How long the window manager may take to answer a request for a place
    // or the order, which it may leave unanswered.
    static constexpr int kAnswerMs = 200;

    static ChainScene Of(QWidget& top)
    {
        std::vector<QWidget*> chain = ShownOwnedWindows(top);
        chain.insert(chain.begin(), &top);
        SortBottomToTop(chain, EnumTopLevelWindows());
        ChainScene scene;
        for (QWidget* window : chain)
            scene.windows.push_back({window, ScreenPlace(*window)});
        scene.active = QApplication::activeWindow();
        return scene;
    }

    // The shown windows of the scene that are still there, bottom to top.
    std::vector<QWidget*> Shown() const
    {
        std::vector<QWidget*> shown;
        for (const Place& place : windows) {
            if (place.window && place.window->isVisible())
                shown.push_back(place.window);
        }
        return shown;
    }

    // Restacks the windows in their order and gives the focus back to the
    // window that had it (asked of the window manager before the order, as
    // activating a window may raise it), and starts putting them back where
    // they stood.
    void Restore()
    {
        if (active && active->isVisible() && ActiveXWindow() != CurrentXWindow(*active))
            active->activateWindow();
        StackInOrder(Shown());
        PutBack();
    }

    // Asks for each shown window that does not stand where it stood to go
    // there, once the window manager has answered the last request for it
    // (the window moved, or it had the time to move it). A window manager
    // that does not take a client's place as the client's (icewm puts the
    // frame there) puts it off by as much as it put it off before: the next
    // request is corrected by that. True once every window stands where it
    // stood.
    bool PutBack()
    {
        bool placed = true;
        for (Place& place : windows) {
            if (!place.window || !place.window->isVisible())
                continue;
            const QPoint stands = ScreenPlace(*place.window);
            if (stands == place.topLeft)
                continue;
            placed = false;
            if (place.asked && stands == place.stoodThen && !place.askedAt.hasExpired(kAnswerMs))
                continue; // not answered yet
            place.asked = place.asked ? *place.asked - (stands - place.topLeft) : place.topLeft;
            place.stoodThen = stands;
            place.askedAt.start();
            MoveTo(*place.window, *place.asked);
        }
        return placed;
    }

    // Puts the shown windows back in their order where the window manager
    // keeps it itself, one window at a time, once it has answered the
    // request before (the order changed, or it had the time to change it):
    // the lowest window that stands below the window before it is asked to
    // go just above that one. xfwm4 has a state change put a window that
    // overlaps the active one just above its owner, and raises the others
    // with the windows their owners own; asked so, it gathers the windows
    // of the chain in their order and puts the asking one and the windows
    // it owns on top of them, so each answer puts one more window in order.
    // (A request to go above a window that the asking one stands just above
    // would have it lift the window above every layer: each is asked only
    // once the answer before is in.) True once the windows stand in order.
    bool PutInOrder()
    {
        const std::vector<QWidget*> shown = Shown();
        const std::vector<TopLevelWindow> stacking = EnumTopLevelWindows();
        std::vector<std::ptrdiff_t> depths;
        for (const QWidget* window : shown)
            depths.push_back(Depth(*window, stacking));
        // (Depths count from the top: a window above the one before it is less deep.)
        const auto below = std::adjacent_find(depths.begin(), depths.end(), std::less<>());
        if (below == depths.end())
            return true;
        if (depths == depthsThen && !orderAskedAt.hasExpired(kAnswerMs))
            return false; // not answered yet
        const auto upper = static_cast<std::size_t>(below - depths.begin()) + 1;
        RequestAbove(XDisplay(), CurrentXWindow(*shown[upper]), CurrentXWindow(*shown[upper - 1]));
        depthsThen = std::move(depths);
        orderAskedAt.start();
        return false;
    }
};

// A change of the always-on-top state of a chain under way: the windows of
// the chain, shown as they stood before it (the scene), get the new state,
// and once the window manager has taken it, the scene is restored (a window
// manager may give the focus to another window, raise windows in another
// order or move them while it takes the change). A child of the chain's top.
//
// Shown windows take the change as they are, by a request to the window
// manager to change their state. Some window managers do not take that
// request for a window that they mapped kept on top (icewm): a window whose
// state has not changed once the window manager has had the time to change
// it is hidden and shown again with the new state, and so is every window
// above it, bottom to top, so that the maps keep their order; the scene is
// restored once they are exposed.
class ChainChange final : public QObject
{
public:
    static constexpr const char* kName = "lmd-chain-change";

    static void Begin(QWidget& top, bool onTop)
    {
        // A change that follows one under way keeps the scene of the first.
        ChainChange* const running =
            top.findChild<ChainChange*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
        ChainScene scene = running ? std::move(running->scene_) : ChainScene::Of(top);
        delete running;
        new ChainChange(top, onTop, std::move(scene)); // owned by the top, as its child
    }

private:
    // How long the window manager may take for each step: to change the
    // windows' state, to show the windows shown again, to put them back.
    static constexpr int kTakeMs = 1000;
    static constexpr int kCheckMs = 20;

    ChainChange(QWidget& top, bool onTop, ChainScene scene)
        : QObject(&top), top_(top), onTop_(onTop), scene_(std::move(scene))
    {
        setObjectName(QString::fromLatin1(kName));
        ChangeState();
        waited_.start();
        check_.callOnTimeout(this, [this] { Check(); });
        check_.start(kCheckMs);
    }

    // Every window of the chain gets the flag; the shown ones ask the window
    // manager (Qt sends the request when the flags of a mapped window change),
    // bottom to top, as some window managers raise each window whose state
    // changes (xfwm4); the others take it at their next map.
    void ChangeState()
    {
        std::vector<QWidget*> chain = scene_.Shown();
        const auto add = [&chain](QWidget* window) {
            if (std::find(chain.begin(), chain.end(), window) == chain.end())
                chain.push_back(window);
        };
        add(&top_);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            for (QWidget* window : DirectlyOwnedWindows(*chain[i]))
                add(window);
        }
        for (QWidget* window : chain) {
            Qt::WindowFlags flags = window->windowFlags();
            flags.setFlag(Qt::WindowStaysOnTopHint, onTop_);
            if (window->isVisible() && window->windowHandle()) {
                window->overrideWindowFlags(flags);
                window->windowHandle()->setFlags(flags);
            } else {
                window->setWindowFlags(flags);
            }
        }
    }

    void Check()
    {
        const bool late = waited_.elapsed() > kTakeMs;
        const std::vector<QWidget*> shown = scene_.Shown();
        switch (step_) {
        case Step::Taking:
            // (Without a window manager nothing keeps a window on top: the
            // flag is all there is, and it is written at the next map.)
            if (!WindowManagerRuns() ||
                std::all_of(shown.begin(), shown.end(), [this](const QWidget* window) {
                    return WindowManagerKeepsOnTop(*window) == onTop_;
                }))
                Restore();
            else if (late)
                ShowAgain();
            break;
        case Step::ShowingAgain:
            if (late || std::all_of(shown.begin(), shown.end(), [](const QWidget* window) {
                    return window->windowHandle() && window->windowHandle()->isExposed();
                }))
                Restore();
            break;
        case Step::PuttingBack:
            // Windows shown again may still be moved by the window manager
            // for a while: they are watched the whole step.
            if ((scene_.PutBack() && InOrder() && !shownAgain_) || late)
                End();
            break;
        }
    }

    // Whether the windows stand in their order; where the window manager
    // keeps it itself, the order is put back meanwhile.
    bool InOrder() { return CurrentStacking() != Stacking::LeftToWindowManager || scene_.PutInOrder(); }

    // Goes, unseen by a later change from now on (a nested event loop that
    // runs meanwhile does not delete it).
    void End()
    {
        check_.stop();
        setObjectName(QString());
        deleteLater();
    }

    void Restore()
    {
        scene_.Restore();
        step_ = Step::PuttingBack;
        waited_.start();
    }

    // Shows again, with its new state, each window whose state has not
    // changed, and every window above it in the scene.
    void ShowAgain()
    {
        bool again = false;
        for (QWidget* window : scene_.Shown()) {
            again = again || WindowManagerKeepsOnTop(*window) != onTop_;
            if (again) {
                window->hide(); // its QWindow has the new flags, which Qt writes before the map
                window->show();
            }
        }
        step_ = Step::ShowingAgain;
        shownAgain_ = true;
        waited_.start();
    }

    QWidget& top_;
    const bool onTop_;
    ChainScene scene_;
    QTimer check_;
    QElapsedTimer waited_;
    enum class Step
    {
        Taking,       // the window manager takes the new state
        ShowingAgain, // the windows it did not take it for are shown again
        PuttingBack,  // the windows go back where they stood
    } step_ = Step::Taking;
    bool shownAgain_ = false;
};

} // namespace

} // namespace platform::owned

namespace platform {

void KeepOnTop(QWidget& window, bool onTop)
{
    QWidget& top = *window.window();
    if (owned::KeptOnTop(top) != onTop)
        owned::ChainChange::Begin(top, onTop);
}

} // namespace platform
