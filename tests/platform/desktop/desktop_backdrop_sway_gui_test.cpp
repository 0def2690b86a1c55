// The desktop's picture in a real Wayland session: sway (the test desktop
// "sway", on its headless backend) with the desktop portal and its wlroots
// backend on a session bus of the test's own, and swaybg for the wallpaper,
// for every output or for one by its name.
// These tests run on the sway desktop only (see tests/CMakeLists.txt).
#include "platform/desktop/desktop_backdrop.h"
#include "platform/desktop/session.h"
#include "tests/support/foreign_window.h"
#include "tests/support/private_bus.h"
#include "tests/support/wayland_screen.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using platform::BackdropSource;
using platform::DesktopBackdrop;
using platform::Rgb;

// The sway test desktop's background.
constexpr platform::COLORREF kSessionBackground = platform::FromPixel(lmd::test::kSessionBackground);

bool InTheSwaySession()
{
    return qEnvironmentVariable("LMD_TEST_DESKTOP") == QLatin1String("sway");
}

// The programs the desktop portal needs, on a session bus of their own:
// PipeWire (the wlroots backend will not start without it), the backend
// and the portal itself. Stopped in the reverse order.
class PortalServices
{
public:
    PortalServices()
    {
        if (!m_runtime.isValid())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
        if (m_bus.Address().isEmpty())
            return;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.Address());
        Start(environment, QStringLiteral("pipewire"), {});
        // The backend ends at once where PipeWire's socket is not there yet.
        const QString pipewireSocket = QDir(m_runtime.path()).filePath(QStringLiteral("pipewire-0"));
        if (!QTest::qWaitFor([&] { return QFile::exists(pipewireSocket); }, 20000))
            return;
        // The portal offers a screenshot only when its backend is on the bus
        // as it starts: one after the other, each once its name is there.
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("portal-services"));
        const auto named = [&bus](const char* name) {
            return QTest::qWaitFor(
                [&] { return bus.interface()->isServiceRegistered(QString::fromLatin1(name)).value(); }, 20000);
        };
        Start(environment, QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr"), {});
        if (named("org.freedesktop.impl.portal.desktop.wlr")) {
            Start(environment, QStringLiteral("/usr/libexec/xdg-desktop-portal"), {});
            m_ready = named("org.freedesktop.portal.Desktop");
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-services"));
    }
    ~PortalServices()
    {
        for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(3000)) {
                (*it)->kill();
                (*it)->waitForFinished();
            }
        }
    }
    const QString& Address() const { return m_bus.Address(); }
    // Whether the portal and its backend are on the bus.
    bool Ready() const { return m_ready; }

private:
    QProcess& Start(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments)
    {
        auto& process = *m_programs.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        return process;
    }

    lmd::test::PrivateBus m_bus;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    bool m_ready = false;
};

// A window that stands for the clock: green, or with the hook's call no
// pixels at all, as the clock's window (a visual with alpha) does then.
class ClockStandIn : public QWidget
{
public:
    ClockStandIn()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        platform::TakeAlphaVisualWhereNeeded(*this);
        platform::PlaceItselfWhereNeeded(*this);
    }
    void SetPixelsAway(bool away)
    {
        m_away = away;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), m_away ? QColor(Qt::transparent) : QColor(Qt::green));
    }

private:
    bool m_away = false;
};

class DesktopBackdropSwayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!InTheSwaySession())
            GTEST_SKIP() << "runs on the sway test desktop";
        ASSERT_FALSE(platform::DesktopPixelsReadable()) << "XWayland's screen cannot be read";
    }

    static bool Settled(const DesktopBackdrop& backdrop)
    {
        return QTest::qWaitFor([&] { return !backdrop.Busy(); }, 20000);
    }

    // Whether the backdrop comes to show a wallpaper (once sway runs the
    // swaybg that shows it).
    static bool ComesToShowTheWallpaper(DesktopBackdrop& backdrop)
    {
        return QTest::qWaitFor(
            [&] {
                backdrop.Refresh();
                return Settled(backdrop) && backdrop.Source() == BackdropSource::Wallpaper;
            },
            10000);
    }

    // The squares of lmd::test::SessionWallpaper, in their places on the
    // output, all over it.
    static void ExpectTheSquares(const DesktopBackdrop& backdrop)
    {
        for (const QPoint at : lmd::test::SquareCentresIn(QRect(0, 0, 1280, 1024))) {
            const QRgb shown =
                platform::ToPixel(backdrop.Picture(QRect(at, QSize(1, 1))).GetPixel(0, 0)) & 0xFFFFFF;
            ASSERT_EQ(shown, lmd::test::SquaresAt(at)) << "at " << at.x() << "," << at.y();
        }
    }
};

TEST_F(DesktopBackdropSwayTest, ThePortalsScreenshotShowsTheDesktopWithoutTheClock)
{
    PortalServices services;
    ASSERT_TRUE(services.Ready()) << "the portal and its wlroots backend did not come on the bus";
    // A mark on the desktop, and over its middle a window that stands for the
    // clock: it must not be in the picture.
    const QRect mark(400, 300, 160, 120);
    lmd::test::ForeignWindow marked(mark, 0xE02020, lmd::test::ForeignWindow::Kind::OverrideRedirect);
    ClockStandIn clock;
    clock.setGeometry(440, 330, 80, 60);
    clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));

    platform::BackdropSession session = platform::BackdropSession::Current();
    session.busAddress = services.Address();
    DesktopBackdrop backdrop(session);
    bool awayAtSomeTime = false;
    backdrop.SetShotHook([&](bool pixelsAway) {
        // As the clock's window does: no pixels while a shot may be taken.
        awayAtSomeTime = awayAtSomeTime || pixelsAway;
        clock.SetPixelsAway(pixelsAway);
    });
    backdrop.Refresh();
    ASSERT_TRUE(Settled(backdrop));
    ASSERT_EQ(backdrop.Source(), BackdropSource::Portal) << "the portal serves screenshots here";
    EXPECT_TRUE(awayAtSomeTime);
    const platform::Surface picture = backdrop.Picture(mark);
    EXPECT_EQ(picture.GetPixel(10, 10), Rgb(0xE0, 0x20, 0x20)) << "the mark in its place";
    EXPECT_EQ(picture.GetPixel(80, 60), Rgb(0xE0, 0x20, 0x20)) << "under the clock: the mark, not the clock";
    EXPECT_EQ(backdrop.Picture(QRect(mark.right() + 20, mark.top(), 1, 1)).GetPixel(0, 0), kSessionBackground);
}

TEST_F(DesktopBackdropSwayTest, TheWallpaperSwayShowsElseItsColour)
{
    // The session's own background first: a colour, through swaybg.
    platform::BackdropSession session = platform::BackdropSession::Current();
    session.busAddress = QStringLiteral("none");
    {
        DesktopBackdrop backdrop(session);
        backdrop.Refresh();
        ASSERT_TRUE(Settled(backdrop));
        EXPECT_EQ(backdrop.Source(), BackdropSource::Plain);
        EXPECT_EQ(backdrop.Picture(QRect(100, 100, 1, 1)).GetPixel(0, 0), kSessionBackground);
    }
    // Then a picture, on every output.
    lmd::test::SessionWallpaper wallpaper(QStringLiteral("*"));
    ASSERT_TRUE(wallpaper.Shown());
    DesktopBackdrop backdrop(session);
    ASSERT_TRUE(ComesToShowTheWallpaper(backdrop)) << "the wallpaper sway shows is read";
    ExpectTheSquares(backdrop);
}

// sway's outputs are HEADLESS-1 ... to sway, its configuration and swaybg, but
// XWAYLAND0 ... to the X clients: a wallpaper for an output by its name shows
// on the monitor where sway places that output.
TEST_F(DesktopBackdropSwayTest, AWallpaperForAnOutputByNameShowsOnThatOutput)
{
    platform::BackdropSession session = platform::BackdropSession::Current();
    session.busAddress = QStringLiteral("none");
    {
        // As sway's configuration names it at run time: swaybg -o HEADLESS-1 ...
        lmd::test::SessionWallpaper wallpaper(QStringLiteral("HEADLESS-1"));
        ASSERT_TRUE(wallpaper.Shown());
        DesktopBackdrop backdrop(session);
        ASSERT_TRUE(ComesToShowTheWallpaper(backdrop)) << "the wallpaper of the output HEADLESS-1";
        ExpectTheSquares(backdrop);
    }
    // As the configuration file names it, where no swaybg runs (nothing is
    // listed as running), beside an output that is not connected.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("squares.png"));
    ASSERT_TRUE(lmd::test::SessionWallpaper::Picture().save(picture));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("config/sway")) &&
                QDir(folder.path()).mkpath(QStringLiteral("proc")));
    QFile config(folder.filePath(QStringLiteral("config/sway/config")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("output HDMI-A-1 bg #ff00ff solid_color\noutput HEADLESS-1 {\n  position 0 0\n  bg \"" +
                 picture.toUtf8() + "\" fill\n}\n");
    config.close();
    session.configHome = folder.filePath(QStringLiteral("config"));
    session.procRoot = folder.filePath(QStringLiteral("proc"));
    DesktopBackdrop backdrop(session);
    backdrop.Refresh();
    ASSERT_TRUE(Settled(backdrop));
    ASSERT_EQ(backdrop.Source(), BackdropSource::Wallpaper) << "the configuration's wallpaper of HEADLESS-1";
    ExpectTheSquares(backdrop);
    EXPECT_EQ(backdrop.Picture(QRect(1300, 20, 1, 1)).GetPixel(0, 0), platform::kPlainBackdrop)
        << "beside the desktop: not the colour of the output that is not connected";
}

} // namespace
