// The clock's face in a Wayland session, where the desktop's pixels cannot be
// read: a face that works on the pixels behind it (an effect, the dial shader)
// shows the desktop's picture from the backdrop (here the sway test desktop's
// background colour, through its swaybg), worked on, not the black of
// XWayland's unreadable screen and not the live desktop; the Alpha setting
// goes into the window's pixels once; while the backdrop takes a screenshot the
// clock shows no pixels. Seen as the compositor shows the screen (grim).
#include "tests/app/clock_window_fixture.h"
#include "platform/desktop/session.h"
#include "platform/desktop/unreadable_screen.h"
#include "platform/x11/x11_window.h"
#include "tests/support/screens.h"
#include "tests/support/wayland_screen.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace lmd::test {
namespace {

// A colour as the monochrome back layer shows it: grey, 0.299 R + 0.587 G +
// 0.114 B, and no darker than 50.
constexpr QRgb Grey(QRgb colour)
{
    const int grey = std::max((299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour)) / 1000, 50);
    return grey << 16 | grey << 8 | grey;
}
constexpr QRgb kGreyBackground = Grey(kSessionBackground);
constexpr QPoint kPlace{500, 300};

// Within `tolerance` of each other in red, green and blue.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// `over` at `alpha` (of 255) over `under`.
QRgb Blend(QRgb over, QRgb under, int alpha)
{
    const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha)) / 255; };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)), mix(qBlue(over), qBlue(under)));
}

class WaylandClockBackdropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!platform::IsWaylandSession() || platform::DesktopPixelsReadable())
            GTEST_SKIP() << "not a Wayland session through XWayland";
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        clock.reset();
        platform::paths::SetExeDirOverride(QString());
    }

    // The clock at kPlace with the bare clock's settings as `adjust` changes them.
    void ShowClock(const std::function<void(AppSettings&)>& adjust)
    {
        adjust(BareClockSettings(folder, kPlace.x(), kPlace.y()));
        // The run-time data beside the executable (the dial shader's models and programs).
        for (const char* data : {"assets", "shaders"})
            QFile::link(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(data),
                        folder.filePath(QLatin1String(data)));
        clock = std::make_unique<CLumidial>();
        ASSERT_TRUE(clock->Create());
        clock->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    }

    // A point of the face, from its centre.
    QPoint OnFace(QPoint fromCentre) const
    {
        return kPlace + QPoint(clock->width() / 2, clock->height() / 2) + fromCentre;
    }

    // Whether the compositor comes to show `expected` at `at`; `shown` is what it showed last.
    static bool Shows(QPoint at, QRgb expected, QRgb& shown, int tolerance = 3)
    {
        return QTest::qWaitFor(
            [&] {
                const QImage screen = WaylandScreen();
                if (screen.isNull())
                    return false;
                shown = screen.pixel(at) & 0xFFFFFF;
                return Near(shown, expected, tolerance);
            },
            20000);
    }

    QTemporaryDir folder;
    std::unique_ptr<CLumidial> clock;
};

void MonochromeBackLayer(AppSettings& settings)
{
    settings.EffectPtn0 = 2;
}

// The face shows the desktop's picture from the backdrop, worked on as the
// settings say, and the window leaves its opacity property unset (its pixels
// carry the Alpha setting).
TEST_F(WaylandClockBackdropTest, TheFaceShowsTheDesktopsPicture)
{
    const struct
    {
        const char* what;
        std::function<void(AppSettings&)> adjust;
        QPoint fromCentre;
        QRgb expected;
        int tolerance; // in red, green and blue
    } cases[] = {
        {"the back layer in monochrome", MonochromeBackLayer, {0, 0}, kGreyBackground, 3},
        {"the default face: dial shader, hands from the composition, ring",
         [](AppSettings& settings) {
             const AppSettings defaults;
             settings.ClockHands = defaults.ClockHands;
             settings.UseShaderMojiban = defaults.UseShaderMojiban;
             settings.Frame = defaults.Frame;
         },
         {-20, 25},
         kSessionBackground,
         8},
        {"the back layer in monochrome at half alpha",
         [](AppSettings& settings) {
             MonochromeBackLayer(settings);
             settings.Alpha = 128;
         },
         {0, 0},
         Blend(kGreyBackground, kSessionBackground, 128),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowClock(c.adjust);
        QRgb shown = 0;
        EXPECT_TRUE(Shows(OnFace(c.fromCentre), c.expected, shown, c.tolerance))
            << "the face shows " << std::hex << shown << ", not " << c.expected;
        EXPECT_TRUE(platform::WindowPropertyItems(platform::CurrentXWindow(*clock), "_NET_WM_WINDOW_OPACITY", XA_CARDINAL)
                        .empty())
            << "the opacity property is set: a compositor that honours it applies the Alpha setting twice";
        clock.reset();
    }
}

// A wallpaper that sway shows on its output by the output's name, which
// XWayland does not give its own (XWAYLAND0): the face works on it, each part
// of the face on the part of the wallpaper behind it.
TEST_F(WaylandClockBackdropTest, TheFaceShowsTheWallpaperOfItsOutputByName)
{
    SessionWallpaper wallpaper(QStringLiteral("HEADLESS-1"));
    ASSERT_TRUE(wallpaper.Shown());
    ShowClock(MonochromeBackLayer);
    // Within the face: a square around its centre, well within its ring.
    const int half = clock->width() * 3 / 10;
    const std::vector<QPoint> probes = SquareCentresIn(QRect(OnFace({-half, -half}), OnFace({half, half})));
    ASSERT_GE(probes.size(), 3u) << "a face " << clock->width() << " pixels wide";
    const auto shows = [&](const QImage& screen, QPoint at) {
        return Near(screen.pixel(at) & 0xFFFFFF, Grey(SquaresAt(at)), 3);
    };
    QImage screen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            screen = WaylandScreen();
            return !screen.isNull() &&
                   std::all_of(probes.begin(), probes.end(), [&](QPoint at) { return shows(screen, at); });
        },
        20000))
        << "the face comes to show the wallpaper behind it, in grey";
    ASSERT_FALSE(screen.isNull());
    for (const QPoint at : probes) {
        EXPECT_TRUE(shows(screen, at)) << at.x() << "," << at.y() << " shows " << std::hex
                                       << (screen.pixel(at) & 0xFFFFFF) << ", not " << Grey(SquaresAt(at));
    }
    SaveScreen(screen.copy(clock->geometry().adjusted(-40, -40, 40, 40)),
               QStringLiteral("wayland_named_output_wallpaper"));
}

// While the backdrop's screenshot may be taken, the clock's place shows the
// desktop; afterwards the face again.
TEST_F(WaylandClockBackdropTest, TheClockShowsNoPixelsWhileAShotIsTaken)
{
    ShowClock(MonochromeBackLayer);
    QRgb shown = 0;
    ASSERT_TRUE(Shows(OnFace({}), kGreyBackground, shown)) << std::hex << shown;
    platform::HideMainWindowForShot(true);
    for (const QPoint fromCentre : {QPoint(0, 0), QPoint(0, clock->height() / 2 - 4), QPoint(-30, 12)})
        EXPECT_TRUE(Shows(OnFace(fromCentre), kSessionBackground, shown))
            << fromCentre.x() << "," << fromCentre.y() << " shows " << std::hex << shown;
    platform::HideMainWindowForShot(false);
    EXPECT_TRUE(Shows(OnFace({}), kGreyBackground, shown)) << std::hex << shown;
}

} // namespace
} // namespace lmd::test
