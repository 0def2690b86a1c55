// The clock in a Wayland session, through XWayland (the test desktop "sway"):
// round and see-through where the compositor shows the desktop behind it live,
// at its place, and reached by the pointer, a mouse on the compositor's seat,
// as a user's is. Seen as the compositor shows the screen (grim), since
// XWayland's root window holds nothing of it. On an X11 desktop these tests
// have nothing to look at and are skipped.
// The dialogs and Qt's JSON before the fixture, whose Xlib macros clash with
// their names.
#include "about/about_dlg.h"
#include "app/alarm_dlg.h"
#include "controls/shade_button_vq.h"
#include "demos/gax_dlg.h"
#include "rss/hover_button.h"
#include "rss/rss_dlg.h"
#include "settings/prop_page5.h"
#include "settings/property_page.h"
#include "settings/settings_dialog.h"
#include "app/hint_dlg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeWidget>

#include "tests/app/clock_window_fixture.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "platform/desktop/session.h"
#include "tests/support/foreign_window.h"
#include "tests/support/native_wayland_window.h"
#include "tests/support/seat_input.h"
#include "tests/support/wayland_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace lmd::test {
namespace {

// The patterned backdrop as a window that stands where it asks to, as the
// clock does there.
class PlacedBackdrop : public Backdrop
{
public:
    explicit PlacedBackdrop(const QRect& rect) : Backdrop(rect)
    {
        setWindowFlag(Qt::X11BypassWindowManagerHint);
        setGeometry(rect);
    }
};

bool ShowsPattern(const QImage& screen, QPoint at)
{
    return screen.rect().contains(at) && (screen.pixel(at) & 0xFFFFFF) == (Pattern(at.x(), at.y()) & 0xFFFFFF);
}

// The name of the window that has sway's keyboard focus (of those it
// manages), or an empty text.
QString SwayFocusedName()
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(10000))
        return {};
    QList<QJsonObject> nodes{QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object()};
    while (!nodes.isEmpty()) {
        const QJsonObject node = nodes.takeLast();
        if (node.value(QLatin1String("focused")).toBool())
            return node.value(QLatin1String("name")).toString();
        for (const char* const kind : {"nodes", "floating_nodes"})
            for (const QJsonValue child : node.value(QLatin1String(kind)).toArray())
                nodes.push_back(child.toObject());
    }
    return {};
}

// Whether the X server has the pointer over the window (its top-level X
// window is the one under the pointer).
bool PointerOver(const QWidget& window)
{
    Display* const display = XDisplay();
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask) &&
           child == platform::CurrentXWindow(window);
}

// The share of the control's pixels that the compositor shows as the control
// draws them, where Qt has it on the screen.
double ShownShare(QWidget& control)
{
    return ShownShareIn(WaylandScreen(), control);
}

QPoint Middle(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

// The clock's menu by a right click of the mouse on the seat, and its item,
// clicked once the compositor shows the menu, as a user clicks what they see.
// (Before that sway has no surface of the menu's there: the click goes to the
// X window sway has below, if any, whose X server hands it to the menu, or
// else nowhere.)
void ClickInTheMenuThroughTheSeat(SeatPointer& pointer, const QWidget& clock, int id)
{
    ASSERT_TRUE(pointer.Click(clock.geometry().center(), Qt::RightButton));
    QMenu* const menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction* const item = FindAction(*menu, id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownShare(*menu) > 0.9; }, 10000)) << "the menu does not show";
    ASSERT_TRUE(pointer.Click(menu->mapToGlobal(menu->actionGeometry(item).center())));
}

// The clock's own window test, over a backdrop that stands where it asks to
// and is seen as the compositor shows it, with a mouse on the seat.
class WaylandClockTest : public ClockWindowTest
{
protected:
    void SetUp() override
    {
        if (!platform::IsWaylandSession() || platform::DesktopPixelsReadable())
            GTEST_SKIP() << "not a Wayland session through XWayland";
        ASSERT_TRUE(folder.isValid());
        AppSettings& settings = BareClockSettings(folder, kPlace.x(), kPlace.y());
        settings.Frame = true; // the ring, drawn over the see-through face
        placedBackdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&placedBackdrop));
        ASSERT_TRUE(QTest::qWaitFor([] { return ShowsPattern(WaylandScreen(), {100, 100}); }, 10000));
        ASSERT_TRUE(pointer.IsValid());
        ShowClock();
    }

    static constexpr QPoint kPlace{500, 300};
    PlacedBackdrop placedBackdrop{QRect(0, 0, 900, 700)};
    SeatPointer pointer;
};

// The window stands at its place; outside the ring the compositor shows what
// lies behind (its corners too, though it may not draw the X shape), and so
// does the face inside the ring, in place; the ring is drawn over it.
TEST_F(WaylandClockTest, RoundSeeThroughClockAtItsPlace)
{
    EXPECT_EQ(ScreenPosition(*clock), kPlace);
    const QRect area(kPlace, clock->size());
    QImage screen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = WaylandScreen();
            return !screen.isNull() && !ShowsPattern(screen, area.center() + QPoint(0, area.height() / 2 - 8));
        },
        10000))
        << "no ring drawn at the clock's place";
    SaveScreen(screen.copy(area.adjusted(-20, -20, 20, 20)), "wayland_clock");
    const struct
    {
        const char* what;
        QPoint at;
    } behind[] = {
        {"top-left corner", area.topLeft() + QPoint(2, 2)},
        {"top-right corner", area.topRight() + QPoint(-2, 2)},
        {"bottom-left corner", area.bottomLeft() + QPoint(2, -2)},
        {"bottom-right corner", area.bottomRight() + QPoint(-2, -2)},
        {"face centre", area.center()},
        {"face left of centre", area.center() + QPoint(-25, 5)},
        {"face above centre", area.center() + QPoint(3, -30)},
    };
    for (const auto& point : behind)
        EXPECT_TRUE(ShowsPattern(screen, point.at)) << point.what << " shows " << Qt::hex << screen.pixel(point.at);
}

// A right-click opens the menu at the pointer; a wheel step zooms the clock.
TEST_F(WaylandClockTest, ClicksAndTheWheelReachTheClock)
{
    const QPoint centre = clock->geometry().center();
    ASSERT_TRUE(pointer.Click(centre, Qt::RightButton));
    QMenu* const menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_LT((menu->geometry().topLeft() - centre).manhattanLength(), 40);
    CloseMenu(menu);

    // The pointer comes onto the clock, and the wheel turns once the clock
    // has it there: Qt reads the wheel's position as the pointer enters, and
    // a step taken as the menu goes, before the clock has heard of the
    // pointer's coming, counts for that position, not for a step.
    const int zoom = clock->Zoom();
    ASSERT_TRUE(pointer.MoveTo(clock->geometry().topLeft() - QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->underMouse(); }));
    ASSERT_TRUE(pointer.MoveTo(centre));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->underMouse(); }));
    ASSERT_TRUE(pointer.Wheel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->Zoom() > zoom; }, 5000));
}

// The point of the clock's ring at the bottom of its square.
QPoint RingBottom(const QRect& area)
{
    return area.center() + QPoint(0, area.height() / 2 - 8);
}

// The pixels of the screen around the clock, in the squares of both its
// sizes, that lie outside its shape and do not show what lies behind it.
QRegion LeftOver(const QImage& screen, const QRect& before, const QRect& now, const QRegion& shape)
{
    QRegion left;
    const QRect around = before | now;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (!shape.contains(QPoint(x, y) - now.topLeft()) && !ShowsPattern(screen, {x, y}))
                left += QRect(x, y, 1, 1);
    return left;
}

// Each wheel step, down and up, leaves nothing of the clock's former size on
// the screen, though the face is see-through: from the moment the compositor
// shows the new size (its ring's bottom where it grew, what lies behind the
// old ring's bottom where it shrank), and before the layers are rebuilt at
// that size, everything outside the clock's new shape shows what lies behind,
// in the new corners and where the clock stood before.
TEST_F(WaylandClockTest, AWheelZoomLeavesNothingOfTheFormerSize)
{
    platform::SendAppMessage(platform::WM_SET_ZOOM, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShowsPattern(WaylandScreen(), RingBottom(clock->geometry())); },
                                10000));
    // A right click first: the first wheel notch after the clock shows
    // reaches it only after a click (XWayland's scroll axis is new to Qt).
    ASSERT_TRUE(pointer.Click(clock->geometry().center(), Qt::RightButton));
    CloseMenu(OpenMenu());
    for (const int notches : {-1, -1, -1, 1, 1, 1}) {
        const QRect before = clock->geometry();
        const int zoom = clock->Zoom();
        ASSERT_TRUE(pointer.Wheel(notches));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock->Zoom() == zoom + 10 * notches; }, 5000))
            << zoom << " % became " << clock->Zoom() << " %";
        const QRect now = clock->geometry();
        QImage screen;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                screen = WaylandScreen();
                return !screen.isNull() && (notches > 0 ? !ShowsPattern(screen, RingBottom(now))
                                                        : ShowsPattern(screen, RingBottom(before)));
            },
            10000))
            << zoom << " % to " << clock->Zoom() << " %: the compositor does not show the new size";
        const QRegion left = LeftOver(screen, before, now, clock->WindowRegion());
        EXPECT_TRUE(left.isEmpty()) << zoom << " % to " << clock->Zoom()
                                    << " %: " << left.boundingRect().x() - now.x() << ","
                                    << left.boundingRect().y() - now.y() << " " << left.boundingRect().width()
                                    << "x" << left.boundingRect().height() << " of the clock left over";
        if (!left.isEmpty())
            SaveScreen(screen.copy(before | now), QStringLiteral("wayland_zoom_%1").arg(clock->Zoom()));
    }
}

// A drag moves the clock on the screen, step by step, and the place saved is
// where it stands.
TEST_F(WaylandClockTest, ADragMovesTheClockAndItsPlaceIsKept)
{
    QPoint cursor = clock->geometry().center();
    ASSERT_TRUE(pointer.MoveTo(cursor));
    ASSERT_TRUE(pointer.Press());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->IsDragging(); }));
    QPoint place = kPlace;
    for (const QPoint step : {QPoint(30, 0), QPoint(0, 20), QPoint(-12, 9)}) {
        cursor += step;
        ASSERT_TRUE(pointer.MoveTo(cursor));
        place += step;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenPosition(*clock) == place; })) << place.x() << "," << place.y();
    }
    ASSERT_TRUE(pointer.Release());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->IsDragging(); }));
    EXPECT_EQ(clock->geometry().topLeft(), place);
    // The session's end saves the place where the clock stands.
    clock->OnEndSession();
    EXPECT_EQ(QPoint(theApp.AppSettings.StartX, theApp.AppSettings.StartY), place);
    // The compositor shows the ring at the new place, and the desktop through the face.
    ASSERT_TRUE(pointer.MoveAway()); // the cursor off the pixels looked at
    const QRect area(place, clock->size());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            return !ShowsPattern(screen, area.center() + QPoint(0, area.height() / 2 - 8)) &&
                   ShowsPattern(screen, area.center()) && ShowsPattern(screen, area.topLeft() + QPoint(2, 2));
        },
        10000));
}

// The settings dialog opens from the clock's menu, whole on the screen.
TEST_F(WaylandClockTest, TheSettingsDialogOpensFromTheMenu)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(WithShownDialog<CSettingsDialog>(
        [&] {
            ClickInTheMenuThroughTheSeat(pointer, *clock, ID_SETTINGS);
        },
        [&](CSettingsDialog& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().x() << ","
                                                                << dialog.frameGeometry().y();
            dialog.reject();
        }));
}

// A mouse on the compositor's seat reaches the X window under it, as the
// compositor places it: to the pixel, at its corners and not one beyond them;
// its buttons and its wheel.
TEST(WaylandSeatPointerTest, ReachesTheXWindowUnderItToThePixel)
{
    if (!platform::IsWaylandSession() || platform::DesktopPixelsReadable())
        GTEST_SKIP() << "not a Wayland session through XWayland";
    SeatPointer pointer;
    ASSERT_TRUE(pointer.IsValid());
    // XWayland's screen is the compositor's output layout.
    EXPECT_EQ(pointer.Layout(), QGuiApplication::primaryScreen()->virtualGeometry());
    const QRect rect(300, 200, 120, 90);
    constexpr QRgb kColour = 0x30A050;
    ForeignWindow window(rect, kColour, ForeignWindow::Kind::OverrideRedirect);
    window.RecordButtons();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            return !screen.isNull() && (screen.pixel(rect.center()) & 0xFFFFFF) == kColour;
        },
        10000));

    const struct
    {
        const char* where;
        QPoint at;
        bool reaches;
    } clicks[] = {
        {"left of the top-left corner", rect.topLeft() - QPoint(1, 0), false},
        {"top-left corner", rect.topLeft(), true},
        {"above the top-left corner", rect.topLeft() - QPoint(0, 1), false},
        {"bottom-right corner", rect.bottomRight(), true},
        {"beyond the bottom-right corner", rect.bottomRight() + QPoint(1, 1), false},
        {"right of the bottom-right corner", rect.bottomRight() + QPoint(1, 0), false},
    };
    int events = 0;
    for (const auto& click : clicks) {
        ASSERT_TRUE(pointer.Click(click.at)) << click.where;
        // A press and a release where it reaches (the wait for them lets a
        // click that should have missed show up as well).
        events += click.reaches ? 2 : 0;
        if (click.reaches) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.ButtonEvents() >= events; })) << click.where;
        }
        EXPECT_EQ(window.ButtonEvents(), events) << click.where;
    }
    // A wheel notch: XWayland's button 4, pressed and released.
    ASSERT_TRUE(pointer.MoveTo(rect.center()));
    ASSERT_TRUE(pointer.Wheel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ButtonEvents() >= events + 2; }));
    EXPECT_EQ(window.ButtonEvents(), events + 2);
}

// A window that the window manager handles, raised as it gets the keyboard,
// does not take the pointer over the clock, which the compositor draws above
// it: XWayland hands the pointer's events to the X window on top at the point,
// by the X stacking, and there the clock is back above it.
TEST_F(WaylandClockTest, AManagedWindowRaisedLeavesTheClockThePointer)
{
    constexpr QRgb kOtherColour = 0x60A030;
    ForeignWindow other(QRect(0, 0, 400, 300), kOtherColour); // managed, given the keyboard as it maps
    // Shown (sway tiles it over the whole screen, below the windows that
    // bypass its window manager, the backdrop too) and given the keyboard.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            return !screen.isNull() && (screen.pixel(1000, 800) & 0xFFFFFF) == kOtherColour &&
                   SwayFocusedName() == QLatin1String("foreign");
        },
        10000));
    ASSERT_TRUE(pointer.MoveTo(clock->geometry().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PointerOver(*clock); }));
}

// Clicks the clock through the seat, once the X server has the pointer over
// it, and waits until the clock has seen the click.
void ClickTheClock(SeatPointer& pointer, const CLumidial& clock)
{
    ASSERT_TRUE(pointer.MoveTo(clock.geometry().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PointerOver(clock); }));
    ASSERT_TRUE(pointer.Press());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.IsDragging(); }));
    ASSERT_TRUE(pointer.Release());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock.IsDragging(); }));
}

// The clock's zoom keys, typed on the seat's keyboard, each act.
void ExpectTheClocksKeysAct(SeatKeyboard& keyboard, const CLumidial& clock)
{
    const struct
    {
        const char* name;
        unsigned key;
        int zoom;
    } keys[] = {
        {"End", KEY_END, 130},
        {"Home", KEY_HOME, 110},
        {"F11", KEY_F11, 600},
        {"F11 once more", KEY_F11, 110},
    };
    for (const auto& key : keys) {
        ASSERT_TRUE(keyboard.Tap(key.key)) << key.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return clock.Zoom() == key.zoom; }))
            << key.name << ": " << clock.Zoom();
    }
}

// A terminal of another program (xterm), titled "terminal", that ends as
// soon as it reads a key.
class KeyReadingTerminal
{
public:
    KeyReadingTerminal()
    {
        process_.start(QStringLiteral("xterm"),
                       {QStringLiteral("-title"), QStringLiteral("terminal"), QStringLiteral("-e"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("stty raw -echo; head -c 1 >/dev/null")});
    }
    ~KeyReadingTerminal()
    {
        process_.kill();
        process_.waitForFinished();
    }
    KeyReadingTerminal(const KeyReadingTerminal&) = delete;
    KeyReadingTerminal& operator=(const KeyReadingTerminal&) = delete;

    bool Started() { return process_.waitForStarted(); }
    bool HasReadAKey() const
    {
        return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
    }

private:
    QProcess process_;
};

// Whether an X client holds the keyboard by a grab: another one's grab of it
// fails then (one that succeeds is let go at once).
bool KeyboardHeldByAGrab()
{
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display)
        return false;
    const int grab = XGrabKeyboard(display.get(), DefaultRootWindow(display.get()), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess)
        XUngrabKeyboard(display.get(), CurrentTime);
    XSync(display.get(), False);
    return grab == AlreadyGrabbed;
}

// A click on the clock through the seat gives it the keyboard where no window
// had it (an empty workspace), though sway's X window manager puts the X
// input focus that the clock takes straight back to none: its keys act, also
// after its menu has had the keyboard, and the next window that takes the
// keyboard (another program's, as it maps) has them.
TEST_F(WaylandClockTest, AClickGivesTheClockTheKeyboardWhereNoWindowHasIt)
{
    SeatKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsValid());
    ClickTheClock(pointer, *clock);
    ExpectTheClocksKeysAct(keyboard, *clock);

    ASSERT_TRUE(pointer.Click(clock->geometry().center(), Qt::RightButton));
    const QPointer<QMenu> menu = OpenMenu();
    ASSERT_FALSE(menu.isNull());
    ASSERT_TRUE(keyboard.Tap(KEY_ESC));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); })) << "Escape did not close the menu";
    // Typed once the clock holds the keyboard again.
    ASSERT_TRUE(QTest::qWaitFor([] { return KeyboardHeldByAGrab(); }));
    ASSERT_TRUE(keyboard.Tap(KEY_END));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->Zoom() == 130; }))
        << "End after the menu: " << clock->Zoom();

    KeyReadingTerminal terminal;
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(QTest::qWaitFor([] { return SwayFocusedName() == QLatin1String("terminal"); }, 10000));
    // Typed once the clock has let the keyboard go, as a user's fingers are slower.
    ASSERT_TRUE(QTest::qWaitFor([] { return !KeyboardHeldByAGrab(); }));
    ASSERT_TRUE(keyboard.Tap(KEY_HOME));
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.HasReadAKey(); }, 10000));
    EXPECT_EQ(clock->Zoom(), 130);
}

// A click on the clock takes the keyboard from a native Wayland window, a
// program that XWayland knows nothing of: its keys reach the clock, none the
// window.
TEST_F(WaylandClockTest, AClickTakesTheKeyboardFromANativeWaylandWindow)
{
    SeatKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsValid());
    NativeWaylandWindow native("native", 0x40A060); // sway tiles it below the clock and gives it the keyboard
    ASSERT_TRUE(native.IsValid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return native.Shown() && native.HasKeyboard(); }, 10000));
    ClickTheClock(pointer, *clock);
    EXPECT_FALSE(native.HasKeyboard());
    ExpectTheClocksKeysAct(keyboard, *clock);
    EXPECT_EQ(native.KeyPresses(), 0);
}

// A click on the clock takes the keyboard from another window of the program
// (a dialog beside it, which the window manager gave the keyboard).
TEST_F(WaylandClockTest, AClickTakesTheKeyboardFromTheProgramsOtherWindow)
{
    SeatKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsValid());
    QWidget dialog; // managed: sway tiles it and gives it the keyboard
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 10000));
    ClickTheClock(pointer, *clock);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->isActiveWindow(); }));
    ExpectTheClocksKeysAct(keyboard, *clock);
}

// While another program's X11 window has the keyboard, a click on the clock
// leaves it there: sway 1.7's X window manager keeps the X input focus with
// that window, and the keys go on to it, not to the clock (nor does the clock
// take them from it).
TEST_F(WaylandClockTest, AClickLeavesTheKeyboardWithAnotherProgramsXWindow)
{
    SeatKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsValid());
    KeyReadingTerminal terminal; // managed, given the keyboard as it maps
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(QTest::qWaitFor([] { return SwayFocusedName() == QLatin1String("terminal"); }, 10000));
    const int zoom = clock->Zoom();
    ClickTheClock(pointer, *clock);
    ASSERT_TRUE(keyboard.Tap(KEY_END));
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.HasReadAKey(); }, 10000));
    EXPECT_EQ(clock->Zoom(), zoom);
}

// The clock in stealth mode over the window of another program, which the
// compositor manages (sway tiles it over the whole screen, below the clock).
class WaylandStealthTest : public WaylandClockTest
{
protected:
    void SetUp() override
    {
        WaylandClockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        placedBackdrop.hide(); // the other program's window is what lies behind
        below.RecordButtons();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage screen = WaylandScreen();
                return !screen.isNull() && (screen.pixel(50, 50) & 0xFFFFFF) == kBelowColour;
            },
            10000));
        CHintDlg::SetSuppressed(true);
        clock->OnCommand(ID_STEALTH);
        ASSERT_TRUE(theApp.AppSettings.Stealth);
    }

    void TearDown() override
    {
        CHintDlg::SetSuppressed(false);
        WaylandClockTest::TearDown();
    }

    // Brings the pointer onto the point of the clock, where the hole opens,
    // and waits until the X server has the clock's input shape without it.
    void OpenHoleAt(QPoint point)
    {
        ASSERT_TRUE(pointer.MoveTo(point));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock->HoleRegion().contains(clock->mapFromGlobal(point)); }));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ShapeRegion(*clock, XShape::Input) == clock->WindowRegion(); }));
    }

    static constexpr QRgb kBelowColour = 0x5080C0;
    ForeignWindow below{QRect(0, 0, 1280, 1024), kBelowColour};
};

// A click or a wheel step in the hole goes to the window below, not to the clock.
TEST_F(WaylandStealthTest, ClicksInTheHoleReachTheWindowBelow)
{
    const QPoint centre = clock->geometry().center();
    OpenHoleAt(centre);
    const int zoom = clock->Zoom();
    ASSERT_TRUE(pointer.Click(centre, Qt::RightButton));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.ButtonEvents() >= 2; }));
    ASSERT_TRUE(pointer.Wheel(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.ButtonEvents() >= 4; }));
    EXPECT_EQ(below.ButtonEvents(), 4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(clock->Zoom(), zoom);
}

// The hole shows the window below on the compositor's screen, though sway
// does not draw the X shape: the ring's pixels under the pointer are
// transparent, as the clock's corners are (all but those the seat's cursor
// may cover, from just above and left of the pointer on to the right and down).
TEST_F(WaylandStealthTest, TheHoleShowsTheWindowBelow)
{
    const QPoint ring = RingBottom(clock->geometry());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            return !screen.isNull() && (screen.pixel(ring) & 0xFFFFFF) != kBelowColour;
        },
        10000))
        << "no ring drawn";
    OpenHoleAt(ring);
    const QRegion hole = (clock->HoleRegion() & clock->EllipseRegion()).translated(clock->pos()) -
                         QRegion(QRect(ring - QPoint(8, 8), QSize(40, 40)));
    ASSERT_FALSE(hole.isEmpty());
    QRegion drawn;
    QImage screen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            screen = WaylandScreen();
            drawn = QRegion();
            for (const QRect& rect : hole)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        if (screen.isNull() || (screen.pixel(x, y) & 0xFFFFFF) != kBelowColour)
                            drawn += QRect(x, y, 1, 1);
            return drawn.isEmpty();
        },
        10000))
        << "the compositor draws the clock at " << drawn.boundingRect().x() << "," << drawn.boundingRect().y()
        << " " << drawn.boundingRect().width() << "x" << drawn.boundingRect().height() << " in the hole";
    SaveScreen(screen.copy(clock->geometry().adjusted(-10, -10, 10, 10)),
               QStringLiteral("wayland_stealth_hole"));
    // The pointer gone, the hole closes: the ring is drawn there again.
    ASSERT_TRUE(pointer.MoveAway());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            screen = WaylandScreen();
            return !screen.isNull() && (screen.pixel(ring) & 0xFFFFFF) != kBelowColour;
        },
        10000))
        << "the hole stays open";
}

// The push button of the window with the text, or null.
QPushButton* ButtonCalled(const QWidget& window, const QString& text)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The window shows on the compositor's output as Qt has it: whole on the
// output, clear of the clock (which, bypassing the window manager, stands
// above every window it manages), its control drawn where Qt has it.
void ExpectShownClearOf(const QWidget& clock, const QWidget& window, QWidget& control, const QString& name)
{
    const QRect output = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return output.contains(window.frameGeometry()) &&
                   !window.frameGeometry().intersects(clock.frameGeometry()) && ShownShare(control) > 0.9;
        },
        10000))
        << "it stands at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height()
        << ", the compositor shows " << ShownShare(control) << " of its control there";
    SaveScreen(WaylandScreen(), QStringLiteral("wayland_") + name);
}

// The rounded window's corner, outside its shape, shows what lies behind
// (here the session's background), though sway ignores the X shape.
void ExpectCornerSeeThrough(const QWidget& window)
{
    const QPoint corner = window.geometry().topLeft();
    EXPECT_EQ(WaylandScreen().pixel(corner) & 0xFFFFFF, kSessionBackground)
        << "at " << corner.x() << "," << corner.y();
}

// A click of the mouse on the seat in the middle of the control is answered.
void ExpectAnswered(SeatPointer& pointer, const QWidget& control, const std::function<bool()>& answered)
{
    ASSERT_TRUE(pointer.Click(Middle(control)));
    EXPECT_TRUE(QTest::qWaitFor(answered, 10000)) << "the click did not reach it";
}

// Gives the folder the program's data (shaders, models, pictures).
void LinkTheProgramsData(const QDir& folder)
{
    const QDir data(QCoreApplication::applicationDirPath());
    for (const char* name : {"shaders", "assets", "_misc"})
        ASSERT_TRUE(QFile::link(data.filePath(QLatin1String(name)), folder.filePath(QLatin1String(name))));
}

// Each of the clock's other windows opens as the user opens it, shows on the
// compositor's output where Qt has it, clear of the clock, and answers a click
// of the mouse on the seat: an alarm popup, the RSS ticker, the DEMO dialog,
// and the about dialog from the settings dialog's version page.
TEST_F(WaylandClockTest, TheClocksOtherWindowsShowAndTakeClicks)
{
    // The windows sway manages stand below every override-redirect window, the
    // backdrop's as well as the clock's.
    placedBackdrop.hide();
    const QDir data(folder.path());
    LinkTheProgramsData(data);
    // The user's folders are the test's own: the ticker copies the feed list
    // there, where it would stay for the tests that follow.
    const QByteArray usersConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray usersCache = qgetenv("XDG_CACHE_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", usersConfig);
        qputenv("XDG_CACHE_HOME", usersCache);
    });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(data.filePath(QStringLiteral("cache"))));

    theApp.AppSettings.Alarms[0].AlarmMsg = QStringLiteral("wayland");
    EXPECT_TRUE(WithShownDialog<CAlarmDlg>(
        [] { platform::SendAppMessage(platform::WM_ALARM_SNOOZE, 0, 50); }, // alarm 1 rings in 50 ms
        [&](CAlarmDlg& popup) {
            ExpectShownClearOf(*clock, popup, *popup.CloseButton(), QStringLiteral("alarm_popup"));
            ExpectCornerSeeThrough(popup);
            const QPointer<CAlarmDlg> shown = &popup;
            ExpectAnswered(pointer, *popup.CloseButton(), [&] { return !shown || !shown->isVisible(); });
        }))
        << "an alarm popup";

    // The ticker over a list of two feeds: its next button brings the second.
    for (const char* name : {"first", "second"})
        ASSERT_TRUE(WriteFile(data.filePath(QStringLiteral("%1.xml").arg(QLatin1String(name))),
                              QByteArray("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>") + name +
                                  "</title><item><title>A headline of the " + name +
                                  " feed</title><link>https://example.org/a</link></item></channel></rss>"));
    const auto feed = [&](const char* name) { return QUrl::fromLocalFile(data.filePath(name)).toEncoded(); };
    ASSERT_TRUE(WriteFile(data.filePath(QStringLiteral("lmd_rss.ini")),
                          "First," + feed("first.xml") + "\nSecond," + feed("second.xml") + "\n"));
    EXPECT_TRUE(WithShownDialog<CRssDlg>([this] { ClickInTheMenuThroughTheSeat(pointer, *clock, ID_RSS); },
                                         [&](CRssDlg& ticker) {
                                             EXPECT_TRUE(QTest::qWaitFor(
                                                 [&] { return ticker.Title()->text() == QLatin1String("First"); },
                                                 10000));
                                             // Where the program places it: under the clock, from its left edge.
                                             const QPoint place = clock->geometry().bottomLeft() + QPoint(0, 1);
                                             EXPECT_TRUE(QTest::qWaitFor(
                                                 [&] { return ticker.frameGeometry().topLeft() == place; }, 5000))
                                                 << ticker.frameGeometry().x() << "," << ticker.frameGeometry().y();
                                             ExpectShownClearOf(*clock, ticker, *ticker.NextButton(),
                                                                        QStringLiteral("ticker"));
                                             ExpectCornerSeeThrough(ticker);
                                             ExpectAnswered(pointer, *ticker.NextButton(), [&] {
                                                 return ticker.Title()->text() == QLatin1String("Second");
                                             });
                                         }))
        << "the RSS ticker";

    EXPECT_TRUE(WithShownDialog<CGaxDlg>(
        [this] { ASSERT_TRUE(pointer.Click(clock->geometry().center(), Qt::MiddleButton)); },
        [&](CGaxDlg& demo) {
            QPushButton* const ok = ButtonCalled(demo, QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            ExpectShownClearOf(*clock, demo, *ok, QStringLiteral("demo"));
            ExpectAnswered(pointer, *ok, [&] { return demo.IsClosed(); });
        }))
        << "the DEMO dialog";

    EXPECT_TRUE(WithShownDialog<CSettingsDialog>(
        [this] { ClickInTheMenuThroughTheSeat(pointer, *clock, ID_SETTINGS); },
        [&](CSettingsDialog& settings) {
            QTreeWidget* const tree = settings.Tree();
            ExpectShownClearOf(*clock, settings, *tree, QStringLiteral("settings"));
            const int versionPage = tree->topLevelItemCount() - 1;
            const QRect item = tree->visualItemRect(tree->topLevelItem(versionPage));
            ASSERT_TRUE(pointer.Click(tree->viewport()->mapToGlobal(item.center())));
            QWidget* about = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const CPropertyPage* const page = settings.PageInfo(versionPage).pWnd.get();
                    about = page ? page->GetDlgItem(CPropPage5::IDC_ABOUT) : nullptr;
                    return about && about->isVisible();
                },
                5000))
                << "the version page did not come";
            EXPECT_TRUE(WithShownDialog<CAboutDlg>(
                [&] {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownShare(*about) > 0.9; }, 10000));
                    ASSERT_TRUE(pointer.Click(Middle(*about)));
                },
                [&](CAboutDlg& dialog) {
                    QPushButton* const ok = ButtonCalled(dialog, QStringLiteral("OK"));
                    ASSERT_NE(ok, nullptr);
                    ExpectShownClearOf(*clock, dialog, *ok, QStringLiteral("about"));
                    ExpectAnswered(pointer, *ok, [&] { return !dialog.isVisible(); });
                }))
                << "the about dialog";
        }))
        << "the settings dialog";
}

} // namespace
} // namespace lmd::test
