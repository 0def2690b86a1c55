// A window's region on the test display: the X bounding and input shapes, the
// pixels and clicks outside it, no clipping by Qt, and the region and class kept
// on each X window Qt makes for the widget.
#include "platform/x11/window_list.h"
#include "platform/x11/window_region.h"
#include "platform/x11/x11_window.h"
#include "tests/support/screens.h"
#include "tests/support/waits.h"
#include "tests/support/window_shape.h"
#include "tests/support/xdotool.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using lmd::test::ShapeExtents;
using lmd::test::ShapeRegion;
using lmd::test::Xdotool;
using lmd::test::XShape;

// A window of one colour that counts the presses reaching it (the second of
// a double click included) and records the button and wheel events it
// receives ("press 1 at 150,80", "wheel -120").
class Plain : public QWidget
{
public:
    Plain(const QRect& rect, QColor colour)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), colour_(colour)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(rect);
    }
    int presses = 0;
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        Record("press", *event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override { Record("release", *event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override // the second press of a double click
    {
        ++presses;
        Record("double", *event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        seen << QStringLiteral("wheel %1").arg(event->angleDelta().y());
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    void Record(const char* what, const QMouseEvent& event)
    {
        const QPoint at = event.position().toPoint();
        seen << QStringLiteral("%1 %2 at %3,%4")
                    .arg(QLatin1String(what))
                    .arg(static_cast<int>(event.button()))
                    .arg(at.x())
                    .arg(at.y());
    }

private:
    QColor colour_;
};

Display* XDisplay()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// The WM_CLASS instance name of the widget's current X window.
QString XClass(const QWidget& window)
{
    XClassHint hint{};
    if (!XGetClassHint(XDisplay(), platform::CurrentXWindow(window), &hint))
        return {};
    const QString name = QString::fromLatin1(hint.res_name);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

QRgb ScreenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) &
           0xFFFFFF;
}

// Clicks the left button at a screen point.
bool ClickAt(QPoint at)
{
    return Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

const QColor kBehind(0, 90, 160);
const QColor kFront(230, 40, 120);

// A shaped window over a window of another colour. The region: an ellipse with
// a square hole left of its centre.
class WindowRegionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt's places kept true to the X server's, as the program keeps them.
        platform::KeepRealWindowPositions();
        behind.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
        front.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
        // Points are found by where Qt has the windows: on a loaded desktop the
        // window manager places them a while after they show.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return platform::ScreenPlace(behind) == behind.geometry().topLeft() &&
                       platform::ScreenPlace(front) == front.geometry().topLeft();
            },
            20000));
    }

    // The screen point of a point of the front window.
    QPoint OnScreen(QPoint at) const { return front.geometry().topLeft() + at; }

    Plain behind{QRect(40, 40, 400, 300), kBehind};
    Plain front{QRect(100, 80, 200, 160), kFront};
    const QRegion region = QRegion(0, 0, 200, 160, QRegion::Ellipse).subtracted(QRegion(40, 60, 40, 40));
};

TEST_F(WindowRegionTest, OutsideTheRegionTheWindowHasNeitherPixelsNorClicks)
{
    platform::SetWindowRgn(front, region);
    EXPECT_EQ(ShapeRegion(front, XShape::Bounding), region);
    EXPECT_EQ(ShapeRegion(front, XShape::Input), region);
    // Qt does not clip the window's paints: the X server drops what lies outside.
    EXPECT_TRUE(front.mask().isEmpty());

    // Pixels: the corner and the hole show the window behind, the rest the front.
    const QPoint corner(2, 2), hole(60, 80), inside(150, 80);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ScreenPixel(OnScreen(corner)) == (kBehind.rgb() & 0xFFFFFF) &&
                   ScreenPixel(OnScreen(hole)) == (kBehind.rgb() & 0xFFFFFF) &&
                   ScreenPixel(OnScreen(inside)) == (kFront.rgb() & 0xFFFFFF);
        },
        lmd::test::kWindowSystemMs));
    lmd::test::SaveScreen(QGuiApplication::primaryScreen()->grabWindow(0, 30, 30, 420, 320).toImage(),
                          "window_region");

    // Clicks: inside the region they reach the window, in the hole and in the
    // corner the window behind (last, as a click may raise that one).
    ASSERT_TRUE(ClickAt(OnScreen(inside)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return front.presses == 1; }, lmd::test::kWindowSystemMs));
    for (const QPoint at : {hole, corner}) {
        const int before = behind.presses;
        ASSERT_TRUE(ClickAt(OnScreen(at)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return behind.presses == before + 1; }, lmd::test::kWindowSystemMs))
            << at.x() << "," << at.y();
    }
    EXPECT_EQ(front.presses, 1);
}

// Each new region of a window that keeps still shows on the screen, also
// where a compositing manager paints the screen from the window's frame.
TEST_F(WindowRegionTest, EachNewRegionOfAStillWindowShows)
{
    const QPoint corner(2, 2), inside(150, 80);
    for (int change = 1; change <= 20; ++change) {
        const bool shaped = change % 2 == 1;
        platform::SetWindowRgn(front, shaped ? region : QRegion());
        const QRgb atCorner = (shaped ? kBehind : kFront).rgb() & 0xFFFFFF;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return ScreenPixel(OnScreen(corner)) == atCorner &&
                   ScreenPixel(OnScreen(inside)) == (kFront.rgb() & 0xFFFFFF);
        })) << "change "
            << change;
    }
}

TEST_F(WindowRegionTest, ANewRegionReplacesTheOldAndAnEmptyOneRemovesIt)
{
    platform::SetWindowRgn(front, region);
    const QRegion ellipse(0, 0, 200, 160, QRegion::Ellipse);
    platform::SetWindowRgn(front, ellipse);
    EXPECT_EQ(ShapeRegion(front, XShape::Bounding), ellipse);
    EXPECT_EQ(ShapeRegion(front, XShape::Input), ellipse);

    platform::SetWindowRgn(front, QRegion());
    EXPECT_EQ(ShapeExtents(front), QRect()); // no bounding shape left
    EXPECT_EQ(ShapeRegion(front, XShape::Input), QRegion(front.rect()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenPixel(OnScreen({2, 2})) == (kFront.rgb() & 0xFFFFFF); }));
}

// A window with alpha (Qt::WA_TranslucentBackground, as a window takes where
// the desktop's pixels cannot be read) that paints itself within its region
// and leaves the rest transparent, and records where it has been painted.
class Translucent : public QWidget
{
public:
    explicit Translucent(const QRect& rect) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(rect);
    }
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        QPainter painter(this);
        if (const QRegion shape = platform::GetWindowRgn(*this); !shape.isEmpty())
            painter.setClipRegion(shape);
        painter.fillRect(rect(), kFront);
    }
};

// A window with alpha has its region in its pixels: it gets the input shape
// only, never a bounding shape that a compositor ignoring it would not draw
// and that would keep the window's paints inside it, and a new region paints
// the window again where the two differ. Held away, its pixels have an empty
// bounding shape, which goes when they come back.
TEST_F(WindowRegionTest, AWindowWithAlphaHasItsRegionInItsPixels)
{
    Translucent window(QRect(500, 80, 200, 160));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::SetWindowRgn(window, region);
    EXPECT_EQ(ShapeExtents(window), QRect());
    EXPECT_EQ(ShapeRegion(window, XShape::Input), region);

    const QRegion ellipse(0, 0, 200, 160, QRegion::Ellipse);
    for (const QRegion& next : {ellipse, QRegion(), region}) {
        const QRegion last = platform::GetWindowRgn(window);
        const QRegion changed = (last.isEmpty() ? QRegion(window.rect()) : last)
                                    .xored(next.isEmpty() ? QRegion(window.rect()) : next);
        window.painted = QRegion();
        platform::SetWindowRgn(window, next);
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.subtracted(window.painted).isEmpty(); }))
            << changed.subtracted(window.painted).boundingRect().x() << ","
            << changed.subtracted(window.painted).boundingRect().y() << " not painted";
        EXPECT_EQ(ShapeExtents(window), QRect());
    }

    {
        const platform::WindowPixelsHidden hidden(window);
        EXPECT_EQ(ShapeRegion(window, XShape::Bounding), QRegion());
        EXPECT_EQ(ShapeRegion(window, XShape::Input), region);
    }
    EXPECT_EQ(ShapeExtents(window), QRect());
    EXPECT_EQ(ShapeRegion(window, XShape::Input), region);
}

// Ways by which Qt gives a widget a new X window.
struct Remake
{
    const char* name;
    std::function<void(QWidget&)> act;
};

TEST_F(WindowRegionTest, RegionAndClassAreKeptOnEachNewXWindow)
{
    platform::SetWindowRgn(front, region);
    platform::SetWindowClass(front, QStringLiteral("LMDShapeTest"));
    const Remake remakes[] = {
        {"stays-on-top set, then shown",
         [](QWidget& w) {
             w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
             w.show();
         }},
        {"stays-on-top cleared, then shown",
         [](QWidget& w) {
             w.setWindowFlag(Qt::WindowStaysOnTopHint, false);
             w.show();
         }},
        {"platform window destroyed while hidden, then shown",
         [](QWidget& w) {
             w.hide();
             w.windowHandle()->destroy();
             w.show();
         }},
    };
    for (const Remake& remake : remakes) {
        SCOPED_TRACE(remake.name);
        const unsigned long before = platform::CurrentXWindow(front);
        remake.act(front);
        const unsigned long after = platform::CurrentXWindow(front);
        ASSERT_NE(after, 0u);
        ASSERT_NE(after, before); // the case does make a new X window
        // The new X window has them as soon as show() returns, before it is first seen.
        EXPECT_EQ(ShapeRegion(front, XShape::Bounding), region);
        EXPECT_EQ(ShapeRegion(front, XShape::Input), region);
        EXPECT_EQ(XClass(front), QStringLiteral("LMDShapeTest"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return ScreenPixel(OnScreen({60, 80})) == (kBehind.rgb() & 0xFFFFFF) &&
                   ScreenPixel(OnScreen({150, 80})) == (kFront.rgb() & 0xFFFFFF);
        }));
        EXPECT_TRUE(front.mask().isEmpty());
    }
}

// While a hold keeps the window's pixels off the screen, the window has no
// pixels (an empty bounding shape), on each X window Qt makes for it meanwhile
// too, yet the clicks within its region are still its own; regions set
// meanwhile are recorded, and the window takes the last one when the last of
// the nested holds ends.
TEST_F(WindowRegionTest, AHoldKeepsThePixelsAwayAndTheLastRegionComesAfterIt)
{
    const QRegion ellipse(0, 0, 200, 160, QRegion::Ellipse);
    const QPoint inside(150, 80); // inside every region below
    struct Case
    {
        const char* name;
        QRegion before;
        std::vector<QRegion> meanwhile;
        bool newXWindow; // Qt makes the window a new X window meanwhile
        QRegion after;   // empty: no shape, the whole rectangle
    };
    const Case cases[] = {
        {"no region, none meanwhile", {}, {}, false, {}},
        {"a region, none meanwhile", region, {}, false, region},
        {"no region, one meanwhile", {}, {ellipse}, false, ellipse},
        {"a region, two meanwhile, the last none", region, {ellipse, QRegion()}, false, {}},
        {"a region, one meanwhile and a new X window", region, {ellipse}, true, ellipse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SetWindowRgn(front, c.before);
        {
            const platform::WindowPixelsHidden outer(front);
            {
                const platform::WindowPixelsHidden inner(front);
                for (const QRegion& r : c.meanwhile)
                    platform::SetWindowRgn(front, r);
                if (c.newXWindow) {
                    const unsigned long before = platform::CurrentXWindow(front);
                    front.setWindowFlag(Qt::WindowStaysOnTopHint,
                                        !front.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                    front.show();
                    ASSERT_NE(platform::CurrentXWindow(front), before);
                }
            }
            EXPECT_EQ(platform::GetWindowRgn(front), c.after);
            EXPECT_EQ(ShapeRegion(front, XShape::Bounding), QRegion());
            // (A window manager stacks the frame of a new X window where it
            // likes, and may raise another window on the way, over what takes
            // the pointer in the window's place.)
            if (!c.newXWindow) {
                const int before = front.presses;
                ASSERT_TRUE(lmd::test::Click(OnScreen(inside)));
                EXPECT_TRUE(QTest::qWaitFor([&] { return front.presses == before + 1; }));
            }
        }
        const QRegion shape = c.after.isEmpty() ? QRegion(front.rect()) : c.after;
        EXPECT_EQ(ShapeRegion(front, XShape::Bounding), shape);
        EXPECT_EQ(ShapeRegion(front, XShape::Input), shape);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ScreenPixel(OnScreen(inside)) == (kFront.rgb() & 0xFFFFFF); }));
    }
    EXPECT_EQ(behind.presses, 0);

    // A window may end while its pixels are held away.
    auto doomed = std::make_unique<Plain>(QRect(500, 80, 50, 50), kFront);
    doomed->show();
    const platform::WindowPixelsHidden hold(*doomed);
    doomed.reset();
}

// A hold of the shape keeps the one the window has: regions set meanwhile come
// when it ends, and a hold of the pixels within it gives back the kept one.
TEST_F(WindowRegionTest, AShapeHoldKeepsTheShapeTheWindowHas)
{
    const QRegion ellipse(0, 0, 200, 160, QRegion::Ellipse);
    platform::SetWindowRgn(front, region);
    {
        const platform::WindowShapeHeld held(front);
        platform::SetWindowRgn(front, ellipse);
        EXPECT_EQ(ShapeRegion(front, XShape::Bounding), region);
        EXPECT_EQ(ShapeRegion(front, XShape::Input), region);
        {
            const platform::WindowPixelsHidden hidden(front);
            EXPECT_EQ(ShapeRegion(front, XShape::Bounding), QRegion());
        }
        EXPECT_EQ(ShapeRegion(front, XShape::Bounding), region);
        EXPECT_EQ(ShapeRegion(front, XShape::Input), region);
        EXPECT_EQ(platform::GetWindowRgn(front), ellipse);
    }
    EXPECT_EQ(ShapeRegion(front, XShape::Bounding), ellipse);
    EXPECT_EQ(ShapeRegion(front, XShape::Input), ellipse);
}

// While a hold keeps the window's pixels off the screen, the pointer within
// its region is still the window's: each click, right-click, double click and
// wheel step reaches it as the same events, at the same points and in the same
// order, as when it shows; in the hole of its region the window below takes
// the click. A button pressed meanwhile keeps the pointer with the window until
// its release, wherever that is. What takes the pointer in its place shows in
// no list of the desktop's windows and takes no focus.
TEST_F(WindowRegionTest, WhileThePixelsAreAwayThePointerWithinTheRegionIsTheWindows)
{
    platform::SetWindowRgn(front, region);
    const QPoint inside = OnScreen({150, 80});
    const QStringList at = {"mousemove", "--sync", QString::number(inside.x()), QString::number(inside.y())};
    struct Case
    {
        const char* name;
        QStringList input; // xdotool's, at the point inside the region
        QStringList after; // then, once the pixels are back
    };
    const QStringList offAndUp = {"mousemove_relative", "--sync", "0", "200", "mouseup", "1"};
    const Case cases[] = {
        {"click", {"click", "1"}, {}},
        {"right click", {"click", "3"}, {}},
        {"double click", {"click", "--repeat", "2", "--delay", "40", "1"}, {}},
        {"wheel steps down and up", {"click", "5", "click", "5", "click", "4"}, {}},
        {"press, moved off the window and released", QStringList{"mousedown", "1"} + offAndUp, {}},
        {"press, moved off the window and released once the pixels are back", {"mousedown", "1"}, offAndUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown; // the events as the window takes them while it shows
        for (const bool hidden : {false, true}) {
            // Away from the window, and no double click across cases.
            ASSERT_TRUE(Xdotool({"mousemove", "600", "500"}));
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            front.seen.clear();
            const QWindow* const focus = QGuiApplication::focusWindow();
            {
                std::optional<platform::WindowPixelsHidden> hold;
                if (hidden) {
                    hold.emplace(front);
                    ASSERT_EQ(ShapeRegion(front, XShape::Bounding), QRegion());
                }
                ASSERT_TRUE(Xdotool(at + c.input));
                for (const platform::TopLevelWindow& listed : platform::EnumTopLevelWindows())
                    EXPECT_TRUE(listed.rect != front.geometry() || listed.id == front.winId());
            }
            if (!c.after.isEmpty())
                ASSERT_TRUE(Xdotool(c.after));
            if (!hidden) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !front.seen.isEmpty(); }));
                QTest::qWait(100); // the rest of them
                shown = front.seen;
                continue;
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return front.seen == shown; }))
                << front.seen.join("; ").toStdString() << " instead of " << shown.join("; ").toStdString();
            EXPECT_EQ(QGuiApplication::focusWindow(), focus);
        }
    }
    EXPECT_EQ(behind.presses, 0);

    // In the hole the pointer reaches the window below, hold or not.
    const platform::WindowPixelsHidden hold(front);
    ASSERT_TRUE(lmd::test::Click(OnScreen({60, 80})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return behind.presses == 1; }));
}

} // namespace
