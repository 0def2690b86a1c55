// The running clock looking again at the desktop behind it, as windows open and
// move beside it, on each test desktop (a window manager alone, or with a
// compositing manager): the stored desktop never holds the clock itself, not
// even while the stealth hole follows the pointer; it takes in a window of
// another program opened after the clock, wherever that one moves, and keeps
// no piece of it once it has gone; a look that cannot be made without the
// clock keeps the desktop stored before. While a look takes the clock's pixels
// off the screen its input stays the clock's, and the face ends as the windows
// under it end, whatever happened to the looks on the way.
#include "app/hint_dlg.h"
#include "app/lumidial.h"
#include "platform/desktop/screen_capture.h"
#include "tests/app/clock_screen_fixture.h"
#include "tests/app/clock_window_fixture.h"
#include "tests/support/foreign_window.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_shape.h"
#include "tests/support/xdotool.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPalette>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace lmd::test;

// A frameless window of one colour.
std::unique_ptr<QWidget> PlainWindow(const QRect& rect, QRgb colour, Qt::WindowFlags extra = {})
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | extra);
    window->setGeometry(rect);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(colour));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    return window;
}

constexpr QRgb kBeside = 0x008000; // the window beside the clock

// Pixels in which two pictures of one size differ.
int Mismatches(const QImage& picture, const QImage& expected)
{
    int count = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            count += Colour(picture, x, y) != Colour(expected, x, y);
    return count;
}

// Whether the screen where the clock stands shows the picture once the clock
// is hidden (whatever the desktop draws there: windows, their shadows); the
// clock shows again afterwards.
bool ShowsWithoutTheClock(CLumidial& window, const QImage& picture)
{
    const QRect place = window.geometry();
    window.hide();
    const bool shows =
        QTest::qWaitFor([&] { return Mismatches(platform::CaptureScreen(place).Image(), picture) == 0; });
    if (!shows)
        SaveScreen(platform::CaptureScreen(place).Image(), "clock_capture_without_clock");
    window.show();
    return QTest::qWaitForWindowExposed(&window) && shows;
}

class ClockCaptureTest : public ClockScreenTest
{
protected:
    // Windows of other programs alone make the desktop: a window manager may
    // stack a window of the clock's own program (the backdrop) with the clock,
    // above the other programs' windows (metacity does).
    void HideBackdrop()
    {
        backdrop->hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !backdrop->isVisible(); }));
    }

    // The clock with hands, frame and seconds readout, its time running sixty
    // times as fast as the real one, so that its hands stand elsewhere at each look.
    CLumidial& StartClock()
    {
        Settings().UseShaderMojiban = false;
        Settings().DigitalWatch = true;
        Settings().DigiSec = true;
        CLumidial& window = ShowClock(10, 8, 0);
        auto running = std::make_shared<QElapsedTimer>();
        running->start();
        window.SetTimeSource([running] {
            const qint64 seconds = running->elapsed() * 60 / 1000;
            return LocalDateTime{
                2024, 5, 17, 10, static_cast<int>(8 + seconds / 60 % 50), static_cast<int>(seconds % 60), 0};
        });
        EXPECT_TRUE(WaitForFramePainted(Settings().FrameType));
        return window;
    }
};

// Each time a window moves beside the clock, the overlap check
// looks at the desktop again; the stored desktop is then what the screen shows
// there without the clock. With stealth on and the pointer over the clock, the
// hole follows the pointer every 20 ms meanwhile, re-shaping the clock.
TEST_F(ClockCaptureTest, TheStoredDesktopNeverHoldsTheClock)
{
    struct Case
    {
        const char* name;
        bool stealth;
    };
    const QString away = QStringLiteral("900"); // the pointer's place off the clock: (900, 900)
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", away, away}));
    CHintDlg::SetSuppressed(true);
    for (const Case& c : {Case{"still", false}, Case{"stealth", true}}) {
        SCOPED_TRACE(c.name);
        Settings().Stealth = c.stealth;
        CLumidial& window = StartClock();
        const QRect clockRect = window.geometry();
        // A window away from the clock, to be moved beside it.
        const std::unique_ptr<QWidget> beside = PlainWindow(QRect(600, 500, 100, 100), kBeside);
        beside->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(beside.get()));
        QTest::qWait(kOverlapMs + 300); // the first overlap check records the windows under the clock

        const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
        for (const QPoint place : {QPoint(80, -30), QPoint(60, 50), QPoint(-40, 70)}) {
            SCOPED_TRACE(QStringLiteral("beside at %1,%2").arg(place.x()).arg(place.y()).toStdString());
            if (c.stealth) {
                const QPoint centre = clockRect.center();
                ASSERT_TRUE(Xdotool(
                    {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
                ASSERT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
            }
            const int before = recaptures.count;
            beside->move(clockRect.topLeft() + place);
            EXPECT_TRUE(QTest::qWaitFor([&] { return recaptures.count > before; }, 3 * kOverlapMs));
            // The look has taken the window beside the clock in.
            const QPoint inside = (beside->geometry() & clockRect).center() - clockRect.topLeft();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return Colour(window.Snapshot().Image(), inside.x(), inside.y()) == kBeside; }));
            const QImage stored = window.Snapshot().Image();
            if (c.stealth) {
                ASSERT_TRUE(Xdotool({"mousemove", "--sync", away, away}));
            }
            EXPECT_TRUE(ShowsWithoutTheClock(window, stored));
        }
        // The clock as it shows after these looks, whole (the pointer is away):
        // one set of hands over the desktop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.HoleRegion().isEmpty(); }));
        EXPECT_TRUE(WaitForFramePainted(Settings().FrameType));
        const QString shot = QStringLiteral("clock_capture_%1").arg(c.name);
        SaveScreen(platform::CaptureScreen(clockRect.adjusted(-60, -60, 60, 60)).Image(), shot);
        SaveScreen(window.Snapshot().Image(), shot + "_stored");
        clock.reset();
    }
    CHintDlg::SetSuppressed(false);
}

// A window of another program, opened once the clock runs and then moved to
// and fro beside it, is taken into the stored desktop at each place where part
// of it lies under the clock, and leaves no piece of itself there once it has
// gone: with stealth on (the pointer over the clock, the hole following it)
// too. (Window managers list a window opened later at different places among
// those kept on top: fluxbox lists it above the clock.)
TEST_F(ClockCaptureTest, AWindowOpenedLaterIsTakenInWhereverItMovesAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        bool stealth;
    };
    constexpr QRgb kLater = 0xFFFFFF;           // the other program's window
    const QString away = QStringLiteral("900"); // the pointer's place off the clock: (900, 900)
    // (Not waited for: it may be there already, and then no move would come.)
    ASSERT_TRUE(Xdotool({"mousemove", away, away}));
    for (const Case& c : {Case{"still", false}, Case{"stealth", true}}) {
        SCOPED_TRACE(c.name);
        Settings().Stealth = c.stealth;
        CLumidial& window = StartClock();
        const QRect clockRect = window.geometry();
        if (c.stealth) {
            const QPoint centre = clockRect.center();
            ASSERT_TRUE(
                Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
        }
        // The clock has looked at the windows under it before the other one opens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.OverlapRecord().empty(); }, 3 * kOverlapMs));
        const QPoint clear(620, 480);
        ForeignWindow later(QRect(clear, QSize(200, 120)), kLater);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QRect shown = later.ScreenRect();
            return Colour(platform::CaptureScreen(shown).Image(), 100, 60) == kLater;
        }));

        const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
        for (const QPoint place :
             {clockRect.topLeft() + QPoint(-120, -50), clear, clockRect.topLeft() + QPoint(70, 60), clear}) {
            SCOPED_TRACE(QStringLiteral("at %1,%2").arg(place.x()).arg(place.y()).toStdString());
            const bool under = place != clear;
            const int before = recaptures.count;
            later.Move(place);
            ASSERT_TRUE(QTest::qWaitFor([&] { return later.ScreenRect().intersects(clockRect) == under; }));
            EXPECT_TRUE(QTest::qWaitFor([&] { return recaptures.count > before; }, 3 * kOverlapMs));
            if (under) {
                // The stored desktop shows the window where it lies under the clock.
                const QPoint inside = (later.ScreenRect() & clockRect).center() - clockRect.topLeft();
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return Colour(window.Snapshot().Image(), inside.x(), inside.y()) == kLater; }));
            } else {
                // Gone from under the clock: the stored desktop is the backdrop alone.
                QImage backdropOnly(clockRect.size(), QImage::Format_RGB32);
                backdropOnly.fill(kDesktop);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return Mismatches(window.Snapshot().Image(), backdropOnly) == 0; }));
            }
        }
        SaveScreen(window.Snapshot().Image(),
                   QStringLiteral("clock_capture_later_window_%1_stored").arg(c.name));
        if (c.stealth) {
            ASSERT_TRUE(Xdotool({"mousemove", "--sync", away, away}));
        }
        clock.reset();
    }
}

// A window over the whole clock hides it: the clock cannot see the desktop
// behind itself, keeps the one it has, and shows again as it was.
TEST_F(ClockCaptureTest, ALookThatCannotBeMadeWithoutTheClockKeepsTheLastDesktop)
{
    Settings().TopMost = false;
    CLumidial& window = StartClock();
    const QImage stored = window.Snapshot().Image();

    const std::unique_ptr<QWidget> over =
        PlainWindow(window.geometry().adjusted(-20, -20, 20, 20), 0xC08020, Qt::WindowStaysOnTopHint);
    over->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(over.get()));
    ASSERT_TRUE(StandsAbove(*over, window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Colour(Screen(), 65, 65) == 0xC08020; }));

    platform::SendAppMessage(platform::WM_RECAPTURE_BACKGROUND);
    EXPECT_EQ(Mismatches(window.Snapshot().Image(), stored), 0);
    EXPECT_EQ(ShapeRegion(window, XShape::Bounding), window.WindowRegion());
    over->hide();
    EXPECT_TRUE(WaitForFramePainted(Settings().FrameType));
}

// Pixels of a picture that are not black.
int NonBlackPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += Colour(picture, x, y) != 0;
    return count;
}

// Over a black desktop (a black wallpaper, a dark terminal), a window that
// leaves from behind the clock leaves its face with the next look: closed, then
// a short click on the clock; or moved away, which the overlap check sees.
TEST_F(ClockCaptureTest, AWindowThatLeavesFromBehindTheClockLeavesItsFace)
{
    struct Case
    {
        const char* name;
        bool close; // else moved away
    };
    constexpr QRgb kBlue = 0x2040FF;
    const QRect place(Settings().StartX, Settings().StartY, 130, 130); // where the clock stands
    const ForeignWindow black(QRect(0, 0, 1000, 800), 0x000000);
    for (const Case& c : {Case{"closed, then a short click", true}, Case{"moved away", false}}) {
        SCOPED_TRACE(c.name);
        auto blue = std::make_unique<ForeignWindow>(place.adjusted(-20, -20, 20, 20), kBlue);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Colour(platform::CaptureScreen(place).Image(), 65, 65) == kBlue; }));
        CLumidial& window = StartClock();
        ASSERT_EQ(Colour(window.Snapshot().Image(), 65, 65), kBlue);
        // The clock has looked at the windows under it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.OverlapRecord().empty(); }, 3 * kOverlapMs));

        const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
        if (c.close) {
            blue.reset();
            const QPoint centre = window.geometry().center();
            ASSERT_TRUE(
                Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
            ASSERT_TRUE(Xdotool({"click", "1"}));
        } else {
            blue->Move({700, 500});
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return recaptures.count > 0; }, 3 * kOverlapMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return NonBlackPixels(window.Snapshot().Image()) == 0; }));
        EXPECT_TRUE(ShowsWithoutTheClock(window, window.Snapshot().Image()));
        // The clock as it shows again: its hands over the black desktop.
        EXPECT_TRUE(WaitForFramePainted(Settings().FrameType));
        SaveScreen(Screen(), QStringLiteral("clock_capture_left_%1").arg(c.close ? "closed" : "moved"));
        clock.reset();
    }
}

// Runs an action once, within the clock's next look at the desktop, while the
// clock's pixels are off the screen (its bounding shape empty): the look
// processes timers as it waits, and goes on only once the action has ended.
class DuringCapture
{
public:
    DuringCapture(const CLumidial& clock, std::function<void()> action) : action_(std::move(action))
    {
        timer_.setInterval(1);
        timer_.callOnTimeout([this, &clock] {
            if (!ShapeRegion(clock, XShape::Bounding).isEmpty())
                return;
            timer_.stop();
            action_();
            done = true;
        });
        timer_.start();
    }

    bool done = false;

private:
    std::function<void()> action_;
    QTimer timer_;
};

// Runs an action the first time the clock receives the message, before the
// clock handles it.
class FirstMessageHook : public QObject
{
public:
    FirstMessageHook(QWidget& clock, unsigned message, std::function<void()> action)
        : message_(message), action_(std::move(action))
    {
        clock.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (action_ && event->type() == platform::AppMessageEvent::EventType() &&
            static_cast<platform::AppMessageEvent*>(event)->message == message_)
            std::exchange(action_, nullptr)();
        return false;
    }

private:
    const unsigned message_;
    std::function<void()> action_;
};

QStringList At(QPoint point)
{
    return {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())};
}

// The clock at zoom 200 over a window of another program that records the
// button events reaching it (so nothing reaches the desktop or the window
// manager either), the pointer over the clock's middle.
class ClockInputDuringCaptureTest : public ClockCaptureTest
{
protected:
    CLumidial& StartOverRecorder()
    {
        HideBackdrop();
        Settings().Zoom = 200;
        const QRect place(Settings().StartX, Settings().StartY, 260, 260);
        below = std::make_unique<ForeignWindow>(place.adjusted(-30, -30, 30, 30), 0x204060);
        below->RecordButtons();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Colour(platform::CaptureScreen(place).Image(), 130, 130) == 0x204060; }));
        CLumidial& window = StartClock();
        middle = window.geometry().center();
        // (A move to where the pointer is already would wait for a move that never comes.)
        EXPECT_TRUE(Xdotool({"mousemove", "0", "0"}));
        EXPECT_TRUE(Xdotool(At(middle)));
        return window;
    }

    // Waits until the zoom has settled (its look at the desktop included) and
    // the overlap check has recorded the windows under the clock.
    bool Settled(const CLumidial& window)
    {
        return QTest::qWaitFor(
            [&] { return !window.IsTimerRunning(TIMER_ZOOM_SETTLE) && !window.OverlapRecord().empty(); },
            3 * kOverlapMs);
    }

    // Starts a look the overlap check asks for: the window below moves a little.
    void MoveWindowBelow()
    {
        shift = -shift;
        below->Move(below->ScreenRect().topLeft() + QPoint(shift, 0));
    }

    std::unique_ptr<ForeignWindow> below;
    QPoint middle;
    int shift = 4;
};

// Wheel steps that come while the clock looks at the desktop, after the zoom
// settles and when the overlap check asks for it: each step zooms the clock,
// and none reaches the window below it.
TEST_F(ClockInputDuringCaptureTest, WheelStepsDuringALookZoomTheClockAndReachNothingBelow)
{
    CLumidial& window = StartOverRecorder();
    ASSERT_EQ(window.Zoom(), 200);
    // A first step, whose settle brings the first look.
    ASSERT_TRUE(Xdotool({"click", "5"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Zoom() == 190; }));
    for (const int zoom : {180, 170}) {
        SCOPED_TRACE(zoom);
        DuringCapture step(window, [] { EXPECT_TRUE(Xdotool({"click", "5"})); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return step.done && window.Zoom() == zoom; }, 3 * kOverlapMs));
    }
    ASSERT_TRUE(Settled(window));
    for (const int zoom : {160, 150}) {
        SCOPED_TRACE(zoom);
        const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
        DuringCapture step(window, [] { EXPECT_TRUE(Xdotool({"click", "5"})); });
        MoveWindowBelow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return step.done && window.Zoom() == zoom; }, 3 * kOverlapMs));
        EXPECT_GT(recaptures.count, 0); // the look was the overlap check's
        ASSERT_TRUE(Settled(window));
    }
    EXPECT_EQ(below->ButtonEvents(), 0);
}

// A right-click, a short click and a double click that come while the clock
// looks at the desktop are the clock's: the menu opens at the pointer, the
// short click looks once more, the double click does what it does on the
// clock; none reaches the window below it.
TEST_F(ClockInputDuringCaptureTest, ClicksDuringALookAreTheClocks)
{
    CLumidial& window = StartOverRecorder();
    ASSERT_TRUE(Settled(window));
    // Each case after the double-click time of the one before.
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;

    {
        SCOPED_TRACE("right click");
        DuringCapture click(window, [] { EXPECT_TRUE(Xdotool({"click", "3"})); });
        MoveWindowBelow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return click.done; }, 3 * kOverlapMs));
        QMenu* const menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_LE((menu->geometry().topLeft() - middle).manhattanLength(), 2);
        CloseMenu(menu);
    }
    for (const char* name : {"short click", "double click"}) {
        SCOPED_TRACE(name);
        QTest::qWait(apart);
        const bool twice = std::string(name) == "double click";
        const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
        DuringCapture click(window, [twice] {
            EXPECT_TRUE(twice ? Xdotool({"click", "--repeat", "2", "--delay", "40", "1"})
                              : Xdotool({"click", "1"}));
        });
        MoveWindowBelow();
        // The overlap check's look, then the short click's (the first click of
        // a double click is one too).
        EXPECT_TRUE(QTest::qWaitFor([&] { return click.done && recaptures.count >= 2; }, 3 * kOverlapMs));
        EXPECT_FALSE(window.IsDragging());
    }
    EXPECT_EQ(below->ButtonEvents(), 0);
}

// In stealth mode the clock keeps its rule while it looks at the desktop: a
// click in the hole under the pointer reaches the window below; with Control
// held (the hole stays where it was) the pointer reaches the clock, and its
// right-click opens the menu.
TEST_F(ClockInputDuringCaptureTest, StealthClicksPassThroughTheHoleDuringALookUnlessControlIsHeld)
{
    Settings().Stealth = true;
    CLumidial& window = StartOverRecorder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
    ASSERT_TRUE(Settled(window));
    {
        SCOPED_TRACE("in the hole");
        DuringCapture click(window, [] { EXPECT_TRUE(Xdotool({"click", "3"})); });
        MoveWindowBelow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return click.done; }, 3 * kOverlapMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below->ButtonEvents() == 2; }));
        QTest::qWait(200); // a menu would have opened by now
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    {
        SCOPED_TRACE("Control held, beside the hole");
        const QPoint beside = middle + QPoint(0, 80);
        ASSERT_TRUE(Xdotool(QStringList{"keydown", "Control_L"} + At(beside)));
        DuringCapture click(window, [] { EXPECT_TRUE(Xdotool({"click", "3"})); });
        MoveWindowBelow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return click.done; }, 3 * kOverlapMs));
        QMenu* const menu = OpenMenu();
        EXPECT_TRUE(Xdotool({"keyup", "Control_L"}));
        ASSERT_NE(menu, nullptr);
        EXPECT_LE((menu->geometry().topLeft() - beside).manhattanLength(), 2);
        CloseMenu(menu);
        EXPECT_EQ(below->ButtonEvents(), 2);
    }
}

// The face of a clock over a black desktop shows a window of another program
// that lies partly under it; the window then leaves from under the clock while
// the clock's looks at the desktop go wrong in one way or another. However
// they went, once the window keeps still the face shows the black desktop
// within two overlap checks (and a look), with no click.
class ClockFaceFollowsTest : public ClockCaptureTest
{
protected:
    static constexpr QRgb kWindow = 0xFFFFFF;

    CLumidial& Start()
    {
        HideBackdrop();
        const QRect place(Settings().StartX, Settings().StartY, 130, 130);
        under = place.topLeft() + QPoint(40, 40);
        clear = QPoint(700, 500);
        black = std::make_unique<ForeignWindow>(QRect(0, 0, 1000, 800), 0x000000);
        window = std::make_unique<ForeignWindow>(QRect(under, QSize(200, 150)), kWindow);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ScreenColour(place.topLeft() + QPoint(100, 100)) == kWindow; }));
        CLumidial& clock = StartClock();
        EXPECT_TRUE(FaceShowsTheWindow(clock));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !clock.OverlapRecord().empty(); }, 3 * kOverlapMs));
        return clock;
    }

    static QRgb ScreenColour(QPoint at)
    {
        return Colour(platform::CaptureScreen(QRect(at, QSize(1, 1))).Image(), 0, 0);
    }

    static bool FaceShowsTheWindow(const CLumidial& clock)
    {
        return QTest::qWaitFor([&] { return Colour(clock.Snapshot().Image(), 100, 100) == kWindow; });
    }

    // Moves the window and waits until the screen shows it there, without
    // processing events meanwhile (the window manager, another program, moves it).
    void MoveWindow(QPoint topLeft)
    {
        window->Move(topLeft);
        QElapsedTimer waited;
        waited.start();
        while (ScreenColour(topLeft + QPoint(100, 75)) != kWindow && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(ScreenColour(topLeft + QPoint(100, 75)), kWindow);
    }

    // Whether the face shows the black desktop alone within two overlap
    // checks and a look; the screen shows the clock's face over it.
    bool FaceEndsBlack(const CLumidial& clock, const char* shot)
    {
        const bool black = QTest::qWaitFor([&] { return NonBlackPixels(clock.Snapshot().Image()) == 0; },
                                           2 * kOverlapMs + platform::kCaptureBehindMostMs);
        SaveScreen(platform::CaptureScreen(clock.geometry()).Image(), shot);
        return black;
    }

    std::unique_ptr<ForeignWindow> black;
    std::unique_ptr<ForeignWindow> window;
    QPoint under;
    QPoint clear;
};

// The look the overlap check asks for comes after the window moved back under
// the clock, which the look shows; the window then leaves again.
TEST_F(ClockFaceFollowsTest, AfterALookWhileTheWindowMovedAndBack)
{
    CLumidial& clock = Start();
    bool movedBack = false;
    FirstMessageHook hook(clock, platform::WM_RECAPTURE_BACKGROUND, [&] {
        MoveWindow(under);
        movedBack = true;
    });
    MoveWindow(clear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return movedBack; }, 3 * kOverlapMs));
    ASSERT_TRUE(FaceShowsTheWindow(clock));
    MoveWindow(clear);
    EXPECT_TRUE(FaceEndsBlack(clock, "clock_face_follows_moved"));
}

// The look the overlap check asks for cannot see the desktop (a window of the
// program covers the clock meanwhile); the cover goes once it has failed.
TEST_F(ClockFaceFollowsTest, AfterALookThatFailed)
{
    CLumidial& clock = Start();
    const std::unique_ptr<QWidget> cover =
        PlainWindow(clock.geometry().adjusted(-20, -20, 20, 20), 0xC08020, Qt::WindowStaysOnTopHint);
    cover->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cover.get()));
    ASSERT_TRUE(StandsAbove(*cover, clock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenColour(clock.geometry().center()) == 0xC08020; }));
    const MessageCounter recaptures(clock, platform::WM_RECAPTURE_BACKGROUND);
    MoveWindow(clear);
    // (The look runs within the turn of the event loop that brought its message.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return recaptures.count > 0; }, 3 * kOverlapMs));
    ASSERT_TRUE(FaceShowsTheWindow(clock)); // the look failed
    cover->hide();
    EXPECT_TRUE(FaceEndsBlack(clock, "clock_face_follows_failed"));
}

// A look asked for while another runs (the overlap check's, once the window
// has left, and a second one asked for meanwhile) comes after it.
TEST_F(ClockFaceFollowsTest, AfterALookAskedForWhileAnotherRan)
{
    CLumidial& clock = Start();
    const MessageCounter recaptures(clock, platform::WM_RECAPTURE_BACKGROUND);
    DuringCapture ask(clock, [] { platform::PostAppMessage(platform::WM_RECAPTURE_BACKGROUND); });
    MoveWindow(clear);
    EXPECT_TRUE(FaceEndsBlack(clock, "clock_face_follows_refused"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ask.done && recaptures.count == 3; }, 3 * kOverlapMs));
}

} // namespace
