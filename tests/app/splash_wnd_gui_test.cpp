// The start-up splash on the test display: placement, texts, the fade and a click.
#include "app/splash_wnd.h"
#include "platform/api/dialog.h"
#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"
#include "tests/support/screens.h"
#include "tests/support/window_scale.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::Scaled;

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Opens a splash as start-up does and waits until it is on the screen.
QPointer<CSplashWnd> OpenSplash(QImage bitmap, const QRect& workArea = WorkArea())
{
    QPointer<CSplashWnd> splash = new CSplashWnd("3.50", std::move(bitmap));
    splash->Create(workArea);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(splash.data()));
    return splash;
}

bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 70;
}

// Pixels close to the text colour (0x0A0A0A) in an area of a picture.
int DarkPixels(const QImage& picture, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.rect().contains(x, y) && IsDark(picture.pixel(x, y)))
                ++count;
    return count;
}

// The smallest rectangle that holds the dark pixels of an area of a picture.
QRect DarkBox(const QImage& picture, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.rect().contains(x, y) && IsDark(picture.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

struct Closer
{
    QPointer<CSplashWnd>& splash;
    ~Closer() { delete splash.data(); }
};

} // namespace

// With its picture the splash is the picture plus 4 pixels; without it, a fixed
// size that still holds the texts. Either way it sits in the middle of the work
// area and shows the version and the author in the lower right. (Sizes and
// places at the desktop's scale; the picture is the one drawn at the scale.)
TEST(SplashWndTest, CentredOnTheWorkAreaWithItsTexts)
{
    const QImage picture = platform::LoadScaledBitmap("SPLASH");
    ASSERT_FALSE(picture.isNull());
    ASSERT_GE(picture.width(), Scaled(260));
    ASSERT_GE(picture.height(), Scaled(180));

    struct Case
    {
        const char* name;
        QImage bitmap;
        QSize size;
    };
    const Case cases[] = {
        {"splash", picture, picture.size() + Scaled(QSize(4, 4))},
        {"splash_without_picture", QImage(), Scaled(CSplashWnd::kFallbackSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CSplashWnd> splash = OpenSplash(c.bitmap);
        const Closer closer{splash};
        const QRect area = WorkArea();
        const QRect expected(area.left() + (area.width() - c.size.width()) / 2,
                             area.top() + (area.height() - c.size.height()) / 2, c.size.width(),
                             c.size.height());
        EXPECT_EQ(splash->frameGeometry(), expected);

        const QImage shown = lmd::test::ScreenOnceDrawn(*splash);
        lmd::test::SaveWindowScreen(*splash, c.name);
        // Client pixel (x, y) is window pixel (x + 1, y + 1), inside the border.
        const QPoint client = Scaled(QPoint(1, 1));
        const QRect versionText(Scaled(QPoint(180, 140)) + client, Scaled(QSize(40, 18)));
        const QRect authorText(Scaled(QPoint(150, 160)) + client, Scaled(QSize(90, 18)));
        EXPECT_GT(DarkPixels(shown, versionText), 15);
        EXPECT_GT(DarkPixels(shown, authorText), 40);
        // The texts in the 10-point font at the scale: "by Tobelin" as high
        // as that font draws it, whole inside the window.
        const QFontMetrics font(platform::ScaledFont(platform::WindowsFont("Meiryo UI", 10, 600)));
        const QRect author = DarkBox(shown, authorText.adjusted(0, 0, shown.width(), 0));
        EXPECT_NEAR(author.height(), font.tightBoundingRect(QStringLiteral("by Tobelin")).height(), 2);
        EXPECT_LT(author.right(), shown.width() - client.x());
        if (!c.bitmap.isNull()) {
            // The picture leaves that corner light, so the dark pixels are the texts ...
            const QPoint in((c.size.width() - c.bitmap.width()) / 2,
                            (c.size.height() - c.bitmap.height()) / 2);
            EXPECT_EQ(DarkPixels(c.bitmap, versionText.translated(-in)), 0);
            EXPECT_EQ(DarkPixels(c.bitmap, authorText.translated(-in)), 0);
            // ... and elsewhere the screen shows the picture, two pixels in.
            for (const QPoint at : {Scaled(QPoint(60, 40)), Scaled(QPoint(250, 30))})
                EXPECT_EQ(shown.pixel(at), c.bitmap.pixel(at - in));
        }
    }
}

// A click closes the splash at once, during the two-second hold as well as
// during the fade.
TEST(SplashWndTest, ClickClosesAtOnce)
{
    for (const bool duringFade : {false, true}) {
        SCOPED_TRACE(duringFade ? "during the fade" : "during the hold");
        QPointer<CSplashWnd> splash = OpenSplash(platform::LoadBitmap("SPLASH"));
        const Closer closer{splash};
        if (duringFade)
            QTRY_VERIFY_WITH_TIMEOUT(splash->Alpha() < 255, 4000);
        else
            ASSERT_EQ(splash->Alpha(), 255);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(splash.data(), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 1000);
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

// Left alone, the splash holds for 2 s, fades in steps of 5 every 50 ms and
// closes itself (deleting itself) after about 4.5 s.
TEST(SplashWndTest, FadesOutAndClosesOnItsOwn)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<CSplashWnd> splash = OpenSplash(platform::LoadBitmap("SPLASH"));
    const Closer closer{splash};

    QTRY_VERIFY_WITH_TIMEOUT(splash->Alpha() < 255, 4000);
    EXPECT_GE(clock.elapsed(), 1800); // the hold (coarse timers may fire up to 5 % early)
    const int firstStep = splash->Alpha();
    EXPECT_EQ((255 - firstStep) % CSplashWnd::kFadeStep, 0);
    EXPECT_NEAR(splash->windowOpacity(), firstStep / 255.0, 0.01);

    int lastSeen = firstStep;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (splash.isNull())
                return true;
            lastSeen = splash->Alpha();
            return false;
        },
        8000));
    EXPECT_TRUE(splash.isNull());
    EXPECT_LE(lastSeen, 10);
    EXPECT_GE(clock.elapsed(), 4000);
}
