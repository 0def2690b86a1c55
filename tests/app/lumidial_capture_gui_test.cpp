// The running clock looking again at the desktop behind it, as windows open and
// move beside it, on each test desktop (a window manager alone, or with a
// compositing manager): the stored desktop never holds the clock itself, not
// even while the stealth hole follows the pointer; it takes in a window of
// another program opened after the clock, wherever that one moves, and keeps
// no piece of it once it has gone; and a look that cannot be made without the
// clock keeps the desktop stored before.
#include "app/hint_dlg.h"
#include "app/lumidial.h"
#include "tests/app/clock_screen_fixture.h"
#include "tests/app/clock_window_fixture.h"
#include "tests/support/foreign_window.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_shape.h"
#include "tests/support/xdotool.h"

#include <QElapsedTimer>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace
