// The real lumidial program in a Wayland session (the sway test desktop) with
// a desktop portal that asks the user before it grants a screenshot, as
// GNOME's does, played on a session bus of the test's own. The face shows the
// wallpaper (here the session's background colour) at once while the question
// waits, and the clock stays on screen; "Allow" brings the portal's picture
// into the face, and the next start is not asked again; an end of the program
// is not held up by a question that waits. Seen as the compositor shows the
// screen (grim).
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/fake_screenshot_portal.h"
#include "tests/support/private_bus.h"
#include "tests/support/wayland_screen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

using lmd::test::FakeScreenshotPortal;
using lmd::test::ProgramState;

// The clock's place, and the grey its back layer in monochrome makes of a colour.
constexpr QPoint kPlace{500, 300};
QRgb Grey(QRgb colour)
{
    const int grey = (299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour)) / 1000;
    return qRgb(grey, grey, grey);
}
// The picture the portal grants: one colour over the whole desktop.
constexpr QRgb kPortalColour = 0xE0C020;
// How long the user reads the portal's question before the answer.
constexpr int kUserReadsMs = 6000;

class WaylandPortalProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!lmd::test::OnTheSwayDesktop())
            GTEST_SKIP() << "runs on the sway test desktop";
        ASSERT_TRUE(folder.isValid());
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon gave no address";
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("lumidial");
        ASSERT_TRUE(QFile::exists(built)) << "build the lumidial target first";
        ASSERT_TRUE(QFile::copy(built, folder.filePath("lumidial")));
        // The bare face: the back layer in monochrome, nothing drawn over it.
        ASSERT_TRUE(lmd::test::WriteFile(
            folder.filePath("LMD.ini"),
            lmd::test::QuietIni(
                QStringLiteral("StartX=%1\nStartY=%2\nZoom=100\n").arg(kPlace.x()).arg(kPlace.y()).toUtf8()) +
                "ClockHands=0\n[FRAME]\nFrame=0\n[EFFECT]\nEffectPtn0=2\n"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(kPortalColour);
        ASSERT_TRUE(picture.save(folder.filePath("portal.png")));
        // A picture that was there before any request, as its stamp shows: not
        // one the portal made for a request, which the clock removes once it
        // has read it. It serves both starts, however soon the first asks.
        QFile file(folder.filePath("portal.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        portal.SetPicture(folder.filePath("portal.png"));
        ASSERT_TRUE(portal.Serving());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Whether the compositor comes to show `expected` at the face's centre;
    // `shown` is what it showed last.
    static bool FaceShows(QRgb expected, QRgb& shown)
    {
        // The clock is 130 pixels square at zoom 100.
        const QPoint centre = kPlace + QPoint(65, 65);
        return QTest::qWaitFor(
            [&] {
                const QImage screen = lmd::test::WaylandScreen();
                if (screen.isNull())
                    return false;
                shown = screen.pixel(centre) & 0xFFFFFF;
                const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
                return near(qRed(shown), qRed(expected)) && near(qGreen(shown), qGreen(expected)) &&
                       near(qBlue(shown), qBlue(expected));
            },
            30000);
    }

    // Ends the program with SIGTERM; whether it ended well, within a bound far
    // off a normal end (a fraction of a second, printed) and close to a hang.
    bool EndsAtOnce()
    {
        QElapsedTimer ending;
        ending.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(10000);
        std::printf("[ program ] ended after %lld ms\n", static_cast<long long>(ending.elapsed()));
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir folder;
    lmd::test::PrivateBus bus{lmd::test::PrivateBus::Services::None};
    FakeScreenshotPortal portal{bus.Address(), FakeScreenshotPortal::Permission::Ask};
    QProcess program;
};

// While the portal's question waits, the face shows the wallpaper and the
// clock its pixels; "Allow" brings the portal's picture into the face. The
// next start is granted without a question.
TEST_F(WaylandPortalProgramTest, TheWallpaperUntilTheUserAllowsThePortal)
{
    for (const int run : {1, 2}) {
        SCOPED_TRACE(run == 1 ? "the first start" : "the next start");
        ASSERT_TRUE(lmd::test::StartOnBus(program, folder.path(), bus.Address()));
        QRgb shown = 0;
        if (run == 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return portal.Waiting() == 1; }, 30000))
                << "the portal was not asked: " << ProgramState(program);
            EXPECT_TRUE(FaceShows(Grey(lmd::test::kSessionBackground), shown))
                << "the face shows " << std::hex << shown << " while the question waits";
            // The user reads the question a while, longer than the time
            // between two of the clock's refreshes.
            QTest::qWait(kUserReadsMs);
            EXPECT_EQ(portal.Waiting(), 1);
            portal.Answer(FakeScreenshotPortal::kAllow);
        }
        EXPECT_TRUE(FaceShows(Grey(kPortalColour), shown)) << "the face shows " << std::hex << shown;
        if (run == 1) {
            // The new picture makes the face capture again, which asks for
            // no screenshot more (GNOME's flashes the screen): the question's
            // and the one asked for again after the answer.
            QTest::qWait(2000);
            EXPECT_EQ(portal.calls, 2);
        }
        EXPECT_EQ(portal.asked, 1);
        EXPECT_TRUE(EndsAtOnce()) << ProgramState(program);
    }
}

// A question that waits holds up no end of the program; the portal drops it
// as the program leaves the bus.
TEST_F(WaylandPortalProgramTest, AnEndIsNotHeldUpByTheQuestion)
{
    ASSERT_TRUE(lmd::test::StartOnBus(program, folder.path(), bus.Address()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.Waiting() == 1; }, 30000))
        << "the portal was not asked: " << ProgramState(program);
    EXPECT_TRUE(EndsAtOnce()) << ProgramState(program);
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal.Waiting() == 0; }, 10000));
}

} // namespace
