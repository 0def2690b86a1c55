// Where windows go among the desktop's monitors: the clock's place kept on
// them, the monitor a window belongs to, a window moved into an area, and a
// window moved onto the monitors.
#include "platform/api/monitors.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Two monitors side by side, the right one lower and smaller (their work areas
// are the whole monitors).
const std::vector<platform::Monitor> kSideBySide = {
    {QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), "A"},
    {QRect(1280, 200, 800, 600), QRect(1280, 200, 800, 600), "B"},
};

TEST(ClockPlaceTest, NotWhollyShownComesWhollyOntoTheNearestWithoutOverflow)
{
    // The clock is 130 square. On screen A (0..1279, 0..1023), its furthest in-bounds place is
    // (1150, 894). On screen B (1280..2079, 200..799), it is (1950, 670).
    const QSize clock(130, 130);
    struct Case
    {
        const char* name;
        QPoint start;
        QPoint place;
    };
    // "Partly below the second" spans y 750..879, past B's bottom at 800, so it moves onto A: x =
    // 1280 - 130 = 1150. "Far below the second" would move 350 left and 4106 up to reach A, or
    // 4330 up to reach B, and A is expected.
    const Case cases[] = {
        {"on the first screen", {100, 50}, {100, 50}},
        {"across both, beside each other, stays", {1200, 300}, {1200, 300}},
        {"across both, partly below the second: onto the first", {1200, 750}, {1150, 750}},
        {"partly off the left edge", {-100, 50}, {0, 50}},
        {"partly off the second's corner", {2000, 700}, {1950, 670}},
        {"far left", {-5000, 300}, {0, 300}},
        {"far right, level with the second", {9000, 300}, {1950, 300}},
        {"far below the second: the first is nearer", {1500, 5000}, {1150, 894}},
        {"right of the second, below its corner", {3000, 900}, {1950, 670}},
        {"far above the first", {700, -3000}, {700, 0}},
        {"right of the first, above the second", {1400, 50}, {1400, 200}},
        {"the lowest int", {INT_MIN, INT_MIN}, {0, 0}},
        {"the highest int", {INT_MAX, INT_MAX}, {1950, 670}},
        {"mixed extremes", {INT_MIN, INT_MAX}, {0, 894}},
    };
    // The INT_MIN and INT_MAX starts check that the nearest-screen sums do not overflow; the
    // results are still in-bounds places.
    for (const Case& c : cases)
        EXPECT_EQ(platform::PlaceOnScreens(c.start, clock, kSideBySide), c.place) << c.name;

    // Without screens only the clamp applies; a clock larger than its screen
    // starts at the screen's corner.
    EXPECT_EQ(platform::PlaceOnScreens({INT_MIN, INT_MAX}, clock, {}),
              QPoint(-platform::kMaxPosition, platform::kMaxPosition));
    // The 780-square clock cannot fit on this 100-square screen, so it starts at the screen's
    // top-left corner.
    const std::vector<platform::Monitor> small = {{QRect(0, 0, 100, 100), QRect(0, 0, 100, 100), "C"}};
    EXPECT_EQ(platform::PlaceOnScreens({500, 500}, QSize(780, 780), small), QPoint(0, 0));
}

// Two monitors of different sizes, the primary on the right at an offset, a
// gap below the left one; their work areas leave a panel at the top.
const std::vector<platform::Monitor> kLayout = {
    {QRect(0, 0, 1024, 768), QRect(0, 24, 1024, 744), "L"},
    {QRect(1024, 100, 1280, 1024), QRect(1024, 124, 1280, 1000), "R"},
};

TEST(MonitorsTest, AWindowBelongsToTheMonitorOfItsCentreElseTheNearest)
{
    struct Case
    {
        const char* name;
        QRect window;
        int monitor;
    };
    // On L, QRect::center takes (left + right) / 2 with right = left + 129. Left 959 gives (959 +
    // 1088) / 2 = 1023, L's last column; left 960 gives 1024, R's first column. The gap case
    // centres at (964, 964): 197 rows below L and 60 columns left of R, so R wins.
    const Case cases[] = {
        {"wholly on the left", {100, 100, 130, 130}, 0},
        {"wholly on the right", {1500, 600, 130, 130}, 1},
        {"across both, centre on the left", {950, 200, 130, 130}, 0},
        {"across both, centre on the right", {970, 200, 130, 130}, 1},
        {"centre on the last column of the left", {959, 200, 130, 130}, 0},
        {"centre on the first column of the right", {960, 200, 130, 130}, 1},
        {"in the gap below the left, nearer the right", {900, 900, 130, 130}, 1},
        {"far off to the left", {-5000, 300, 130, 130}, 0},
        {"far off below the right", {1800, 9000, 130, 130}, 1},
        {"no size, at the origin", {}, 0},
    };
    for (const Case& c : cases) {
        const platform::Monitor* const found = platform::MonitorOf(c.window, kLayout);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found - kLayout.data(), c.monitor) << c.name;
    }
    // An empty monitor list gives null, never a default monitor.
    EXPECT_EQ(platform::MonitorOf(QRect(0, 0, 10, 10), {}), nullptr);
}

// A window and where it should stand once moved.
struct MoveCase
{
    const char* name;
    QRect window;
    QPoint moved;
};

TEST(MonitorsTest, AWindowMovesIntoAnAreaAsLittleAsItMust)
{
    // The area ends before x 2304 and y 1124. A 423 x 68 window therefore stops at x 1881 and y
    // 1056.
    const QRect area(1024, 124, 1280, 1000);
    // When the window is wider than the area, the left edge wins, and the window still reaches
    // past the right edge.
    const MoveCase cases[] = {
        {"inside stays", {1100, 200, 423, 68}, {1100, 200}},
        {"touching every edge stays", {1024, 124, 1280, 1000}, {1024, 124}},
        {"past the right edge", {2000, 200, 423, 68}, {1881, 200}},
        {"past the bottom edge", {1100, 1100, 423, 68}, {1100, 1056}},
        {"above the top (a panel)", {1100, 100, 423, 68}, {1100, 124}},
        {"left of the area", {900, 500, 423, 68}, {1024, 500}},
        {"past a corner", {2200, 1200, 423, 68}, {1881, 1056}},
        {"wider than the area: at its left", {900, 500, 1400, 68}, {1024, 500}},
    };
    for (const MoveCase& c : cases) {
        const QRect moved = platform::MovedWithin(c.window, area);
        EXPECT_EQ(moved, QRect(c.moved, c.window.size())) << c.name;
    }
}

TEST(MonitorsTest, AWindowMovesClearOfAnotherAsLittleAsItMust)
{
    // The clock covers x 500..629 and y 300..429. A window may touch it but must not overlap it.
    const QRect area(0, 0, 1280, 1024);
    const QRect clock(500, 300, 130, 130);
    struct Case
    {
        const char* name;
        QRect keepClear;
        QRect window;
        std::optional<QPoint> moved;
    };
    // Of the four sides, the smallest move that keeps the window in the area is taken. For "two
    // rows": below needs 2, right 129, left 279. For "tall, nearer its left": left needs 140,
    // below 180, right 330, and above leaves the area. With no side that fits, the result is
    // nullopt.
    const Case cases[] = {
        {"clear stays", clock, {100, 600, 300, 200}, QPoint(100, 600)},
        {"touching stays", clock, {630, 300, 300, 200}, QPoint(630, 300)},
        {"clear but past the area's corner: within", clock, {1100, 900, 300, 200}, QPoint(980, 824)},
        {"over its bottom edge by two rows: below", clock, {501, 428, 278, 167}, QPoint(501, 430)},
        {"centred over it, taller than wide: below", clock, {385, 240, 509, 544}, QPoint(385, 430)},
        {"tall, nearer its left side: left", clock, {300, 250, 340, 600}, QPoint(160, 250)},
        {"tall, nearer its right side: right", clock, {560, 250, 340, 600}, QPoint(630, 250)},
        {"at the area's right edge: left", {1150, 400, 130, 130}, {900, 380, 300, 200}, QPoint(850, 380)},
        {"at the area's top: below", {500, 0, 130, 130}, {450, 50, 300, 400}, QPoint(450, 130)},
        {"at the area's bottom: above", {500, 894, 130, 130}, {450, 800, 300, 400}, QPoint(450, 494)},
        {"no room anywhere", clock, {0, 0, 1200, 1000}, std::nullopt},
        {"wider than the area, below: at its left", clock, {-10, 500, 1300, 300}, QPoint(0, 500)},
        {"wider than the area, over it: above", clock, {-10, 200, 1300, 300}, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        const std::optional<QRect> moved = platform::MovedClearOf(c.window, c.keepClear, area);
        EXPECT_EQ(moved, c.moved ? std::optional(QRect(*c.moved, c.window.size())) : std::nullopt) << c.name;
    }
}

// A window that the monitors do not show wholly goes into the work area of
// the monitor it moves least to; one they show wholly stays, under a panel too.
TEST(MonitorsTest, AWindowNotWhollyShownMovesIntoTheNearestWorkArea)
{
    // Whether a window is wholly shown is judged against the whole monitor rectangles, so the
    // first case stays under L's panel. Otherwise the window goes into the work area that needs
    // the least move. The "corner above" case moves 76 columns into L, where R would need 224
    // columns and 34 rows. The "more above" case would need 226 columns for L but only 74 columns
    // and 74 rows for R.
    const MoveCase cases[] = {
        {"wholly on the left, under its panel, stays", {100, 10, 300, 200}, {100, 10}},
        {"across both, wholly shown, stays", {900, 300, 300, 200}, {900, 300}},
        {"across both, a corner above the right: into the left", {800, 90, 300, 200}, {724, 90}},
        {"across both, more above the right: into the right", {950, 50, 300, 200}, {1024, 124}},
        {"partly in the gap below the left: into the right", {1000, 700, 300, 200}, {1024, 700}},
        {"past the right's right edge", {2200, 500, 300, 200}, {2004, 500}},
        {"above the left: below its panel", {300, -150, 300, 200}, {300, 24}},
        {"far off below the left: the right is nearer", {200, 3000, 300, 200}, {1024, 924}},
        {"taller than every work area: at the top of the nearest", {1500, 50, 300, 1100}, {1500, 124}},
    };
    for (const MoveCase& c : cases) {
        const QRect moved = platform::MovedOntoMonitors(c.window, kLayout, &platform::Monitor::workArea);
        EXPECT_EQ(moved, QRect(c.moved, c.window.size())) << c.name;
    }
    // By default into the monitor's whole rectangle; without monitors nowhere.
    EXPECT_EQ(platform::MovedOntoMonitors({300, -150, 300, 200}, kLayout), QRect(300, 0, 300, 200));
    // An empty monitor list leaves the rectangle as it was.
    EXPECT_EQ(platform::MovedOntoMonitors({-900, -900, 30, 30}, {}), QRect(-900, -900, 30, 30));
}

} // namespace
