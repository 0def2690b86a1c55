// The flow-field figures: particle counts over many frames, the flow at the
// coefficients and factors where it is plain, restarts and reseeding.
#include "demos/apps/ancient_machine.h"
#include "demos/apps/arithmetic_owl.h"
#include "platform/api/crt.h"
#include "tests/demos/app_frames.h"

#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

using lmd::test::AppFrames;

// Each particle moved by (0, step) since the previous frame.
void ExpectMovedStraightDown(const std::vector<gaVec3f>& before, const std::vector<gaVec3f>& after,
                             float step)
{
    // The later list may be longer because particles can be added during the frame; only the
    // indices present before are compared, so this relies on existing particles keeping their
    // places in the vector.
    ASSERT_LE(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, before[i].x) << i;
        // x and z must not change at all, but before.y + step is rounded separately from the app's
        // own addition, so y gets an absolute tolerance.
        EXPECT_NEAR(after[i].y, before[i].y + step, 1e-6) << i;
        EXPECT_EQ(after[i].z, before[i].z) << i;
    }
}

// The particle list grows by 20 a frame up to the limit, then stays within
// the range for as many frames again.
template <class App>
void ExpectParticleCounts(AppFrames<App>& run, int limit, std::size_t lowest, std::size_t highest)
{
    // For a limit of 4000 this runs 4000 / 20 = 200 frames, and frame k must hold exactly 20 k
    // particles, so the limit is reached on the last one.
    for (int frame = 1; frame <= limit / 20; ++frame) {
        run.BlindFrames(1);
        ASSERT_EQ(run.app->particles().size(), static_cast<std::size_t>(20 * frame));
    }
    // Runs the same number of frames again, checking only the range, since the count no longer
    // follows 20 per frame once the limit is reached.
    for (int frame = 0; frame < limit / 20; ++frame) {
        run.BlindFrames(1);
        ASSERT_GE(run.app->particles().size(), lowest);
        ASSERT_LE(run.app->particles().size(), highest);
    }
}

TEST(ArithmeticOwlTest, ParticlesGrowByTwentyThenSettleBetween4000And4020)
{
    AppFrames<gaArithmeticOwl> run;
    // The range lets the count stand up to one frame's 20 particles above the limit of 4000.
    ExpectParticleCounts(run, 4000, 4000, 4020);
    // A separate run, so its particles have had no frame to move in.
    AppFrames<gaArithmeticOwl> fresh; // new particles, not yet moved, lie on the unit sphere
    fresh.BlindFrames(1);
    for (const gaVec3f& p : fresh.app->particles())
        EXPECT_NEAR(p.length(), 1.0f, 1e-5f);
}

TEST(ArithmeticOwlTest, CoefficientZeroMovesEveryParticleStraightByAHundredTwentieth)
{
    AppFrames<gaArithmeticOwl> run;
    gaArithmeticOwl& owl = *run.app;
    run.BlindFrames(3);
    for (int click = 0; click < 8; ++click)
        owl.mousePressed(5, 5, GA_BUTTON_RIGHT);
    EXPECT_EQ(owl.radCoef(), 0);
    EXPECT_TRUE(owl.particles().empty()); // every click restarts
    // Two frames after the restart, so that particles exist to compare across the next frame.
    run.BlindFrames(2);
    const std::vector<gaVec3f> before = owl.particles();
    run.BlindFrames(1);
    ExpectMovedStraightDown(before, owl.particles(), 1.0f / 120);

    owl.mousePressed(5, 5, GA_BUTTON_LEFT);
    EXPECT_EQ(owl.radCoef(), 1);
    owl.keyPressed('r');
    EXPECT_EQ(owl.radCoef(), 8);
    owl.keyPressed('t');
    EXPECT_EQ(owl.fade(), 0);
    owl.keyPressed('q');
    EXPECT_EQ(owl.fade(), 0);
    EXPECT_TRUE(owl.particles().empty());
}

TEST(ArithmeticOwlTest, SetupReseedsTheSharedGeneratorFromTheClock)
{
    crt::srand(12345);
    // before and after bracket the construction, so every whole second between them is a possible
    // seed, usually one or two values.
    const auto before = std::time(nullptr);
    AppFrames<gaArithmeticOwl> run;
    // The generator was seeded with 12345 beforehand, so this draw matches a clock seed only if
    // setup reseeded; it also expects no draw between that reseeding and this call.
    const int drawn = crt::rand();
    const auto after = std::time(nullptr);
    std::vector<int> expected;
    for (auto t = before; t <= after; ++t) {
        crt::srand(static_cast<unsigned>(t));
        expected.push_back(crt::rand());
    }
    EXPECT_NE(std::find(expected.begin(), expected.end(), drawn), expected.end());
}

TEST(AncientMachineTest, ParticlesStayBetween1980And2000)
{
    AppFrames<gaAncientMachine> run;
    const gaAncientMachine& machine = *run.app;
    EXPECT_EQ(machine.core().frameRate, 60);
    EXPECT_FALSE(machine.core().autoBackground);
    // With a limit of 2000, the count must stay at or below it and fall at most 20 short.
    ExpectParticleCounts(run, 2000, 1980, 2000);
}

TEST(AncientMachineTest, FixedFactorZeroMovesEveryParticleStraightByANinetieth)
{
    AppFrames<gaAncientMachine> run;
    gaAncientMachine& machine = *run.app;
    run.BlindFrames(2);
    // With targetRad on, the clicks below adjust rad and leave radCoef unchanged.
    machine.keyPressed('t');
    EXPECT_TRUE(machine.targetRad());
    machine.mousePressed(0, 0, GA_BUTTON_LEFT);
    machine.mousePressed(0, 0, GA_BUTTON_RIGHT);
    EXPECT_EQ(machine.rad(), 0);
    EXPECT_EQ(machine.radCoef(), 8); // the clicks went to rad
    const std::vector<gaVec3f> before = machine.particles();
    run.BlindFrames(1);
    ExpectMovedStraightDown(before, machine.particles(), 1.0f / 90);

    // The second 't' turns targetRad off, so the next left click goes to radCoef and raises 8 to
    // 9.
    machine.keyPressed('t');
    machine.mousePressed(0, 0, GA_BUTTON_LEFT);
    EXPECT_EQ(machine.radCoef(), 9);
    machine.keyPressed('r');
    EXPECT_EQ(machine.radCoef(), 8);
    EXPECT_FALSE(machine.targetRad());
    // Three frames at 20 particles each (two, then one) give 60, so neither the keys nor the
    // clicks cleared the list.
    EXPECT_EQ(machine.particles().size(), 60u); // never restarted
}

} // namespace
