#include "platform/x11/owned_windows.h"
#include "platform/desktop/screen_capture.h"
#include "platform/x11/window_region.h"
#include "platform/x11/x11_window.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_shape.h"

#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How long a change may take to show on the screen: seconds on a loaded desktop.
constexpr int kOnScreenMs = 20000;

// The pattern of the backdrop at screen pixel (x, y): different in every pixel of
// a small area, so a shifted or scaled picture does not match.
QRgb Pattern(int x, int y)
{
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF);
}

// A plain window at a fixed screen rectangle, painted with the backdrop pattern
// (in screen coordinates) or one flat colour.
class PaintedWindow : public QWidget
{
public:
    PaintedWindow(const QRect& rect, std::optional<QColor> flat)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), flat_(flat)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(rect);
        if (!flat) {
            pattern_ = QImage(rect.size(), QImage::Format_RGB32);
            for (int y = 0; y < rect.height(); ++y)
                for (int x = 0; x < rect.width(); ++x)
                    pattern_.setPixel(x, y, Pattern(rect.x() + x, rect.y() + y));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (flat_)
            painter.fillRect(rect(), *flat_);
        else
            painter.drawImage(0, 0, pattern_);
    }

private:
    std::optional<QColor> flat_;
    QImage pattern_;
};

bool ShowsPattern(const QImage& picture, const QPoint& origin)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != (Pattern(origin.x() + x, origin.y() + y) & 0xFFFFFF))
                return false;
    return true;
}

bool ShowsOnScreen(const QRect& area, QRgb colour)
{
    const QImage picture = platform::CaptureScreen(area).Image();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

class ScreenCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ShowsOnScreen(coverRect, qRgb(255, 0, 255)); }, kOnScreenMs));
    }

    const QRect backdropRect{100, 100, 400, 300};
    const QRect coverRect{200, 150, 130, 130};
    PaintedWindow backdrop{backdropRect, std::nullopt};
    PaintedWindow cover{coverRect, QColor(255, 0, 255)};
};

TEST_F(ScreenCaptureTest, BehindShowsTheWindowsBelowNeverTheWindowItself)
{
    const std::optional<platform::Surface> picture = platform::CaptureBehind(cover, coverRect);
    ASSERT_TRUE(picture);
    lmd::test::SaveScreen(picture->Image(), "screen_capture_behind");
    ASSERT_EQ(picture->Image().size(), coverRect.size());
    EXPECT_TRUE(ShowsPattern(picture->Image(), coverRect.topLeft()));

    // The window is back where it was.
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(cover.geometry(), coverRect);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsOnScreen(coverRect, qRgb(255, 0, 255)); }, kOnScreenMs));
}

// The cover shows its colour inside the region (a point of coverRect) and the
// backdrop outside it.
bool ShowsShape(const QRect& coverRect, const QRegion& region)
{
    const QImage picture = platform::CaptureScreen(coverRect).Image();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint at = coverRect.topLeft() + QPoint(x, y);
            const QRgb expected =
                region.contains(at - coverRect.topLeft()) ? qRgb(255, 0, 255) : Pattern(at.x(), at.y());
            if ((picture.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF))
                return false;
        }
    return true;
}

// The window gives up its pixels for the picture but not its place: a window
// above it stays above it, and its shape comes back as it was, or as the
// program set it while the picture was taken.
TEST_F(ScreenCaptureTest, BehindKeepsTheWindowsPlaceAndShape)
{
    const QRegion whole(0, 0, coverRect.width(), coverRect.height());
    const QRegion round(whole.boundingRect(), QRegion::Ellipse);
    const QRegion half(0, 0, coverRect.width() / 2, coverRect.height());
    struct Case
    {
        const char* name;
        QRegion before;       // empty: no shape
        QRegion setMeanwhile; // empty: none
        QRegion after;
    };
    const Case cases[] = {
        {"no shape", {}, {}, whole},
        {"round", round, {}, round},
        {"round, then half while the picture is taken", round, half, half},
    };
    // A window standing over the cover's top-left corner.
    PaintedWindow above(QRect(coverRect.topLeft() - QPoint(20, 20), QSize(60, 60)), QColor(0, 255, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        above.hide();
        platform::SetWindowRgn(cover, c.before);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ShowsShape(coverRect, c.before.isEmpty() ? whole : c.before); }, kOnScreenMs));
        above.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&above));
        ASSERT_TRUE(lmd::test::StandsAbove(above, cover));

        if (!c.setMeanwhile.isEmpty())
            QTimer::singleShot(0, &cover, [&] { platform::SetWindowRgn(cover, c.setMeanwhile); });
        const std::optional<platform::Surface> captured = platform::CaptureBehind(cover, coverRect);
        ASSERT_TRUE(captured);
        // The backdrop and the window above, nothing of the cover.
        const QImage& picture = captured->Image();
        EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
        const QPoint middle(coverRect.width() / 2, coverRect.height() / 2);
        EXPECT_EQ(picture.pixel(middle) & 0xFFFFFF,
                  Pattern(coverRect.x() + middle.x(), coverRect.y() + middle.y()) & 0xFFFFFF);
        EXPECT_TRUE(cover.isVisible());
        EXPECT_TRUE(lmd::test::StandsAbove(above, cover)) << "the window came back above the one over it";
        above.hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsShape(coverRect, c.after); }, kOnScreenMs));
    }
}

TEST_F(ScreenCaptureTest, ScreenShowsWhatIsOnTopAndBlackOffScreen)
{
    EXPECT_TRUE(ShowsOnScreen(coverRect, qRgb(255, 0, 255)));

    // This area starts left of the screen and ends inside the backdrop.
    const QRect area(-20, 120, 140, 10);
    const QImage picture = platform::CaptureScreen(area).Image();
    ASSERT_EQ(picture.size(), area.size());
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.pixel(19, 9) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.pixel(130, 5) & 0xFFFFFF, Pattern(110, 125) & 0xFFFFFF);
    EXPECT_TRUE(platform::CaptureScreen(QRect()).IsNull());
}

TEST_F(ScreenCaptureTest, BehindAHiddenWindowIsAPlainCapture)
{
    cover.hide();
    const QRect area(150, 120, 60, 40);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ShowsPattern(platform::CaptureScreen(area).Image(), area.topLeft()); }, kOnScreenMs));
    const std::optional<platform::Surface> picture = platform::CaptureBehind(cover, area);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(ShowsPattern(picture->Image(), area.topLeft()));
    EXPECT_FALSE(cover.isVisible());
}

// The window's _NET_WM_WINDOW_OPACITY as its X window has it (nothing: none).
std::optional<unsigned long> XOpacity(const QWidget& window)
{
    const std::vector<unsigned long> items = platform::WindowPropertyItems(
        platform::CurrentXWindow(window), "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
    return items.empty() ? std::nullopt : std::optional(items.front());
}

// Pixels of the picture with as much red as the round window's magenta shows,
// whole or blended with the desktop below it: no other window there (nor
// the shadow a compositing manager casts) has that much.
int MagentaPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += qRed(picture.pixel(x, y)) >= 128;
    return count;
}

// A round window of a colour the plain desktop below it does not have, with a
// window it owns over its middle: the picture behind it is the desktop and the
// owned window, whether it stands still, is re-shaped every few milliseconds
// meanwhile (as the clock's stealth hole follows the pointer), is
// translucent, or is looked behind twice in a row (the second time before a
// compositing manager may have shown it again). Afterwards it shows as before, with the last shape given to
// it, its opacity, and the owned window above it.
TEST_F(ScreenCaptureTest, BehindARoundWindowHoldsNoneOfItsPixels)
{
    const QRgb desktopColour = qRgb(40, 80, 120);
    const QRect roundRect(660, 400, 240, 240);
    const QRegion round(0, 0, roundRect.width(), roundRect.height(), QRegion::Ellipse);
    const QRect ownedRect(740, 480, 60, 60);
    PaintedWindow desktop(QRect(560, 300, 440, 440), QColor(desktopColour));
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));

    struct Case
    {
        const char* name; // also the screenshot's
        qreal opacity;
        int reshapeEveryMs; // 0: never
        int captures;       // one right after the other
    };
    const Case cases[] = {
        {"screen_capture_round_still", 1.0, 0, 1},
        {"screen_capture_round_reshaped", 1.0, 3, 1},
        {"screen_capture_round_translucent", 0.7, 0, 1},
        {"screen_capture_round_twice", 1.0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintedWindow window(roundRect, QColor(255, 0, 255));
        platform::SetWindowRgn(window, round);
        window.setWindowOpacity(c.opacity);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        PaintedWindow owned(ownedRect, QColor(0, 160, 0));
        platform::SetOwner(owned, window);
        owned.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
        ASSERT_TRUE(lmd::test::StandsAbove(owned, window));
        const QRect probe(roundRect.topLeft() + QPoint(180, 60), QSize(4, 4)); // never in the hole below
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ShowsOnScreen(probe, desktopColour); }, kOnScreenMs));
        const std::optional<unsigned long> opacity = XOpacity(window);

        // A hole that wanders over the window, its shape changed on a timer.
        QRegion last = round;
        int step = 0;
        QTimer reshape;
        reshape.callOnTimeout([&] {
            step = (step + 7) % 130;
            last = round.subtracted(QRegion(50, 30 + step, 40, 40));
            platform::SetWindowRgn(window, last);
        });
        if (c.reshapeEveryMs > 0)
            reshape.start(c.reshapeEveryMs);
        for (int capture = 1; capture <= c.captures; ++capture) {
            SCOPED_TRACE(capture);
            const std::optional<platform::Surface> captured = platform::CaptureBehind(window, roundRect);
            ASSERT_TRUE(captured);
            const QImage& picture = captured->Image();
            lmd::test::SaveScreen(picture, c.name);
            ASSERT_EQ(picture.size(), roundRect.size());
            EXPECT_EQ(MagentaPixels(picture), 0);
        }
        reshape.stop();
        EXPECT_EQ(last != round, c.reshapeEveryMs > 0) << "re-shaped while the picture was taken";

        EXPECT_EQ(lmd::test::ShapeRegion(window, lmd::test::XShape::Bounding), last);
        EXPECT_EQ(lmd::test::ShapeRegion(window, lmd::test::XShape::Input), last);
        EXPECT_EQ(XOpacity(window), opacity);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ShowsOnScreen(probe, desktopColour); }, kOnScreenMs));
        EXPECT_TRUE(lmd::test::StandsAbove(owned, window));
    }
}

// Pixels in which two pictures of one size differ.
int Mismatches(const QImage& picture, const QImage& expected)
{
    int count = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    return count;
}

// A round window over a desktop, and the desktop's picture as the screen shows
// it before the window comes.
class ScreenCaptureOverDesktopTest : public ScreenCaptureTest
{
protected:
    const QRect roundRect{660, 400, 240, 240};
    const QRegion round{0, 0, roundRect.width(), roundRect.height(), QRegion::Ellipse};

    // Shows a desktop (a flat colour, or the backdrop pattern) around the
    // round window's place; its picture there.
    QImage ShowDesktop(std::optional<QColor> colour)
    {
        desktop = std::make_unique<PaintedWindow>(roundRect.adjusted(-100, -100, 100, 100), colour);
        desktop->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desktop.get()));
        const QPoint inside = roundRect.center();
        const QRgb expected = colour ? colour->rgb() : Pattern(inside.x(), inside.y());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsOnScreen(QRect(inside, QSize(1, 1)), expected); },
                                    kOnScreenMs));
        return platform::CaptureScreen(roundRect).Image();
    }

    std::unique_ptr<PaintedWindow> desktop;
};

// Whatever the desktop shows behind the window (black, white, one flat colour,
// the window's own colours or picture) and however opaque the window is, the
// picture behind it is that desktop, every pixel of it, also at once a
// second time.
TEST_F(ScreenCaptureOverDesktopTest, IsTheDesktopWhateverItShows)
{
    struct Case
    {
        const char* name;              // also the screenshot's
        std::optional<QColor> desktop; // none: the backdrop pattern
        std::optional<QColor> window;  // none: the backdrop pattern
        qreal opacity;
    };
    const QColor black(0, 0, 0);
    const QColor magenta(255, 0, 255);
    const Case cases[] = {
        {"screen_capture_black_desktop", black, magenta, 1.0},
        {"screen_capture_black_on_black", black, black, 1.0},
        {"screen_capture_near_black_desktop", QColor(16, 16, 16), black, 1.0},
        {"screen_capture_white_desktop", QColor(255, 255, 255), magenta, 1.0},
        {"screen_capture_desktop_of_the_windows_colour", magenta, magenta, 1.0},
        {"screen_capture_desktop_of_the_windows_picture", std::nullopt, std::nullopt, 1.0},
        {"screen_capture_black_desktop_translucent", black, magenta, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = ShowDesktop(c.desktop);
        PaintedWindow window(roundRect, c.window);
        platform::SetWindowRgn(window, round);
        window.setWindowOpacity(c.opacity);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int capture = 1; capture <= 2; ++capture) {
            SCOPED_TRACE(capture);
            const std::optional<platform::Surface> captured = platform::CaptureBehind(window, roundRect);
            ASSERT_TRUE(captured);
            if (capture == 1)
                lmd::test::SaveScreen(captured->Image(), c.name);
            EXPECT_EQ(Mismatches(captured->Image(), expected), 0);
        }
    }
}

// A capture that fails (the window wholly covered) leaves nothing behind: the
// next one, started as soon as the window is uncovered, sees the desktop.
TEST_F(ScreenCaptureOverDesktopTest, AfterOneThatFailedIsTheDesktop)
{
    const QImage expected = ShowDesktop(QColor(0, 0, 0));
    PaintedWindow window(roundRect, QColor(255, 0, 255));
    platform::SetWindowRgn(window, round);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintedWindow over(roundRect.adjusted(-10, -10, 10, 10), QColor(0, 160, 0));
    over.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    ASSERT_TRUE(lmd::test::StandsAbove(over, window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsOnScreen(roundRect, qRgb(0, 160, 0)); }, kOnScreenMs));

    EXPECT_FALSE(platform::CaptureBehind(window, roundRect));
    over.hide();
    const std::optional<platform::Surface> captured = platform::CaptureBehind(window, roundRect);
    ASSERT_TRUE(captured);
    lmd::test::SaveScreen(captured->Image(), "screen_capture_after_a_failed_one");
    EXPECT_EQ(Mismatches(captured->Image(), expected), 0);
}

} // namespace
