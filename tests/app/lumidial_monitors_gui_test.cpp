// The clock's face on a screen split into monitors, whatever the layout and
// whichever monitor is primary: started on any monitor or across two, looked
// at again with a short click, dragged from one monitor onto the next, and
// moved by another program (as a window manager does when it places the clock
// elsewhere than it asked), the face shows the desktop where the clock stands.
// When the monitors change under the running clock (a monitor goes, the screen
// shrinks, the primary moves), the clock and the windows it opens come wholly
// onto the monitors left, as little moved as they must be.
// (Run on the monitor test displays; on a single screen only its middle, and
// the screen made smaller.)
#include "app/alarm_dlg.h"
#include "app/lumidial.h"
#include "demos/gax_dlg.h"
#include "platform/api/messages.h"
#include "platform/x11/x11_window.h"
#include "tests/app/clock_window_fixture.h"
#include "tests/support/monitor_change.h"
#include "tests/support/monitor_spots.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QTest>
#include <algorithm>
#include <climits>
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

// A change of the display's monitors: the monitors set ({}: the output's
// own, on the screen's new size), and the monitors the program then sees.
struct MonitorsChange
{
    QString name;
    std::vector<MonitorSetting> set;
    QSize screen;
    std::vector<MonitorSetting> seen;
};

// The changes a laptop's screen goes through: on a screen split into monitors,
// each monitor removed, the screen shrunk to the rest where they begin at its
// corner, and once more with the rest moved to the screen's corner (the
// primary moves, or the one left becomes it); on one monitor, the screen made
// smaller.
std::vector<MonitorsChange> MonitorsChanges()
{
    const std::vector<MonitorSetting> monitors = CurrentMonitors();
    if (monitors.size() == 1) {
        const QRect smaller(monitors.front().geometry.topLeft(), QSize(1024, 768));
        return {{"the screen shrinks", {}, smaller.size(), {{monitors.front().name, smaller, true}}}};
    }
    std::vector<MonitorsChange> changes;
    for (const MonitorSetting& gone : monitors) {
        std::vector<MonitorSetting> left;
        QRect bounds;
        for (const MonitorSetting& monitor : monitors) {
            if (monitor.name != gone.name) {
                left.push_back(monitor);
                bounds |= monitor.geometry;
            }
        }
        changes.push_back({gone.name + " goes", left, QSize(bounds.right() + 1, bounds.bottom() + 1), left});
        if (bounds.topLeft() != QPoint(0, 0)) {
            for (MonitorSetting& monitor : left)
                monitor.geometry.translate(-bounds.topLeft());
            changes.push_back({gone.name + " goes, the rest to the corner", left, bounds.size(), left});
        }
    }
    return changes;
}

// The part of the desktop that the monitors show.
QRegion Shown(const std::vector<MonitorSetting>& monitors)
{
    QRegion shown;
    for (const MonitorSetting& monitor : monitors)
        shown += monitor.geometry;
    return shown;
}

bool WhollyIn(const QRect& rect, const QRegion& region)
{
    return (QRegion(rect) - region).isEmpty();
}

// Where a window should stand after a change that leaves one monitor: where
// it stood when that shows it wholly, else moved into the area (that
// monitor's rectangle or work area) along each axis as little as it must.
QPoint ExpectedPlace(const QRect& window, const QRegion& shown, const QRect& area)
{
    if (WhollyIn(window, shown))
        return window.topLeft();
    return {std::clamp(window.x(), area.left(), area.right() - window.width() + 1),
            std::clamp(window.y(), area.top(), area.bottom() - window.height() + 1)};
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

    CLumidial& ShowClock(QPoint place, bool topMost = true)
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

    // Waits until the screen shows the pattern in the area; saves the screen
    // when it does not.
    static bool ScreenShows(const QRect& area, MarkPattern pattern)
    {
        const bool shows = QTest::qWaitFor(
            [&] { return PatternMismatches(platform::CaptureScreen(area).Image(), area, pattern) == 0; },
            kOnScreenMs);
        if (!shows)
            SaveScreen(platform::CaptureScreen(area).Image(), QStringLiteral("clock_monitors_no_pattern"));
        return shows;
    }

    QTemporaryDir folder;
    std::unique_ptr<CLumidial> clock;
};

TEST_F(ClockMonitorsTest, TheFaceShowsTheDesktopWhereTheClockStandsOnEveryMonitor)
{
    for (const MonitorSpot& spot : MonitorSpots(kClockSize)) {
        if (!WhollyIn(spot.area, MonitorsShow()))
            continue; // the clock starts wholly on a monitor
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
    ASSERT_TRUE(Xdotool(
        {"mousemove", "--sync", Number(centre.x()), Number(centre.y()), "mousedown", "1", "sleep", "0.3"}));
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
            ASSERT_TRUE(
                Xdotool({"windowmove", "--sync", Number(static_cast<int>(platform::CurrentXWindow(window))),
                         Number(moved.x()), Number(moved.y())}));
            ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenPosition(window) == moved; }));
            EXPECT_TRUE(FaceShows(Marks, spot.name + "_moved_" + c.name));
            clock.reset();
        }
    }
}

// The monitors change under the clock, which stands on a monitor that goes
// (in its middle, or across its edge), or on one that stays: once the program
// sees the monitors left, the clock stands where it stood when they show it
// wholly, else wholly on the monitor left, moved as little as it must be; its
// stored place is that place, and its face shows the desktop there (which
// came on the screen after the clock's last look). Not kept on top, so that
// no overlap check looks for it.
TEST_F(ClockMonitorsTest, WhenTheMonitorsChangeTheClockComesWhollyOntoThoseLeftAndLooksThere)
{
    for (const MonitorsChange& change : MonitorsChanges()) {
        ASSERT_EQ(change.seen.size(), 1u);
        const QRegion shownAfter = Shown(change.seen);
        std::vector<MonitorSpot> spots;
        for (const MonitorSpot& spot : MonitorSpots(kClockSize)) {
            if (WhollyIn(spot.area, MonitorsShow()))
                spots.push_back(spot);
        }
        // On one monitor, a corner that goes.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (QGuiApplication::screens().size() == 1)
            spots.push_back({QStringLiteral("the bottom right corner"),
                             QRect(screen.bottomRight() - QPoint(149, 149), kClockSize)});
        for (const MonitorSpot& spot : spots) {
            const QString name = change.name + ", the clock at " + spot.name;
            SCOPED_TRACE(name.toStdString());
            const QPoint expected = ExpectedPlace(spot.area, shownAfter, change.seen.front().geometry);
            CLumidial& window = ShowClock(spot.area.topLeft(), false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenPosition(window) == spot.area.topLeft(); }));
            // The desktop where the clock will stand, on the monitor left.
            const QRect around =
                QRect(expected, kClockSize).adjusted(-60, -60, 60, 60) & shownAfter.boundingRect();
            const auto marks = CoverOnEachMonitor(around, Marks);
            ASSERT_TRUE(ScreenShows(around, Marks));
            // Below the clock, which looks behind itself only when it can be seen.
            window.raise();
            ASSERT_TRUE(QTest::qWaitFor([&] { return StandsAbove(window, *marks.front()); }));
            {
                const MonitorChange changed(change.set, change.screen);
                ASSERT_TRUE(changed.Made());
                ASSERT_TRUE(QTest::qWaitFor([&] { return ScreensAre(change.seen); }, kOnScreenMs));
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return ScreenPosition(window) == expected && window.pos() == expected; },
                    kOnScreenMs))
                    << "at " << ScreenPosition(window).x() << ',' << ScreenPosition(window).y() << ", not "
                    << expected.x() << ',' << expected.y();
                EXPECT_EQ(QPoint(theApp.AppSettings.StartX, theApp.AppSettings.StartY), expected);
                EXPECT_TRUE(FaceShows(Marks, name.simplified().replace(' ', '_')));
                clock.reset();
            }
        }
    }
}

// The windows the clock opens (an alarm popup, framed by nothing, and the
// DEMO dialog, framed by the window manager) stand on a monitor that goes,
// or across its edge: once the program sees the monitors left, each stands
// with its frame wholly in the work area of the monitor left, moved as little
// as it must be.
TEST_F(ClockMonitorsTest, WhenTheMonitorsChangeTheClocksWindowsFollowOntoThoseLeft)
{
    for (const MonitorsChange& change : MonitorsChanges()) {
        SCOPED_TRACE(change.name.toStdString());
        ASSERT_EQ(change.seen.size(), 1u);
        const QRegion shownAfter = Shown(change.seen);
        // What goes: a monitor, or the screen's right and bottom (its largest part).
        const QRegion gone = MonitorsShow() - shownAfter;
        ASSERT_FALSE(gone.isEmpty());
        const QRect goes = *std::max_element(gone.begin(), gone.end(), [](const QRect& a, const QRect& b) {
            return a.width() * a.height() < b.width() * b.height();
        });
        ShowClock(change.seen.front().geometry.topLeft() + QPoint(200, 200));
        platform::SendAppMessage(platform::WM_ALARM_SNOOZE, 0, 50); // rings in 50 ms
        platform::PostAppMessage(platform::WM_OPEN_DEMO);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return ShownWindow<CAlarmDlg>() && ShownWindow<CGaxDlg>(); }, kOnScreenMs));
        CAlarmDlg& popup = *ShownWindow<CAlarmDlg>();
        CGaxDlg& demo = *ShownWindow<CGaxDlg>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo));
        // The popup in the middle of what goes, the dialog across its edge
        // (centred halfway between the middles of what goes and what stays).
        const auto centredOn = [](QPoint centre, QSize size) {
            return QRect(centre - QPoint(size.width() / 2, size.height() / 2), size);
        };
        struct Placed
        {
            const char* name;
            QWidget& window;
            QRect frame;
        };
        // (Level with the middle of the rows that every monitor shows now.)
        int top = INT_MIN;
        int bottom = INT_MAX;
        for (const MonitorSetting& monitor : CurrentMonitors()) {
            top = std::max(top, monitor.geometry.top());
            bottom = std::min(bottom, monitor.geometry.bottom());
        }
        const QPoint edge((goes.center().x() + shownAfter.boundingRect().center().x()) / 2,
                          (top + bottom) / 2);
        const Placed placed[] = {
            {"the alarm popup", popup, centredOn(goes.center(), popup.frameGeometry().size())},
            {"the DEMO dialog", demo, centredOn(edge, demo.frameGeometry().size())},
        };
        for (const Placed& each : placed) {
            each.window.move(each.frame.topLeft()); // a window's position is its frame's
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return each.window.frameGeometry() == each.frame; }, kOnScreenMs))
                << each.name;
        }
        {
            const MonitorChange changed(change.set, change.screen);
            ASSERT_TRUE(changed.Made());
            ASSERT_TRUE(QTest::qWaitFor([&] { return ScreensAre(change.seen); }, kOnScreenMs));
            const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
            for (const Placed& each : placed) {
                const QPoint expected = ExpectedPlace(each.frame, shownAfter, workArea);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return each.window.frameGeometry().topLeft() == expected &&
                               platform::ScreenPlace(each.window) == each.window.geometry().topLeft();
                    },
                    kOnScreenMs))
                    << each.name << " at " << each.window.frameGeometry().x() << ','
                    << each.window.frameGeometry().y() << ", not " << expected.x() << ',' << expected.y();
            }
            SaveScreen(GrabScreen(), "clock_monitors_windows_" + change.name.simplified().replace(' ', '_'));
            clock.reset();
        }
    }
}

} // namespace
