#include "platform/owned_windows.h"

#include "platform/window_list.h"
#include "platform/x11_window.h"
#include "platform/xcb_event_filter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QExposeEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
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

// The dialog that waits for an answer while modal runs keep owner disabled
// (see ModalRuns::Waiting), or null.
QDialog* WaitingDialog(const QWidget& owner);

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

// Keeps the keyboard off the windows that modal runs keep disabled, at any
// time. Whenever such a window has the focus (after a click on it, the
// window manager's choice once another window closed, a taskbar's
// activation, Qt's own), the dialog that waits on it comes forward and takes
// the focus. And when a window of the program that has the focus closes while
// a dialog waits up its chain of owners, that dialog takes the focus, which
// a window manager would give to the disabled owner or to another program's
// window. A dialog that a modal run opens has the focus once it has rested,
// unless a window showed after it or the user went to another program.
//
// It sees the X events before Qt does: FocusIn on a window, the window
// manager's _NET_ACTIVE_WINDOW on the root, and the requests to activate a
// window sent to the root. Each of them has it look at where the focus rests
// once the desktop has been still for a moment: windows that open or come
// forward one after the other pass the focus through owners that dialogs
// wait on, and a hand-on asked for then would land after the focus has moved
// on. A request to activate an owner that a dialog waits on is not Qt's to
// see: Qt, which sees its own requests come back from the root (it asks for
// one when the owner is clicked), takes each for the window's focus, even
// where the window manager leaves the focus on the dialog, and would send the
// keys to the owner. A menu that is open keeps the keyboard: its end brings
// the focus back to the window it came from, and on from there. One for the
// application, its child, made with the first owned window or modal run.
class FocusKeeper final : public QObject, public XcbEventFilter
{
public:
    static constexpr const char* kName = "lmd-focus-keeper";

    static FocusKeeper* Find()
    {
        const QCoreApplication* const application = QCoreApplication::instance();
        return application ? application->findChild<FocusKeeper*>(QString::fromLatin1(kName),
                                                                  Qt::FindDirectChildrenOnly)
                           : nullptr;
    }

    static void Install()
    {
        QCoreApplication* const application = QCoreApplication::instance();
        if (application && XDisplay() && !Find())
            new FocusKeeper(*application); // owned by the application, as its child
    }

    // The dialog that waits on owner (when one does) comes forward and takes
    // the focus (a click on the owner asks for it).
    void HandOn(QWidget& owner)
    {
        if (QDialog* const waiting = WaitingDialog(owner))
            Activate(*waiting);
    }

    // A modal run opened the dialog: once the focus rests, the dialog has it
    // (the window manager, which gives a window the focus as it maps it,
    // may take two dialogs opened at once in another order than asked),
    // unless another window shows after it.
    void Opened(QDialog& dialog)
    {
        opened_ = &dialog;
        Look();
    }

    // The window shows (or shows again).
    void Shown(const QWidget& window)
    {
        if (opened_ != &window)
            opened_ = nullptr;
    }

    // The window, which has the focus, closes (hidden or destroyed): unless
    // the focus goes to another window of the program, the first dialog that
    // waits up its chain of owners takes it.
    void Closing(const QWidget& window)
    {
        closedChain_.clear();
        for (QWidget* owner = OwnerOf(window); owner; owner = OwnerOf(*owner)) {
            if (std::find(closedChain_.begin(), closedChain_.end(), owner) != closedChain_.end())
                break; // a chain that comes round again ends there
            closedChain_.emplace_back(owner);
        }
        Look();
    }

    bool OnXcbEvent(xcb_generic_event_t& event) override
    {
        switch (event.response_type & 0x7F) {
        case XCB_FOCUS_IN:
            Look();
            break;
        case XCB_PROPERTY_NOTIFY:
            if (const auto* const property = reinterpret_cast<const xcb_property_notify_event_t*>(&event);
                property->atom == activeAtom_ && property->window == root_)
                Look();
            break;
        case XCB_CLIENT_MESSAGE:
            if (const auto* const request = reinterpret_cast<const xcb_client_message_event_t*>(&event);
                request->type == activeAtom_)
                return ActivationRequested(request->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long the focus rests before it is looked at; each change of it
    // starts the wait anew.
    static constexpr int kRestMs = 60;
    // How often the focus is asked for at most: a window manager that hands
    // it straight back to the owner would have the two pass it to and fro.
    static constexpr int kMostAsksPerSpan = 20;
    static constexpr int kSpanMs = 1000;

    explicit FocusKeeper(QCoreApplication& application) : QObject(&application)
    {
        setObjectName(QString::fromLatin1(kName));
        Display* const display = XDisplay();
        root_ = DefaultRootWindow(display);
        activeAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        // The root's property changes, kept with the events Qt selects there.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, root_, &attributes) &&
            !(attributes.your_event_mask & PropertyChangeMask))
            XSelectInput(display, root_, attributes.your_event_mask | PropertyChangeMask);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { Look(); });
        rest_.setSingleShot(true);
        rest_.callOnTimeout(this, [this] { Rested(); });
        span_.start();
    }

    // Looks at the focus once it has rested.
    void Look() { rest_.start(kRestMs); }

    // Where the focus rests, as the X server and the window manager say: on
    // an owner that a dialog waits on, it goes on to the dialog; after a
    // window closed, on no window of the program (another program's or
    // none), it goes to the dialog that waits up that window's chain.
    void Rested()
    {
        if (QApplication::activePopupWidget())
            return;
        const QPointer<QDialog> opened = std::exchange(opened_, nullptr);
        std::vector<QPointer<QWidget>> closed = std::exchange(closedChain_, {});
        QWidget* const focused = WidgetIn(XFocusWindow());
        QWidget* const active = WidgetIn(ActiveXWindow());
        for (QWidget* window : {focused, active}) {
            if (window && WaitingDialog(*window)) {
                HandOn(*window);
                return;
            }
        }
        if (focused || active) {
            // The user works in another window of the program, unless a
            // dialog opened meanwhile.
            if (opened && opened->isVisible())
                Activate(*opened);
            return;
        }
        for (const QPointer<QWidget>& owner : closed) {
            if (owner && WaitingDialog(*owner)) {
                HandOn(*owner);
                return;
            }
        }
    }

    // The window comes forward and, unless it has it, takes the focus.
    void Activate(QWidget& window)
    {
        if (QApplication::activePopupWidget())
            return;
        window.raise();
        if (HasFocus(window) || !MayAskAgain())
            return;
        window.activateWindow(); // (Qt asks once a window not yet mapped is)
        Look();                  // where the answer leaves the focus
    }

    // A request to activate the X window was sent to the root; true when Qt
    // is not to see it.
    bool ActivationRequested(unsigned long id)
    {
        const QWidget* const window = WidgetIn(id);
        if (!window || !WaitingDialog(*window))
            return false;
        Look();
        return true;
    }

    static unsigned long XFocusWindow()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(XDisplay(), &focus, &revert);
        return focus;
    }

    // Whether the window has the keyboard focus, as the X server or the
    // window manager says.
    static bool HasFocus(const QWidget& window)
    {
        const unsigned long id = CurrentXWindow(window);
        return id && (XFocusWindow() == id || ActiveXWindow() == id);
    }

    bool MayAskAgain()
    {
        if (span_.hasExpired(kSpanMs)) {
            span_.start();
            asked_ = 0;
        }
        return ++asked_ <= kMostAsksPerSpan;
    }

    unsigned long root_ = 0;
    unsigned long activeAtom_ = 0;
    QTimer rest_;
    std::vector<QPointer<QWidget>> closedChain_; // the owners up the chain of a window that closed
    QPointer<QDialog> opened_;                   // the dialog a modal run opened last
    QElapsedTimer span_;
    int asked_ = 0;
};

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
    // the newest shown run's dialog, or, while runs of its own keep it
    // disabled, theirs, as far down as a shown one waits (a run's dialog
    // that is hidden, and not yet finished, waits for nothing); null while
    // no shown dialog does.
    static QDialog* Waiting(const QWidget& owner)
    {
        QDialog* dialog = NewestShown(owner);
        std::vector<const QWidget*> passed{&owner}; // a chain that comes round again ends there
        while (QDialog* const newest = dialog ? NewestShown(*dialog) : nullptr) {
            if (std::find(passed.begin(), passed.end(), newest) != passed.end())
                break;
            passed.push_back(dialog);
            dialog = newest;
        }
        return dialog;
    }

    // The first run disables the owner, remembering whether it found it
    // enabled. (The keyboard is kept off it by the FocusKeeper.)
    void Begin(QDialog& dialog)
    {
        if (dialogs_.empty()) {
            enableAtEnd_ = owner_.isEnabled();
            owner_.setEnabled(false);
        }
        dialogs_.push_back(&dialog);
    }

    // The last run enables the owner again if the first found it enabled.
    // (While other runs still wait, the dialog that waits takes the focus
    // that the ended one had: see FocusKeeper.) The dialog is only compared:
    // it may be on its way out.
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

    // The newest shown dialog of the runs on owner, or null.
    static QDialog* NewestShown(const QWidget& owner)
    {
        const ModalRuns* const runs = Find(owner);
        if (!runs)
            return nullptr;
        const auto shown = std::find_if(runs->dialogs_.rbegin(), runs->dialogs_.rend(),
                                        [](const QDialog* dialog) { return dialog->isVisible(); });
        return shown == runs->dialogs_.rend() ? nullptr : *shown;
    }

    QWidget& owner_;
    std::vector<QDialog*> dialogs_;
    bool enableAtEnd_ = false;
};

QDialog* WaitingDialog(const QWidget& owner)
{
    return ModalRuns::Waiting(owner);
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
                if (FocusKeeper* const keeper = FocusKeeper::Find())
                    keeper->Shown(widget_);
                Restack();
                WatchWindow();
                awaitingExposure_ = true;
            }
            // (Also as the widget is destroyed: a shown window hides first.)
            if (event->type() == QEvent::Hide && IsActive())
                if (FocusKeeper* const keeper = FocusKeeper::Find())
                    keeper->Closing(widget_);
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
        if (FocusKeeper* const keeper = FocusKeeper::Find())
            keeper->HandOn(widget_);
    }

    // Whether the window has the focus, as Qt or the window manager says.
    // (As a window hides, Qt no longer calls it its active window, but still
    // its focus window; the window manager may have moved on already.)
    bool IsActive() const
    {
        const unsigned long id = CurrentXWindow(widget_);
        const QWindow* const focus = QGuiApplication::focusWindow();
        return (focus && focus == widget_.windowHandle()) || (id && ActiveXWindow() == id);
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
    FocusKeeper::Install();
    OwnershipWatch::Install(window);
    OwnershipWatch::Install(top);
    RaiseOwnedWindows(top);
}

void KeepOnTop(QWidget& window, bool onTop)
{
    QWidget& top = *window.window();
    if (KeptOnTop(top) != onTop)
        ChainChange::Begin(top, onTop);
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
    FocusKeeper::Install();
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->Opened(dialog);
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
