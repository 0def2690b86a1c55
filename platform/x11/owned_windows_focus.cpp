// Owned windows: the focus keeper, which keeps the keyboard off the windows
// that modal runs keep disabled. (The whole is described in owned_windows.h.)
#include "platform/x11/owned_windows_internal.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/xcb_event_filter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace platform::owned {

namespace {

// Keeps the keyboard off the windows that modal runs keep disabled, at any
// time. Whenever such a window has the focus (after a click on it, the
// window manager's choice once another window closed, a taskbar's
// activation, Qt's own), the dialog that waits on it comes forward and takes
// the focus. And when a window of the program that has the focus closes while
// a dialog waits up its chain of owners, that dialog takes the focus, which
// a window manager would give to the disabled owner or to another program's
// window: straight from the X server while the closing window is still
// mapped, and again once the focus has rested, should it have moved. A
// dialog that a modal run opens has the focus once it has rested, unless a
// window showed after it or the user went to another program.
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

    // The window, which has the focus, is leaving the screen, its X window
    // still mapped: the first dialog that waits up its chain of owners takes
    // the focus now, from the X server. A window manager chooses where the
    // focus goes as the window that has it unmaps, and one may choose another
    // program's window by an order of its own (xfwm4 does, for a dialog that
    // is not marked modal to the whole program); with the focus gone already,
    // it has nothing to choose. (The request goes out on Qt's connection,
    // before Qt's unmap, stamped with the time of the last event seen: the
    // Escape or the click that ends the window, say.)
    void Leaving(const QWidget& window)
    {
        if (QApplication::activePopupWidget())
            return;
        for (const QPointer<QWidget>& owner : OwnersUp(window)) {
            const QDialog* const waiting = WaitingDialog(*owner, &window);
            if (!waiting)
                continue;
            if (const unsigned long id = CurrentXWindow(*waiting); id && waiting->isVisible())
                XSetInputFocus(XDisplay(), id, RevertToParent, lastTime_);
            return;
        }
    }

    // The window, which has the focus, closes (hidden or destroyed): unless
    // the focus goes to another window of the program, the first dialog that
    // waits up its chain of owners takes it.
    void Closing(const QWidget& window)
    {
        closedChain_ = OwnersUp(window);
        Look();
    }

    bool OnXcbEvent(xcb_generic_event_t& event) override
    {
        switch (event.response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            // (All of them laid out as a key press.)
            lastTime_ = reinterpret_cast<const xcb_key_press_event_t*>(&event)->time;
            break;
        case XCB_FOCUS_IN:
            Look();
            break;
        case XCB_PROPERTY_NOTIFY:
            if (const auto* const property = reinterpret_cast<const xcb_property_notify_event_t*>(&event);
                property->window == root_) {
                lastTime_ = property->time;
                if (property->atom == activeAtom_)
                    Look();
            }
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

    // The window's owner, its owner's owner and so on up the chain.
    static std::vector<QPointer<QWidget>> OwnersUp(const QWidget& window)
    {
        std::vector<QPointer<QWidget>> owners;
        for (QWidget* owner = OwnerOf(window); owner; owner = OwnerOf(*owner)) {
            if (std::find(owners.begin(), owners.end(), owner) != owners.end())
                break; // a chain that comes round again ends there
            owners.emplace_back(owner);
        }
        return owners;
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
    // The server time of the last input or root property change seen, for
    // the focus handed on: a request stamped with the current time would
    // have the X server drop every later one stamped with an event's time
    // from before it (the window manager's, Qt's).
    unsigned long lastTime_ = CurrentTime;
};

} // namespace

void InstallFocusKeeper()
{
    FocusKeeper::Install();
}

void HandFocusOn(QWidget& owner)
{
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->HandOn(owner);
}

void DialogOpened(QDialog& dialog)
{
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->Opened(dialog);
}

void WindowShown(const QWidget& window)
{
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->Shown(window);
}

void WindowLeaving(const QWidget& window)
{
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->Leaving(window);
}

void WindowClosing(const QWidget& window)
{
    if (FocusKeeper* const keeper = FocusKeeper::Find())
        keeper->Closing(window);
}

} // namespace platform::owned
