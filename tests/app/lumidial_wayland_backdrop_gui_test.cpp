// The clock's face in a Wayland session with an effect that works on the
// pixels behind it: the face shows the desktop's picture from the backdrop
// (here the sway test desktop's background colour, through its swaybg), with
// the effect on it, not the black of XWayland's unreadable screen and not the
// live desktop. Seen as the compositor shows the screen (grim).
#include "tests/app/clock_window_fixture.h"
#include "platform/session.h"
#include "tests/support/wayland_screen.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace lmd::test {
namespace {

TEST(WaylandClockBackdropTest, AMonochromeFaceShowsTheDesktopsColourInGrey)
{
    if (!platform::IsWaylandSession() || platform::DesktopPixelsReadable())
        GTEST_SKIP() << "not a Wayland session through XWayland";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppSettings& settings = BareClockSettings(folder, 500, 300);
    settings.EffectPtn0 = 2; // the back layer in monochrome
    auto clock = std::make_unique<CLumidial>();
    ASSERT_TRUE(clock->Create());
    clock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    // The session's background, #204080, in grey: 0.299 R + 0.587 G + 0.114 B.
    const int grey = (299 * 0x20 + 587 * 0x40 + 114 * 0x80) / 1000;
    const QPoint centre = QPoint(500, 300) + QPoint(clock->width() / 2, clock->height() / 2);
    QRgb shown = 0;
    const bool seen = QTest::qWaitFor(
        [&] {
            const QImage screen = WaylandScreen();
            if (screen.isNull())
                return false;
            shown = screen.pixel(centre);
            return qRed(shown) == qGreen(shown) && qGreen(shown) == qBlue(shown)
                   && std::abs(qRed(shown) - grey) <= 3;
        },
        20000);
    EXPECT_TRUE(seen) << "the face's centre shows " << std::hex << shown << ", not grey " << std::dec << grey;
    clock.reset();
    platform::paths::SetExeDirOverride(QString());
}

} // namespace
} // namespace lmd::test
