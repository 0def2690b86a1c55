// When the clock looks behind itself: one look at a time, the overlap record,
// the checks that ask for looks and back off after failures, and the look
// where the window manager put the window. The desktop is a stand-in: the
// windows under the clock, what the next looks give, and the looks asked for.
#include "app/look_behind.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

WindowInfo Window(const char* title, QRect rect = {0, 0, 100, 100})
{
    return {rect, QString::fromLatin1(title), QStringLiteral("Other")};
}

class StandInDesktop
{
public:
    // The windows under the clock now (the timed check's list, and the manual
    // one's, which holds those above the clock too).
    std::vector<WindowInfo> under;
    std::vector<WindowInfo> underWithAbove;
    // What the next looks see: a picture (true) or nothing; a picture when
    // none is listed.
    std::deque<bool> outcomes;
    // Runs inside the next look, as the events a look processes do.
    std::function<void()> duringLook;
    int asked = 0; // looks asked for later
    int looks = 0; // looks taken

    LookBehind behind{{[this] { return Look(); },
                       [this](bool dropAbove) { return dropAbove ? under : underWithAbove; },
                       [this] { ++asked; }}};

    // Checks until one asks for a look: how many it took (0: none within `most`).
    int ChecksUntilAsked(int most = 20)
    {
        const int before = asked;
        for (int n = 1; n <= most; ++n) {
            behind.Check();
            if (asked != before)
                return n;
        }
        return 0;
    }

private:
    std::optional<platform::Surface> Look()
    {
        ++looks;
        if (const std::function<void()> during = std::exchange(duringLook, nullptr))
            during();
        const bool seen = outcomes.empty() || outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        return seen ? std::optional(platform::Surface(4, 4)) : std::nullopt;
    }
};

TEST(LookBehindTest, FailedLooksInARowAreRetriedEverySecondFourthAndEighthCheck)
{
    StandInDesktop desktop;
    desktop.under = {Window("editor")};
    // After each failed look in a row, the checks until the next look is asked for.
    const int expected[] = {1, 2, 4, 8, 8, 8};
    for (const int checks : expected) {
        desktop.outcomes = {false};
        EXPECT_FALSE(desktop.behind.Look());
        EXPECT_EQ(desktop.ChecksUntilAsked(), checks);
        EXPECT_TRUE(desktop.behind.Record().empty()); // nothing recorded without a picture
    }
    // A look that succeeds ends the retries: the checks compare the record.
    ASSERT_TRUE(desktop.behind.Look());
    EXPECT_EQ(desktop.behind.Record().size(), 1u);
    EXPECT_EQ(desktop.ChecksUntilAsked(), 0);
    // And the next failure starts again at the next check.
    desktop.outcomes = {false};
    EXPECT_FALSE(desktop.behind.Look());
    EXPECT_EQ(desktop.ChecksUntilAsked(), 1);
}

TEST(LookBehindTest, TheChecksAskUntilALookHasTakenTheWindowsAsTheyAre)
{
    struct Case
    {
        const char* name;
        std::vector<WindowInfo> change; // the windows under the clock after the record
        bool asks;
    };
    const Case cases[] = {
        {"nothing changed", {Window("editor")}, false},
        {"moved", {Window("editor", {10, 0, 100, 100})}, true},
        {"retitled", {Window("editor*")}, true},
        {"one more", {Window("menu"), Window("editor")}, true},
        {"gone", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDesktop desktop;
        desktop.under = {Window("editor")};
        EXPECT_EQ(desktop.ChecksUntilAsked(1), 0); // the first check only records
        ASSERT_EQ(desktop.behind.Record().size(), 1u);
        desktop.under = c.change;
        for (int check = 0; check < 3; ++check)
            EXPECT_EQ(desktop.ChecksUntilAsked(1), c.asks ? 1 : 0); // at every check, until taken
        ASSERT_TRUE(desktop.behind.Look());
        EXPECT_EQ(desktop.ChecksUntilAsked(1), 0);
    }
}

TEST(LookBehindTest, WindowsThatChangeWhileALookRunsAreLookedAtAgain)
{
    StandInDesktop desktop;
    desktop.under = {Window("editor")};
    desktop.duringLook = [&] { desktop.under = {Window("editor", {0, 0, 200, 100})}; };
    ASSERT_TRUE(desktop.behind.Look());
    // The record is the windows after the look, yet the picture may show either.
    EXPECT_EQ(desktop.behind.Record().front().rect.width(), 200);
    EXPECT_EQ(desktop.ChecksUntilAsked(), 1);
    // A look with nothing changing meanwhile settles it.
    ASSERT_TRUE(desktop.behind.Look());
    EXPECT_EQ(desktop.ChecksUntilAsked(), 0);
}

TEST(LookBehindTest, ALookAskedForWhileOneRunsComesOnceAfterIt)
{
    for (const bool firstSucceeds : {true, false}) {
        SCOPED_TRACE(firstSucceeds ? "the running look succeeds" : "the running look fails");
        StandInDesktop desktop;
        desktop.outcomes = {firstSucceeds};
        bool inner = true;
        desktop.duringLook = [&] {
            EXPECT_TRUE(desktop.behind.Looking());
            inner = desktop.behind.Look().has_value();
            desktop.behind.Look();
            EXPECT_EQ(desktop.asked, 0); // not while the first runs
        };
        EXPECT_EQ(desktop.behind.Look().has_value(), firstSucceeds);
        EXPECT_FALSE(inner);
        EXPECT_EQ(desktop.looks, 1);
        EXPECT_EQ(desktop.asked, 1);
        EXPECT_FALSE(desktop.behind.Looking());
    }
}

TEST(LookBehindTest, TheManualCheckAsksOnceForEachChangedWindowAboveTheClockToo)
{
    struct Case
    {
        const char* name;
        std::vector<WindowInfo> now;
        int asked;
    };
    const std::vector<WindowInfo> recorded = {Window("menu"), Window("clock"), Window("editor")};
    const Case cases[] = {
        {"nothing changed", recorded, 0},
        {"the window above moved", {Window("menu", {5, 5, 100, 100}), Window("clock"), Window("editor")}, 1},
        {"two changed", {Window("menu*"), Window("clock"), Window("editor*")}, 2},
        {"one fewer", {Window("clock"), Window("editor")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDesktop desktop;
        desktop.underWithAbove = recorded;
        desktop.behind.CheckManually();
        EXPECT_EQ(desktop.asked, 1); // from nothing recorded to three windows
        desktop.underWithAbove = c.now;
        desktop.behind.CheckManually();
        EXPECT_EQ(desktop.asked, 1 + c.asked);
        EXPECT_EQ(desktop.behind.Record().size(), c.now.size());
    }
}

TEST(LookBehindTest, AfterADragTheNextCheckOnlyRecords)
{
    StandInDesktop desktop;
    desktop.under = {Window("editor")};
    ASSERT_TRUE(desktop.behind.Look());
    desktop.behind.Forget();
    EXPECT_TRUE(desktop.behind.Record().empty());
    desktop.under = {Window("terminal")};
    EXPECT_EQ(desktop.ChecksUntilAsked(1), 0);
    EXPECT_EQ(desktop.behind.Record().front().title, QStringLiteral("terminal"));
}

TEST(LookBehindTest, AWindowFoundElsewhereThanItWasPutIsLookedBehindThere)
{
    struct Case
    {
        const char* name;
        std::vector<QPoint> found; // where the window is found, in turn
        int asked;
    };
    const Case cases[] = {
        {"where it was put", {{100, 50}}, 0},
        {"placed elsewhere as it maps", {{0, 0}}, 1},
        {"found there again", {{0, 0}, {0, 0}}, 1},
        {"moved on later", {{0, 0}, {300, 20}}, 2},
        {"moved back where it was put", {{0, 0}, {100, 50}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDesktop desktop;
        desktop.behind.FoundAt({7, 7}); // not put anywhere yet: the clock is being made
        EXPECT_EQ(desktop.asked, 0);
        desktop.behind.PutAt({100, 50});
        for (const QPoint& place : c.found)
            desktop.behind.FoundAt(place);
        EXPECT_EQ(desktop.asked, c.asked);
    }
    // Where a drag put it, it is not looked behind again.
    StandInDesktop desktop;
    desktop.behind.PutAt({100, 50});
    for (int step = 1; step <= 3; ++step) {
        desktop.behind.PutAt({100 + step, 50});
        desktop.behind.FoundAt({100 + step, 50});
    }
    EXPECT_EQ(desktop.asked, 0);
}

} // namespace
