// Pictures of the desktop on a screen split into monitors, whatever the layout
// and whichever monitor is primary: a look at a place on any monitor, or across
// two, shows what stands there on the desktop, and black where no monitor
// shows the desktop; so does a look behind a window standing there. (Run on
// the monitor test displays; on a single screen only its middle is looked at.)
#include "platform/desktop/screen_capture.h"
#include "tests/support/monitor_spots.h"
#include "tests/support/screens.h"

#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace lmd::test;

constexpr int kOnScreenMs = 20000;

class ScreenCaptureMonitorsTest : public ::testing::Test
{
protected:
    // Runs the check for each spot, with pattern windows all around it.
    template <typename Check> void ForEachSpot(Check check)
    {
        for (const MonitorSpot& spot : MonitorSpots({130, 130})) {
            SCOPED_TRACE(spot.name.toStdString());
            const auto marks = CoverOnEachMonitor(spot.area.adjusted(-40, -40, 40, 40), Marks);
            for (const auto& mark : marks)
                ASSERT_TRUE(QTest::qWaitForWindowExposed(mark.get()));
            check(spot);
        }
    }
};

TEST_F(ScreenCaptureMonitorsTest, TheScreenShowsWhatStandsThereOnEveryMonitor)
{
    ForEachSpot([](const MonitorSpot& spot) {
        int mismatches = 0;
        const bool shows = QTest::qWaitFor(
            [&] {
                mismatches = PatternMismatches(platform::CaptureScreen(spot.area).Image(), spot.area, Marks);
                return mismatches == 0;
            },
            kOnScreenMs);
        if (!shows)
            SaveScreen(platform::CaptureScreen(spot.area).Image(), "capture_monitors_" + spot.name);
        EXPECT_TRUE(shows) << mismatches << " pixels differ";
    });
}

TEST_F(ScreenCaptureMonitorsTest, BehindAWindowShowsWhatStandsBelowItOnEveryMonitor)
{
    ForEachSpot([](const MonitorSpot& spot) {
        QWidget cover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        cover.setGeometry(spot.area);
        QPalette palette = cover.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        cover.setPalette(palette);
        cover.setAutoFillBackground(true);
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        const QRect area = cover.geometry(); // where the window manager let it stand
        const std::optional<platform::Surface> behind = platform::CaptureBehind(cover, area);
        ASSERT_TRUE(behind);
        const int mismatches = PatternMismatches(behind->Image(), area, Marks);
        if (mismatches)
            SaveScreen(behind->Image(), "capture_behind_monitors_" + spot.name);
        EXPECT_EQ(mismatches, 0);
    });
}

} // namespace
