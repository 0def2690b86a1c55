// The clock's face on a screen split into monitors, whatever the layout and
// whichever monitor is primary: started on any monitor or across two, looked
// at again with a short click, dragged from one monitor onto the next, and
// moved by another program (as a window manager does when it places the clock
// elsewhere than it asked), the face shows the desktop where the clock stands.
// (Run on the monitor test displays; on a single screen only its middle.)
#include "app/lumidial.h"
#include "platform/x11/x11_window.h"
#include "tests/app/clock_window_fixture.h"
#include "tests/support/monitor_spots.h"
#include "tests/support/screens.h"
#include "tests/support/xdotool.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace lmd::test;

constexpr int kOnScreenMs = 20000;
constexpr QSize kClockSize(130, 130);

QRgb InvertedMarks(int x, int y)
{
    return Marks(x, y) ^ 0xFFFFFF;
}

QString Number(int value)
{
    return QString::number(value);
}

class ClockMonitorsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void TearDown() override
    {
        clock.reset();
        platform::paths::SetExeDirOverride(QString());
    }

    CLumidial& ShowClock(QPoint place, bool topMost)
    {
        AppSettings& settings = BareClockSettings(folder, place.x(), place.y());
        settings.Zoom = 100;
        settings.TopMost = topMost;
        clock = std::make_unique<CLumidial>();
        EXPECT_TRUE(clock->Create());
        clock->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
        return *clock;
    }

    // Waits until the clock's face shows the pattern where the clock stands
    // (the X server's word); saves the face when it does not.
    bool FaceShows(MarkPattern pattern, const QString& name)
    {
        int mismatches = 0;
        const bool shows = QTest::qWaitFor(
            [&] {
                const QRect place(ScreenPosition(*clock), kClockSize);
                mismatches = PatternMismatches(clock->Snapshot().Image(), place, pattern);
                return mismatches == 0;
            },
            kOnScreenMs);
        if (!shows) {
            SaveScreen(clock->Snapshot().Image(), "clock_monitors_" + name);
            ADD_FAILURE() << mismatches << " pixels of the face differ";
        }
        return shows;
    }

    static bool ScreenShows(const QRect& area, MarkPattern pattern)
    {
        return QTest::qWaitFor(
            [&] { return PatternMismatches(platform::CaptureScreen(area).Image(), area, pattern) == 0; },
            kOnScreenMs);
    }

    QTemporaryDir folder;
    std::unique_ptr<CLumidial> clock;
};

TEST_F(ClockMonitorsTest, TheFaceShowsTheDesktopWhereTheClockStandsOnEveryMonitor)
{
    for (const MonitorSpot& spot : MonitorSpots(kClockSize)) {
        SCOPED_TRACE(spot.name.toStdString());
        const QRect around = spot.area.adjusted(-60, -60, 60, 60);
        const auto marks = CoverOnEachMonitor(around, Marks);
        ASSERT_TRUE(ScreenShows(around, Marks));
        ShowClock(spot.area.topLeft(), true);
        EXPECT_TRUE(FaceShows(Marks, spot.name));

        // The desktop changes below it; a short click looks behind the clock.
        for (const auto& mark : marks)
            mark->SetPattern(InvertedMarks);
        const QPoint centre = clock->geometry().center();
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", Number(centre.x()), Number(centre.y()), "click", "1"}));
        EXPECT_TRUE(FaceShows(InvertedMarks, spot.name + "_after_a_click"));
        clock.reset();
    }
}

TEST_F(ClockMonitorsTest, ADragFromOneMonitorOntoTheNextBringsInTheDesktopOfBoth)
{
    const std::vector<MonitorSpot> spots = MonitorSpots(kClockSize);
    const auto across = std::find_if(spots.begin(), spots.end(),
                                     [](const MonitorSpot& spot) { return spot.name.startsWith("across "); });
    if (across == spots.end())
        GTEST_SKIP() << "no two monitors side by side";
    constexpr int kStep = 20;
    constexpr int kSteps = 10;
    const QPoint start = across->area.topLeft() - QPoint(kStep * kSteps / 2, 0);
    const QRect path = QRect(start, kClockSize).united(QRect(start + QPoint(kStep * kSteps, 0), kClockSize));
    const auto marks = CoverOnEachMonitor(path.adjusted(-60, -60, 60, 60), Marks);
    ASSERT_TRUE(ScreenShows(path, Marks));
    CLumidial& window = ShowClock(start, true);
    ASSERT_TRUE(FaceShows(Marks, QStringLiteral("before_the_drag")));

    const QPoint centre = window.geometry().center();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", Number(centre.x()), Number(centre.y()), "mousedown", "1", "sleep",
                         "0.3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.IsDragging(); }));
    QPoint place = window.geometry().topLeft();
    for (int step = 0; step < kSteps; ++step) {
        ASSERT_TRUE(Xdotool({"mousemove_relative", "--sync", Number(kStep), "0"}));
        place += QPoint(kStep, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenPosition(window) == place; }))
            << place.x() << ',' << place.y();
    }
    // The snapshot scrolled along, the strips that came in read from the desktop.
    const QImage scrolled = window.Snapshot().Image();
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsDragging(); }));
    const int mismatches = PatternMismatches(scrolled, QRect(place, kClockSize), Marks);
    if (mismatches)
        SaveScreen(scrolled, "clock_monitors_dragged");
    EXPECT_EQ(mismatches, 0);
}

// Another program moves the clock (as the window manager does): right as it
// shows, before the first overlap check has recorded the windows under it,
// or later, with no overlap check running (not kept on top). Each move comes
// within the same windows of the desktop, so nothing else would look again.
TEST_F(ClockMonitorsTest, AClockMovedByAnotherProgramTakesItsFaceAnewWhereItStands)
{
    struct Case
    {
        const char* name;
        bool topMost;
        int waitMs; // before the move
    };
    const Case cases[] = {
        {"as_it_shows", true, 0},
        {"later", false, 3 * kOverlapMs / 2},
    };
    for (const MonitorSpot& spot : MonitorSpots(kClockSize)) {
        if (!spot.name.startsWith("the middle"))
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(spot.name.toStdString() + ", " + c.name);
            const QRect around = spot.area.adjusted(-150, -150, 150, 150);
            const auto marks = CoverOnEachMonitor(around, Marks);
            ASSERT_TRUE(ScreenShows(around, Marks));
            CLumidial& window = ShowClock(spot.area.topLeft(), c.topMost);
            QTest::qWait(c.waitMs);
            const QPoint moved = spot.area.topLeft() + QPoint(90, 70);
            ASSERT_TRUE(Xdotool({"windowmove", "--sync", Number(static_cast<int>(platform::CurrentXWindow(window))),
                                 Number(moved.x()), Number(moved.y())}));
            ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenPosition(window) == moved; }));
            EXPECT_TRUE(FaceShows(Marks, spot.name + "_moved_" + c.name));
            clock.reset();
        }
    }
}

} // namespace
