#pragma once
// The program's top-level windows as a test looks at them on the display:
// the one of a kind that is shown (how a test finds the dialog a modal run
// has open: the runs are modal to their owner only, so Qt knows no modal
// widget), where one stands in the stacking order, and which ones the real
// presses of the mouse button reached.
#include "platform/x11/x11_window.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace lmd::test {

// The shown top-level window of type T, or null; the last one Qt lists when
// there are several.
template <typename T> T* ShownWindow()
{
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible())
            found = window;
    }
    return found;
}

// Whether Qt knows where the window stands: its client area where the X
// server has it. A window manager may place a window after it is exposed
// (fluxbox); until Qt hears of it, clicks aimed through mapToGlobal miss.
inline bool PlacedAsQtSeesIt(const QWidget& window)
{
    return platform::ScreenPlace(window) == window.mapToGlobal(QPoint(0, 0));
}

// Runs open, which opens a dialog (or another window) of type T, in a modal
// run (and waits for it to end, or not) or not; steps run inside that run once
// the dialog is shown and drawn. A dialog the steps leave open is rejected,
// another window closed. True once the dialog has ended after its steps.
template <typename T>
bool WithShownDialog(const std::function<void()>& open, const std::function<void(T&)>& steps)
{
    bool done = false;
    QTimer watch; // fires inside the dialog's own event loop, once it runs
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        T* dialog = ShownWindow<T>();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog, kWindowSystemMs))
            return;
        watch.stop();
        const QPointer<T> shown = dialog; // the steps may close it for good
        steps(*dialog);
        if (shown && shown->isVisible()) {
            if constexpr (std::is_base_of_v<QDialog, T>)
                static_cast<QDialog*>(shown.data())->reject();
            else
                shown->close();
        }
        done = true;
    });
    watch.start();
    open();
    return QTest::qWaitFor([&] { return done; }, 60000);
}

// Where the window stands in the desktop's stacking order, 0 on top; nullopt
// when the desktop does not list it.
std::optional<std::ptrdiff_t> StackingDepth(const QWidget& window);

// Whether upper stands above lower, waiting up to a few seconds for the
// window manager to have done its part.
bool StandsAbove(const QWidget& upper, const QWidget& lower);

// The desktop as the window manager keeps it: the stacking order of its
// windows as the screen shows them (X windows, topmost first; the window
// list's order, not the manager's own list, which need not follow the screen),
// the window it calls active and the one with the keyboard focus (0 for none).
struct DesktopState
{
    std::vector<unsigned long> stacking;
    unsigned long active = 0;
    unsigned long focus = 0;
    bool operator==(const DesktopState&) const = default;

    // Where the X window stands, 0 on top; nullopt when it is not listed.
    std::optional<std::ptrdiff_t> Depth(unsigned long window) const;
    // Whether both are listed and upper stands above lower.
    bool StandsAbove(unsigned long upper, unsigned long lower) const;
    // The same for the X windows the widgets show in now.
    bool StandsAbove(const QWidget& upper, const QWidget& lower) const;
};

// The desktop once it has settled: read again and again, a short while apart,
// each time after a round trip through the window manager (it answers a
// request sent after everything asked of it before) with the program handling
// its events in between, until several reads in a row agree. It waits for the
// desktop to stop changing, never for a state a test wants.
DesktopState SettledDesktop();

// The top-level windows that real presses of a mouse button reached (a
// second click at the same place soon after comes as a double click: it
// counts too), from its making on.
class PressRecorder : public QObject
{
public:
    PressRecorder();
    bool Reached(const QWidget& window) const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> windows_;
};

// Whether a real click at the point of the screen reaches the window.
bool ClickReaches(QPoint point, const QWidget& window);

// Whether the X server would give a press at the point of the screen to the
// window's X window now: nothing stands over the window there, not even the
// frame of a window that has just closed, which the window manager takes
// away only once it has handled the close (a press on it is the window
// manager's).
bool TakesPressesAt(QPoint point, const QWidget& window);

} // namespace lmd::test
