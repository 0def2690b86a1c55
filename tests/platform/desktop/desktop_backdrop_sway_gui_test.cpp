// The desktop's picture in a real Wayland session: sway (the test desktop
// "sway", on its headless backend) with the desktop portal and its wlroots
// backend on a session bus of the test's own, and swaybg for the wallpaper.
// These tests run on the sway desktop only (see tests/CMakeLists.txt).
#include "platform/desktop/desktop_backdrop.h"
#include "platform/desktop/session.h"
#include "tests/support/foreign_window.h"
#include "tests/support/private_bus.h"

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

// The sway test desktop's background (scripts/lib/desktops.sh).
constexpr platform::COLORREF kSessionBackground = Rgb(0x20, 0x40, 0x80);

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
    // Then a picture: sway told to show one (swaybg runs as the session's
    // user, so the picture must be readable for everyone).
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lmd-wall-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QImage wall(64, 32, QImage::Format_RGB32);
    wall.fill(QColor(0xFF, 0xC0, 0x00));
    for (int y = 0; y < 32; ++y) {
        for (int x = 32; x < 64; ++x)
            wall.setPixel(x, y, qRgb(0x00, 0xA0, 0x60));
    }
    const QString file = dir.filePath(QStringLiteral("my wall.png"));
    ASSERT_TRUE(wall.save(file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    const auto swaymsg = [](const QStringList& command) {
        return QProcess::execute(QStringLiteral("swaymsg"), command) == 0;
    };
    ASSERT_TRUE(swaymsg({QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), file,
                         QStringLiteral("stretch")}));
    DesktopBackdrop backdrop(session);
    const bool shown = QTest::qWaitFor(
        [&] {
            backdrop.Refresh();
            return Settled(backdrop) && backdrop.Source() == BackdropSource::Wallpaper;
        },
        10000);
    EXPECT_TRUE(swaymsg({QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), QStringLiteral("#204080"),
                         QStringLiteral("solid_color")}));
    ASSERT_TRUE(shown) << "the wallpaper sway shows is read";
    // Stretched over the 1280 by 1024 output: the left half one colour, the right the other.
    EXPECT_EQ(backdrop.Picture(QRect(300, 500, 1, 1)).GetPixel(0, 0), Rgb(0xFF, 0xC0, 0x00));
    EXPECT_EQ(backdrop.Picture(QRect(980, 500, 1, 1)).GetPixel(0, 0), Rgb(0x00, 0xA0, 0x60));
}

} // namespace
