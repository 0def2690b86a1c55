// The 2D core's state, transform stacks, numbers and shapes, drawn into a
// 480 by 480 picture.
#include "demos/core/base_app.h"
#include "demos/core/core.h"
#include "platform/api/crt.h"
#include "tests/demos/canvas_fixture.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using lmd::test::CanvasTest;
using lmd::test::InkBox;

// Compares the six affine entries within a tolerance instead of using QTransform's exact equality,
// so that float rounding from chained calls does not fail a case. The translation parts get the
// looser bound because they run to hundreds while the scale and rotation entries stay near one.
void ExpectTransform(const QTransform& actual, const QTransform& expected)
{
    EXPECT_NEAR(actual.m11(), expected.m11(), 1e-5);
    EXPECT_NEAR(actual.m12(), expected.m12(), 1e-5);
    EXPECT_NEAR(actual.m21(), expected.m21(), 1e-5);
    EXPECT_NEAR(actual.m22(), expected.m22(), 1e-5);
    EXPECT_NEAR(actual.dx(), expected.dx(), 1e-4);
    EXPECT_NEAR(actual.dy(), expected.dy(), 1e-4);
}

TEST(CoreStateTest, NewAppStartsWithTheInitialState)
{
    const gaBaseApp app;
    const gaxCore& core = app.core();
    // Constructing an app makes its core the current one, which every free ga* call then writes
    // to.
    EXPECT_EQ(currentCore, &core);
    EXPECT_TRUE(core.running);
    EXPECT_EQ(core.graphics, nullptr);
    EXPECT_TRUE(core.autoBackground);
    EXPECT_EQ(core.backgroundColor, 0xFF000000u);
    EXPECT_EQ(core.drawColor, 0xFF7F7F7Fu);
    EXPECT_EQ(core.lineWidth, 1.0f);
    EXPECT_EQ(core.frameRate, 0.0f);
    EXPECT_EQ(core.frameNum, 0);
    EXPECT_EQ(core.drawFromCenter, 0);
    EXPECT_EQ(core.offset.x, 0.0f);
    EXPECT_EQ(core.offset.y, 0.0f);
    EXPECT_EQ(core.offset.scale, 1.0f);
    EXPECT_TRUE(core.offsetStack.empty());
    EXPECT_TRUE(core.matrix.isIdentity());
    EXPECT_TRUE(core.matrixStack.empty());
    // A savedTop of -1 marks an empty save stack: the first save puts it at 0.
    EXPECT_EQ(core.savedTop, -1);
    for (const QTransform& slot : core.savedMatrices)
        EXPECT_TRUE(slot.isIdentity());
    EXPECT_EQ(app.mouseX, 0);
    EXPECT_EQ(app.mouseY, 0);
}

TEST(CoreStateTest, AnAppNeverReachesAnotherAppsState)
{
    auto first = std::make_unique<gaBaseApp>();
    auto second = std::make_unique<gaBaseApp>();
    EXPECT_EQ(currentCore, &second->core()); // the newest app's state is current

    // Destroying an app whose core is not current leaves the pointer to the newer one alone.
    first.reset();
    EXPECT_EQ(currentCore, &second->core()); // another app's going leaves it

    gaSetColor(0xFF123456);
    EXPECT_EQ(second->core().drawColor, 0xFF123456u);
    second.reset();
    // Destroying the app that owns the current core clears the pointer rather than leaving it
    // dangling.
    EXPECT_EQ(currentCore, nullptr); // none is left to draw with

    // Without a state every call does nothing (and reaches no freed memory).
    gaSetColor(0xFFFFFFFF);
    // Each of these must check for a missing core before touching state or a painter: none may
    // throw or crash here.
    gaTranslate(1, 2);
    gaPushMatrix();
    gaPopMatrix();
    gaScale(2);
    gaPushTransform();
    gaRotateTransform(1);
    gaPopTransform();
    gaSaveTransform();
    gaRestoreTransform();
    gaDrawRectangle(0, 0, 10, 10);
    gaDrawLineTransformed(0, 0, 10, 10);
}

TEST(CoreStateTest, SettersWriteTheCurrentState)
{
    const gaBaseApp app;
    // The alpha byte 0x80 is stored as given, so a translucent draw colour survives the setter.
    gaSetColor(0x80102030);
    gaSetBackgroundColor(0xFF405060);
    gaSetBackgroundAuto(false);
    gaSetFrameRate(30);
    gaSetLineWidth(2.5f);
    gaSetDrawFromCenter(1);
    const gaxCore& core = app.core();
    EXPECT_EQ(core.drawColor, 0x80102030u);
    EXPECT_EQ(core.backgroundColor, 0xFF405060u);
    EXPECT_FALSE(core.autoBackground);
    EXPECT_EQ(core.frameRate, 30.0f);
    EXPECT_EQ(core.lineWidth, 2.5f);
    EXPECT_EQ(core.drawFromCenter, 1);
}

// --- translate/scale stack ---------------------------------------------------------

struct OffsetStackCase
{
    // Each case holds the calls to run, the painter world transform expected after them, the
    // core's current offset level as x, y and scale, and the expected number of pushed levels.
    const char* name;
    std::function<void()> calls;
    QTransform world;
    gaOffset current;
    std::size_t depth;
};

// Lets GoogleTest print the case by its name in failure messages, rather than as raw bytes of the
// struct with its std::function.
void PrintTo(const OffsetStackCase& c, std::ostream* os)
{
    *os << c.name;
}

class OffsetStackTest : public CanvasTest, public ::testing::WithParamInterface<OffsetStackCase>
{
};

TEST_P(OffsetStackTest, WorldTransformAndLevels)
{
    const OffsetStackCase& c = GetParam();
    // A scale of 7 is set before the calls, so each case shows whether they replace the painter's
    // world transform or build on it. Only the two-scales and push-only cases keep the 7.
    painter.setWorldTransform(QTransform::fromScale(7, 7)); // whatever was on before
    c.calls();
    ExpectTransform(painter.worldTransform(), c.world);
    const gaxCore& core = app.core();
    EXPECT_FLOAT_EQ(core.offset.x, c.current.x);
    EXPECT_FLOAT_EQ(core.offset.y, c.current.y);
    EXPECT_FLOAT_EQ(core.offset.scale, c.current.scale);
    EXPECT_EQ(core.offsetStack.size(), c.depth);
}

// The name generator turns each case's name into the test name, so names must stay valid
// identifiers with no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetStackTest,
    ::testing::Values(
        OffsetStackCase{"TranslateAfterScaleDropsTheScale",
                        [] {
                            // The translate sets the world to the offset alone: the scale of 2
                            // stays in the level but is no longer in the painter.
                            gaScale(2);
                            gaTranslate(10, 0);
                        },
                        QTransform::fromTranslate(10, 0), {10, 0, 2}, 0},
        OffsetStackCase{"TranslateReplacesTheLevelsOffset",
                        [] {
                            // The second translate replaces the first: the result is (3, 4), not
                            // (13, 24).
                            gaTranslate(10, 20);
                            gaTranslate(3, 4);
                        },
                        QTransform::fromTranslate(3, 4), {3, 4, 1}, 0},
        OffsetStackCase{"PopReturnsToTheSavedLevelsSum",
                        [] {
                            gaPushMatrix();
                            gaTranslate(100, 0);
                            gaPushMatrix();
                            gaTranslate(10, 0);
                            // The pop restores the level saved by the second push, {100, 0, 1}, so
                            // the world falls back from 110 to 100.
                            gaPopMatrix();
                        },
                        QTransform::fromTranslate(100, 0), {100, 0, 1}, 1},
        OffsetStackCase{"TranslateInAPushedLevelAddsTheSavedOffsets",
                        [] {
                            gaTranslate(30, 40);
                            gaPushMatrix();
                            // The world adds the saved level's (30, 40) to the new (5, 6), giving
                            // (35, 46), while the current level holds only (5, 6).
                            gaTranslate(5, 6);
                        },
                        QTransform::fromTranslate(35, 46), {5, 6, 1}, 1},
        OffsetStackCase{"TwoScalesAtOneLevelMultiply",
                        [] {
                            gaScale(2);
                            // The painter scales 7 × 2 × 3 = 42, but the level stores only the
                            // last factor, 3.
                            gaScale(3);
                        },
                        QTransform(42, 0, 0, 42, 0, 0), {0, 0, 3}, 0}, // on the 7 that was there
        OffsetStackCase{"ScaleInAPushedLevelTimesTheSavedScale",
                        [] {
                            gaScale(2);
                            gaPushMatrix();
                            gaTranslate(10, 20);
                            // The world scale is the saved level's 2 times the new 3, so 6,
                            // applied after the translation to (10, 20).
                            gaScale(3);
                        },
                        QTransform(6, 0, 0, 6, 10, 20), {10, 20, 3}, 1},
        OffsetStackCase{"PopPutsBackTranslationAndScale",
                        [] {
                            gaTranslate(30, 40);
                            gaScale(2);
                            gaPushMatrix();
                            gaTranslate(5, 5);
                            // The pop brings back both the translation and the scale of 2 that the
                            // push saved, and it empties the stack.
                            gaPopMatrix();
                        },
                        QTransform(2, 0, 0, 2, 30, 40), {30, 40, 2}, 0},
        OffsetStackCase{"PopOnAnEmptyStackResets",
                        [] {
                            gaTranslate(5, 5);
                            gaScale(3);
                            // With nothing pushed, the pop resets the level to {0, 0, 1} and the
                            // world to identity, dropping even the 7.
                            gaPopMatrix();
                        },
                        QTransform(), {0, 0, 1}, 0},
        OffsetStackCase{"PushLeavesTheWorldTransform", [] { gaPushMatrix(); }, QTransform::fromScale(7, 7),
                        {0, 0, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- matrix stack -------------------------------------------------------------------------

TEST(MatrixStackTest, SixtyFiveSavesKeepSixtyFourAndRestoresStopAtNone)
{
    const gaBaseApp app;
    // Each pass moves the matrix one further before saving, so the i-th save holds a translation
    // of i.
    for (int i = 1; i <= 65; ++i) {
        gaTranslateTransform(1, 0); // the i-th save holds a translation by i
        gaSaveTransform();
    }
    // The slots hold 64 saves, so the top index stops at 63. The 65th save is dropped and the
    // earlier 64 are left untouched.
    EXPECT_EQ(app.core().savedTop, 63);
    gaRestoreTransform();
    EXPECT_FLOAT_EQ(app.core().matrix.dx(), 64); // the 65th save was not kept
    for (int i = 0; i < 63; ++i)
        gaRestoreTransform();
    EXPECT_FLOAT_EQ(app.core().matrix.dx(), 1);
    EXPECT_EQ(app.core().savedTop, -1);
    // Restoring clears each slot back to identity as it is popped.
    for (const QTransform& slot : app.core().savedMatrices)
        EXPECT_TRUE(slot.isIdentity());

    gaTranslateTransform(5, 0);
    // Unlike gaPopTransform, a restore with nothing saved leaves the matrix as it is, so 1 + 5 = 6
    // stays.
    gaRestoreTransform(); // nothing saved: nothing changes
    EXPECT_FLOAT_EQ(app.core().matrix.dx(), 6);
    EXPECT_EQ(app.core().savedTop, -1);
}

TEST(MatrixStackTest, CallsActInTheLocalSpaceAndPopRestores)
{
    const gaBaseApp app;
    gaTranslateTransform(10, 0);
    gaPushTransform();
    // Qt's y axis points down, so a rotation by +π/2 maps (1, 0) to (0, 1): a quarter turn
    // clockwise on screen.
    gaRotateTransform(std::numbers::pi_v<float> / 2);
    // Rotated a quarter turn clockwise on screen, then moved by 10.
    const QPointF p = app.core().matrix.map(QPointF(1, 0));
    EXPECT_NEAR(p.x(), 10, 1e-5);
    EXPECT_NEAR(p.y(), 1, 1e-5);
    // After the turn, local (0, 1) maps to screen (-1, 0). A local move of (0, 5) therefore takes
    // the origin from x 10 to x 5.
    gaTranslateTransform(0, 5); // the local y is the screen's -x now
    EXPECT_NEAR(app.core().matrix.map(QPointF(0, 0)).x(), 5, 1e-5);

    gaPopTransform();
    ExpectTransform(app.core().matrix, QTransform::fromTranslate(10, 0));
    // A pop on an empty push stack resets the matrix to identity, unlike a restore on an empty
    // save stack.
    gaPopTransform(); // nothing pushed: identity
    EXPECT_TRUE(app.core().matrix.isIdentity());
}

// --- numbers, colours, vectors ------------------------------------------------------------

TEST(CoreNumbersTest, RandomDrawsFromTheRangeEitherWayRound)
{
    std::vector<float> downwards;
    std::vector<float> upwards;
    // Reseeding with the same value makes both loops see the same rand() sequence, so the two
    // bound orders must give equal draws one for one.
    crt::srand(7);
    for (int i = 0; i < 2000; ++i)
        downwards.push_back(gaRandom(5, 1));
    crt::srand(7);
    for (int i = 0; i < 2000; ++i)
        upwards.push_back(gaRandom(1, 5));
    EXPECT_EQ(downwards, upwards);
    const auto [lowest, highest] = std::minmax_element(upwards.begin(), upwards.end());
    EXPECT_GE(*lowest, 1.0f);
    EXPECT_LT(*highest, 5.0f);
    // Two thousand draws over the range [1, 5) are expected to come within 0.01 of both ends.
    EXPECT_LT(*lowest, 1.01f); // the whole range is used
    EXPECT_GT(*highest, 4.99f);

    for (int i = 0; i < 100; ++i) {
        // Equal bounds leave no width, so the draw is the bound itself.
        EXPECT_EQ(gaRandom(2, 2), 2.0f);
        const float centred = gaRandom(-50, 50);
        EXPECT_GE(centred, -50.0f);
        EXPECT_LT(centred, 50.0f);
    }
}

TEST(CoreNumbersTest, ElapsedTimeComesInWholeMilliseconds)
{
    const float first = gaGetElapsedTime();
    float later = first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Spins, yielding, until the clock moves, with a two-second limit. The assert after the loop
    // then catches a clock that never advances.
    while ((later = gaGetElapsedTime()) == first && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(later, first);
    for (const float seconds : {first, later}) {
        const float milliseconds = seconds * 1000.0f;
        // Each reading times 1000 must be a whole number: the clock has millisecond steps.
        EXPECT_NEAR(milliseconds, std::round(milliseconds), 0.01f) << seconds;
    }
}

TEST(CoreNumbersTest, ToStringWritesDecimals)
{
    EXPECT_EQ(gaToString(0), "0");
    EXPECT_EQ(gaToString(-42), "-42");
    EXPECT_EQ(gaToString(1234567), "1234567");
}

struct HsbCase
{
    // Hue runs from 0 to 255 for a full turn, so 42.5 is 60 degrees; saturation, brightness and
    // alpha are on 0 to 255 as well.
    float hue, saturation, brightness, alpha;
    gaColor expected;
};

TEST(CoreColourTest, SetHsbTable)
{
    // A starting colour with distinct nonzero channels shows which channels setHsb leaves alone.
    const gaColor before{10, 20, 30, 40};
    const HsbCase cases[] = {
        {0, 255, 255, 255, {255, 0, 0, 255}},       // red
        {42.5f, 255, 255, 255, {255, 255, 0, 255}}, // 60 degrees: yellow
        {85, 255, 255, 255, {0, 255, 0, 255}},      // 120 degrees: green
        {170, 255, 255, 255, {0, 0, 255, 255}},     // 240 degrees: blue
        {255, 255, 255, 255, {255, 0, 0, 255}},     // 360 degrees: red again
        {212.5f, 255, 255, 128, {255, 0, 255, 128}}, // 300 degrees: magenta
        {85, 255, 128, 255, {0, 128, 0, 255}},      // half brightness
        {170, 0, 200, 77, {200, 200, 200, 77}},     // no saturation: grey of the brightness
        {170, 255, 0, 9, {0, 0, 0, 9}},             // no brightness: black
        {300, 255, 255, 255, {10, 20, 30, 255}},    // beyond 255: colour untouched, alpha set
        {-1, 255, 255, 200, {10, 20, 30, 200}},
    };
    for (const HsbCase& c : cases) {
        gaColor colour = before;
        colour.setHsb(c.hue, c.saturation, c.brightness, c.alpha);
        EXPECT_EQ(colour.r, c.expected.r) << c.hue;
        EXPECT_EQ(colour.g, c.expected.g) << c.hue;
        EXPECT_EQ(colour.b, c.expected.b) << c.hue;
        EXPECT_EQ(colour.a, c.expected.a) << c.hue;
    }
    gaColor colour;
    colour.setHsb(0, 255, 255, 255);
    // argb() packs alpha into the top byte, then red, green and blue: opaque red is 0xFFFF0000.
    EXPECT_EQ(colour.argb(), 0xFFFF0000u);
    // toFloats keeps the 0 to 255 scale rather than normalising to 0 to 1.
    const gaFloatColor floats = gaColor{1, 2, 250, 255}.toFloats();
    EXPECT_EQ(floats.r, 1.0f);
    EXPECT_EQ(floats.b, 250.0f);
    EXPECT_EQ(floats.a, 255.0f);
}

TEST(CoreVectorTest, NormalizeKeepsZeroVectors)
{
    gaVec2f v{3, 4};
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    gaVec2f zero;
    zero.normalize();
    // A zero vector stays zero instead of becoming NaN from a division by a zero length.
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    gaVec3f w{0, 0, -2};
    w.normalize();
    EXPECT_FLOAT_EQ(w.z, -1.0f);
    gaVec3f zero3;
    zero3.normalize();
    EXPECT_EQ(zero3.length(), 0.0f);
}

// --- shapes on the canvas -----------------------------------------------------------------

TEST_F(CanvasTest, CircleAndEllipseFillTheirIntegerBoxes)
{
    struct Case
    {
        std::function<void()> draw;
        QRect box;
    };
    // Circles take a radius and ellipses a width and height. For the first circle, 100.7 − 10.9 =
    // 89.8 and 2 × 10.9 = 21.8 give the box 89 wide 21. For the first ellipse, 200.5 − 31.9/2 =
    // 184.55 and 100.5 − 20.2/2 = 90.4 give 184, 90 with size 31 × 20.
    const Case cases[] = {
        {[] { gaDrawCircle(100.7f, 50.2f, 10.9f); }, QRect(89, 39, 21, 21)},
        {[] { gaDrawCircle(240, 240, 5); }, QRect(235, 235, 10, 10)},
        {[] { gaDrawEllipse(200.5f, 100.5f, 31.9f, 20.2f); }, QRect(184, 90, 31, 20)},
        {[] { gaDrawEllipse(300, 300, 40, 10); }, QRect(280, 295, 40, 10)},
    };
    gaSetColor(0xFFFFFFFF);
    for (const Case& c : cases) {
        canvas.fill(Qt::black);
        c.draw();
        EXPECT_EQ(InkBox(canvas), c.box);
    }
}

TEST_F(CanvasTest, RectangleAndLineCoverTheirArea)
{
    gaSetColor(0xFF00FF00);
    gaDrawRectangle(10, 20, 30, 40);
    EXPECT_EQ(InkBox(canvas), QRect(10, 20, 30, 40));
    EXPECT_EQ(canvas.pixel(10, 20), 0xFF00FF00u);

    canvas.fill(Qt::black);
    gaSetLineWidth(5);
    // A 5-wide pen centred on y 100.5 inks rows 98 to 102. The flat caps end at the endpoints, so
    // the line covers x 10 to 59.
    gaDrawLine(10, 100.5f, 60, 100.5f); // flat ends, 5 wide around the line
    EXPECT_EQ(InkBox(canvas), QRect(10, 98, 50, 5));

    canvas.fill(Qt::black);
    gaSetColor(0x80FF0000); // half-transparent red over black
    gaDrawRectangle(0, 0, 1, 1);
    // Alpha 0x80 over black is about half of 255 in red, with one level of rounding allowed.
    EXPECT_NEAR(qRed(canvas.pixel(0, 0)), 128, 1);
}

// Rectangles land on exactly the pixels the painter's own fill sets, whatever
// path the core takes for them.
TEST_F(CanvasTest, RectanglesMatchThePaintersOwnFill)
{
    struct Case
    {
        QRectF rect;
        std::uint32_t colour;
        QPointF translation;
        float scale;
    };
    const Case cases[] = {
        {{10, 20, 1, 1}, 0xFFFFFFFF, {}, 1},
        {{10.4f, 20.6f, 1, 1}, 0xFFFFFFFF, {}, 1},
        {{10.5f, 20.5f, 0.4f, 0.6f}, 0xFFFFFFFF, {}, 1},
        {{10.49f, 20.51f, 3.02f, 2.5f}, 0xFFFFFFFF, {}, 1},
        {{100, 100, -30.3f, -20.7f}, 0xFF80FF40, {}, 1},
        {{-5.2f, 470.4f, 30, 30}, 0xFF80FF40, {}, 1}, // partly outside
        {{600, 600, 10, 10}, 0xFF80FF40, {}, 1},      // wholly outside
        {{0, 0, 0, 5}, 0xFF80FF40, {}, 1},            // no width
        {{1, 2, 3, 4}, 0xFF102030, {100.5f, 50.25f}, 1},
        {{1, 2, 3, 4}, 0xFF102030, {100, 50}, 2.5f},  // scaled
        {{1.5f, 2.5f, 30, 40}, 0x80102030, {7, 9}, 1}, // translucent
    };
    for (const Case& c : cases) {
        canvas.fill(Qt::black);
        gaSetColor(c.colour);
        // gaTranslate replaces the level's offset and drops any earlier scale, so each case starts
        // from its own translation alone.
        gaTranslate(static_cast<float>(c.translation.x()), static_cast<float>(c.translation.y()));
        if (c.scale != 1)
            gaScale(c.scale);
        gaDrawRectangle(static_cast<float>(c.rect.x()), static_cast<float>(c.rect.y()),
                        static_cast<float>(c.rect.width()), static_cast<float>(c.rect.height()));

        QImage expected(canvas.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter reference(&expected);
        // The reference painter copies the canvas painter's world transform after the core's
        // calls. Each rectangle, including negative, zero-width and off-canvas ones, is then
        // judged against Qt's own fillRect pixel for pixel.
        reference.setWorldTransform(painter.worldTransform());
        reference.fillRect(c.rect, QColor::fromRgba(c.colour));
        reference.end();
        EXPECT_EQ(canvas, expected) << c.rect.x() << ", " << c.rect.y() << " " << c.rect.width() << " x "
                                    << c.rect.height() << " ink " << InkBox(canvas) << " instead of "
                                    << InkBox(expected);
    }
}

TEST_F(CanvasTest, TransformedCallLeavesItsTransformForTheNextRectangle)
{
    gaSetColor(0xFFFFFFFF);
    gaTranslateTransform(100, 50);
    gaDrawRectangleTransformed(0, 0, 10, 10);
    EXPECT_EQ(InkBox(canvas), QRect(100, 50, 10, 10));

    canvas.fill(Qt::black);
    // After a transformed call the painter keeps the matrix, so a plain rectangle is still moved
    // by (100, 50).
    gaDrawRectangle(0, 0, 5, 5); // still moved by (100, 50)
    EXPECT_EQ(InkBox(canvas), QRect(100, 50, 5, 5));

    canvas.fill(Qt::black);
    // Any gaTranslate sets the world from the offset stack again, replacing the matrix.
    gaTranslate(0, 0); // the translate/scale stack takes over again
    gaDrawRectangle(0, 0, 5, 5);
    EXPECT_EQ(InkBox(canvas), QRect(0, 0, 5, 5));

    canvas.fill(Qt::black);
    gaPushTransform();
    gaRotateTransform(std::numbers::pi_v<float>);
    // The ellipse is centred on the matrix origin, so half a turn about (100, 50) leaves its 10 ×
    // 10 box at 95 to 105.
    gaDrawEllipseTransformed(0, 0, 10, 10); // half a turn around (100, 50)
    EXPECT_EQ(InkBox(canvas), QRect(95, 45, 10, 10));
}

TEST_F(CanvasTest, NothingIsDrawnOutsideAFrame)
{
    // Ends the frame so no painter is attached, while the app's core stays current.
    EndFrame();
    gaSetColor(0xFFFFFFFF);
    gaDrawRectangle(0, 0, 100, 100);
    gaDrawCircle(50, 50, 10);
    gaTranslate(10, 10); // the level changes, no painter is touched
    // State calls still update the level even with no painter to apply it to.
    EXPECT_EQ(app.core().offset.x, 10);
    EXPECT_TRUE(InkBox(canvas).isEmpty());
}

TEST_F(CanvasTest, DefaultDrawFillsTheBackgroundWhenAutoBackgroundIsOn)
{
    gaSetBackgroundColor(0xFF204060);
    // The base draw fills the whole 480 × 480 canvas with the background colour, corner to corner.
    app.draw();
    EXPECT_EQ(canvas.pixel(0, 0), 0xFF204060u);
    EXPECT_EQ(canvas.pixel(479, 479), 0xFF204060u);

    canvas.fill(Qt::black);
    gaSetBackgroundAuto(false);
    app.draw();
    // With the automatic background off, the base draw puts down nothing.
    EXPECT_TRUE(InkBox(canvas).isEmpty());
}

} // namespace
