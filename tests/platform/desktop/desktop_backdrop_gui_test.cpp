// The desktop's picture from each source, with a portal of our own on a
// private session bus and fixture settings: the chain falls through as it
// should, nothing waits on the portal (the wallpaper shows while the portal
// asks the user), the user's answer counts for the run and for later runs,
// the last picture stays meanwhile, and the clock's pixels are away exactly
// while a screenshot may be taken.
#include "platform/desktop/desktop_backdrop.h"
#include "tests/support/fake_screenshot_portal.h"
#include "tests/support/hostile_files.h"
#include "tests/support/private_bus.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using lmd::test::FakeScreenshotPortal;
using platform::BackdropSource;
using platform::COLORREF;
using platform::DesktopBackdrop;
using platform::Rgb;
using Permission = FakeScreenshotPortal::Permission;

// The clock's pixels' time away for a screenshot in these tests: long enough
// for a portal that answers at once to do so on a loaded machine.
constexpr int kAnswerMs = 20000;
constexpr COLORREF kSwayColour = Rgb(0x33, 0x66, 0x99);
const COLORREF kRed = Rgb(255, 0, 0);

class DesktopBackdropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(m_bus.Address().isEmpty()) << "dbus-daemon gave no address";
        // sway's settings name a solid colour: the source after the portal.
        WriteFile(QStringLiteral("config/sway/config"), "output * bg #336699 solid_color\n");
        QDir().mkpath(m_dir.filePath(QStringLiteral("proc")));
    }

    // A file that was there well before the test asks for anything.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush();
        EXPECT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        return path;
    }

    // A 64 by 48 picture: red left of x 32, blue from it.
    static QByteArray Screenshot(QSize size = {64, 48})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixel(x, y, 0xFFFF0000);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    QString ScreenshotFile() { return WriteFile(QStringLiteral("shot.png"), Screenshot()); }

    // Only our own settings programs on PATH, none of the machine's, while it lasts.
    class OurProgramsOnly
    {
    public:
        explicit OurProgramsOnly(const QString& bin) : m_path(qgetenv("PATH"))
        {
            QDir().mkpath(bin);
            qputenv("PATH", QFile::encodeName(bin));
        }
        ~OurProgramsOnly() { qputenv("PATH", m_path); }
        OurProgramsOnly(const OurProgramsOnly&) = delete;
        OurProgramsOnly& operator=(const OurProgramsOnly&) = delete;

    private:
        QByteArray m_path;
    };
    QString Bin() const { return m_dir.filePath(QStringLiteral("bin")); }
    // Our gsettings, a shell script of that body; none for nullptr.
    void FakeGsettings(const char* body)
    {
        const QString gsettings = Bin() + QStringLiteral("/gsettings");
        QFile::remove(gsettings);
        if (body == nullptr)
            return;
        WriteFile(QStringLiteral("bin/gsettings"), QByteArray("#!/bin/sh\n") + body);
        QFile::setPermissions(gsettings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The portal, keeping `permission`, that names `picture` when it grants.
    void StartPortal(Permission permission, const QString& picture = {},
                     FakeScreenshotPortal::Shot shot = FakeScreenshotPortal::Shot::Picture)
    {
        m_portal.reset(); // one portal on the bus
        m_portal = std::make_unique<FakeScreenshotPortal>(m_bus.Address(), permission);
        ASSERT_TRUE(m_portal->Serving());
        m_portal->SetPicture(picture, shot);
        m_portal->OnCall([this] { m_pixelsAwayAtEveryCall = m_pixelsAwayAtEveryCall && m_pixelsAway; });
    }

    platform::BackdropSession Session() const
    {
        platform::BackdropSession session;
        session.busAddress = m_bus.Address();
        session.desktop = QStringLiteral("sway");
        session.home = m_dir.filePath(QStringLiteral("home"));
        session.configHome = m_dir.filePath(QStringLiteral("config"));
        session.procRoot = m_dir.filePath(QStringLiteral("proc"));
        session.systemConfig = m_dir.filePath(QStringLiteral("etc"));
        session.monitors = {{QRect(0, 0, 64, 48), {}, QStringLiteral("HEADLESS-1")}};
        session.portalAnswerMs = kAnswerMs;
        session.portalFirstAnswerMs = m_firstAnswerMs;
        return session;
    }

    std::unique_ptr<DesktopBackdrop> MakeBackdrop(const platform::BackdropSession& session)
    {
        auto backdrop = std::make_unique<DesktopBackdrop>(session);
        backdrop->SetShotHook([this](bool away) {
            EXPECT_NE(away, m_pixelsAway) << "the hook is called in turns: away, back";
            m_pixelsAway = away;
        });
        QObject::connect(backdrop.get(), &DesktopBackdrop::PictureChanged, [this] { ++m_changes; });
        return backdrop;
    }
    std::unique_ptr<DesktopBackdrop> MakeBackdrop() { return MakeBackdrop(Session()); }

    static bool Settled(const DesktopBackdrop& backdrop)
    {
        return QTest::qWaitFor([&] { return !backdrop.Busy(); }, 10000);
    }
    static COLORREF At16(const DesktopBackdrop& backdrop)
    {
        return backdrop.Picture(QRect(16, 10, 4, 4)).GetPixel(0, 0);
    }
    // Whether the backdrop comes to show the wallpaper (sway's colour) with
    // the clock's pixels back, while the portal's question waits.
    bool ShowsTheWallpaperWhileAsked(const DesktopBackdrop& backdrop) const
    {
        return QTest::qWaitFor(
            [&] {
                return m_portal->Waiting() == 1 && !m_pixelsAway &&
                       backdrop.Source() == BackdropSource::Plain && At16(backdrop) == kSwayColour;
            },
            10000);
    }

    lmd::test::PrivateBus m_bus{lmd::test::PrivateBus::Services::None};
    QTemporaryDir m_dir;
    std::unique_ptr<FakeScreenshotPortal> m_portal;
    int m_firstAnswerMs = kAnswerMs;
    bool m_pixelsAway = false;
    bool m_pixelsAwayAtEveryCall = true;
    int m_changes = 0;
};

// A portal that answers at once: its picture, else the next source for the run.
TEST_F(DesktopBackdropTest, ThePortalsScreenshotElseTheNextSource)
{
    struct Case
    {
        const char* name;
        std::optional<Permission> portal; // none: nobody owns the portal's name
        const char* picture;              // the file a grant names
        FakeScreenshotPortal::Shot shot;
        BackdropSource source; // where the picture comes from in the end
        COLORREF at16;         // its colour at (16, 10)
    };
    using Shot = FakeScreenshotPortal::Shot;
    const Case cases[] = {
        {"grants", Permission::Granted, "shot.png", Shot::Picture, BackdropSource::Portal, kRed},
        {"refuses", Permission::Refused, "shot.png", Shot::Picture, BackdropSource::Plain, kSwayColour},
        {"names no picture", Permission::Granted, "words.png", Shot::Picture, BackdropSource::Plain,
         kSwayColour},
        {"names a FIFO", Permission::Granted, "fifo.png", Shot::Picture, BackdropSource::Plain, kSwayColour},
        {"names no file", Permission::Granted, "shot.png", Shot::NoUri, BackdropSource::Plain, kSwayColour},
        {"is not there", std::nullopt, "shot.png", Shot::Picture, BackdropSource::Plain, kSwayColour},
    };
    ScreenshotFile();
    WriteFile(QStringLiteral("words.png"), "no picture");
    ASSERT_TRUE(lmd::test::PlaceHostileFile(m_dir.filePath(QStringLiteral("fifo.png")),
                                            lmd::test::HostileFile::Fifo, platform::FileKind::Picture));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.reset();
        if (c.portal)
            StartPortal(*c.portal, m_dir.filePath(QString::fromLatin1(c.picture)), c.shot);
        m_changes = 0;
        auto backdrop = MakeBackdrop();
        EXPECT_EQ(At16(*backdrop), platform::kPlainBackdrop) << "the plain backdrop before anything has come";

        backdrop->Refresh();
        EXPECT_TRUE(backdrop->Busy()) << "the refresh goes on in the event loop";
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        EXPECT_FALSE(m_pixelsAway) << "the clock's pixels are back";
        EXPECT_EQ(backdrop->Source(), c.source);
        EXPECT_EQ(At16(*backdrop), c.at16);
        if (c.source != BackdropSource::Portal) {
            EXPECT_EQ(m_changes, 1) << "one new picture: the wallpaper";
        }
        if (m_portal) {
            EXPECT_EQ(m_portal->calls, 1) << "a refresh under way is not started twice";
            EXPECT_TRUE(m_pixelsAwayAtEveryCall) << "the clock's pixels were away when the portal was asked";
        }

        // Once more: a portal that does not serve is not asked again.
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        EXPECT_EQ(backdrop->Source(), c.source);
        if (m_portal) {
            EXPECT_EQ(m_portal->calls, c.source == BackdropSource::Portal ? 2 : 1);
        }
    }
}

// A portal that asks the user first, as GNOME's does: the wallpaper shows at
// once and the clock's pixels come back while the question waits, however
// long; no second request goes out meanwhile. The answer counts for the rest
// of the run, and the portal keeps it for the next run, which it does not ask.
TEST_F(DesktopBackdropTest, WhileThePortalAsksTheWallpaperShowsAndTheAnswerCounts)
{
    struct Case
    {
        const char* name;
        uint answer;
        BackdropSource source;
        COLORREF at16;
        int asked; // in both runs
    };
    const Case cases[] = {
        {"Allow", FakeScreenshotPortal::kAllow, BackdropSource::Portal, kRed, 1},
        {"Deny", FakeScreenshotPortal::kDeny, BackdropSource::Plain, kSwayColour, 1},
        // Cancelled without an answer to keep: the next run asks again.
        {"cancelled", FakeScreenshotPortal::kCancel, BackdropSource::Plain, kSwayColour, 2},
    };
    m_firstAnswerMs = 300;
    const QString picture = ScreenshotFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPortal(Permission::Ask, picture);
        auto backdrop = MakeBackdrop();
        backdrop->Refresh();
        ASSERT_TRUE(ShowsTheWallpaperWhileAsked(*backdrop));
        for (int refresh = 0; refresh < 3; ++refresh) {
            backdrop->Refresh();
            QTest::qWait(m_firstAnswerMs);
            EXPECT_TRUE(backdrop->Busy()) << "the request waits for its answer";
            EXPECT_FALSE(m_pixelsAway);
        }
        EXPECT_EQ(m_portal->calls, 1) << "one request at a time";

        m_portal->Answer(c.answer);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return backdrop->Source() == c.source && !backdrop->Busy(); }, 10000));
        EXPECT_EQ(At16(*backdrop), c.at16);
        EXPECT_FALSE(m_pixelsAway);
        // Granted: asked once more at once, with the clock's pixels away (the
        // screenshot that came with the answer may hold the clock).
        EXPECT_EQ(m_portal->calls, c.source == BackdropSource::Portal ? 2 : 1);
        EXPECT_TRUE(m_pixelsAwayAtEveryCall);
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        EXPECT_EQ(m_portal->calls, c.source == BackdropSource::Portal ? 3 : 1)
            << "a refusal holds for the run";

        // The next run.
        backdrop = MakeBackdrop();
        const int calls = m_portal->calls;
        backdrop->Refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->calls == calls + 1; }, 10000));
        EXPECT_EQ(m_portal->asked, c.asked);
        if (c.asked == 1) {
            ASSERT_TRUE(Settled(*backdrop));
            EXPECT_EQ(backdrop->Source(), c.source);
            EXPECT_EQ(At16(*backdrop), c.at16);
        }
        backdrop.reset();
        m_portal.reset();
    }
}

// A file the portal made for the request goes once read, an answer that came
// late too; one it did not make stays.
TEST_F(DesktopBackdropTest, TheShotThePortalSavedIsRemoved)
{
    const QString picture = ScreenshotFile();
    const QDir pictures(m_dir.filePath(QStringLiteral("Pictures")));
    m_firstAnswerMs = 300;
    struct Case
    {
        const char* name;
        Permission permission;
        FakeScreenshotPortal::Shot shot;
    };
    const Case cases[] = {
        {"granted at once", Permission::Granted, FakeScreenshotPortal::Shot::SavedCopy},
        {"granted late", Permission::Ask, FakeScreenshotPortal::Shot::SavedCopy},
        {"a file of its own", Permission::Granted, FakeScreenshotPortal::Shot::Picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPortal(c.permission, picture, c.shot);
        auto backdrop = MakeBackdrop();
        backdrop->Refresh();
        if (c.permission == Permission::Ask) {
            ASSERT_TRUE(ShowsTheWallpaperWhileAsked(*backdrop));
            m_portal->Answer(FakeScreenshotPortal::kAllow);
        }
        ASSERT_TRUE(Settled(*backdrop));
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        EXPECT_EQ(backdrop->Source(), BackdropSource::Portal);
        EXPECT_EQ(m_portal->responses, c.permission == Permission::Ask ? 3 : 2);
        EXPECT_TRUE(pictures.entryList(QDir::Files).isEmpty())
            << "no screenshot is left behind: " << pictures.entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo::exists(picture)) << "the file that was there before stays";
        backdrop.reset();
        m_portal.reset();
    }
}

// A portal that has granted its screenshot and then does not answer: the
// clock's pixels come back after their time, the last picture stays, and no
// second request goes out while the first waits.
TEST_F(DesktopBackdropTest, AnUnansweredRequestLeavesTheLastPicture)
{
    StartPortal(Permission::Granted, ScreenshotFile());
    platform::BackdropSession session = Session();
    session.portalAnswerMs = 400;
    auto backdrop = MakeBackdrop(session);
    backdrop->Refresh();
    ASSERT_TRUE(Settled(*backdrop));
    ASSERT_EQ(backdrop->Source(), BackdropSource::Portal);
    StartPortal(Permission::Ask); // in its place: a portal that does not answer

    backdrop->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->Waiting() == 1; }, 10000));
    EXPECT_TRUE(m_pixelsAway);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_pixelsAway; }, 10000)) << "the clock's pixels come back";
    for (int i = 0; i < 3; ++i) {
        backdrop->Refresh();
        QTest::qWait(100);
        EXPECT_EQ(backdrop->Picture(QRect(40, 0, 8, 8)).GetPixel(4, 4), Rgb(0, 0, 255))
            << "the last picture stays";
        EXPECT_EQ(backdrop->Source(), BackdropSource::Portal);
        EXPECT_FALSE(m_pixelsAway);
    }
    EXPECT_EQ(m_portal->calls, 1) << "one request at a time";
}

// The request goes with the backdrop (as it does with the program): the
// portal drops it, and its question, once the backdrop has left the bus.
TEST_F(DesktopBackdropTest, DestroyedWhileThePortalAsks)
{
    StartPortal(Permission::Ask);
    auto backdrop = MakeBackdrop();
    backdrop->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->Waiting() == 1; }, 10000));
    EXPECT_TRUE(m_pixelsAway);
    backdrop.reset();
    EXPECT_FALSE(m_pixelsAway) << "the clock's pixels come back with the backdrop gone";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_portal->Waiting() == 0; }, 10000));
    EXPECT_EQ(m_portal->closes, 0);
}

TEST_F(DesktopBackdropTest, APictureOfAnotherScaleCoversTheDesktop)
{
    // An output at scale 2: the portal's picture has twice the desktop's pixels.
    // (sway's settings name no colour here: the plain backdrop is the default.)
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("config/sway/config"))));
    StartPortal(Permission::Granted, WriteFile(QStringLiteral("shot.png"), Screenshot({128, 96})));
    auto backdrop = MakeBackdrop();
    backdrop->Refresh();
    ASSERT_TRUE(Settled(*backdrop));
    const platform::Surface whole = backdrop->Picture(QRect(0, 0, 64, 48));
    EXPECT_EQ(whole.GetPixel(28, 24), kRed);
    EXPECT_EQ(whole.GetPixel(36, 24), Rgb(0, 0, 255));
    // Beyond the desktop: the plain backdrop.
    EXPECT_EQ(backdrop->Picture(QRect(60, 0, 8, 8)).GetPixel(6, 2), platform::kPlainBackdrop);
    EXPECT_TRUE(backdrop->Picture(QRect()).IsNull());
}

// ---- the wallpaper sources through fake settings programs and files ----

struct WallpaperCase
{
    const char* name;
    const char* desktop;
    const char* gsettings; // the fake gsettings' script body, if any
    BackdropSource source;
    COLORREF at16; // at (16, 10)
    COLORREF at48; // at (48, 10)
};

TEST_F(DesktopBackdropTest, TheWallpaperTheDesktopsSettingsName)
{
    const QString wall = WriteFile(QStringLiteral("pics/my wall.png"), Screenshot());
    const QString uri = QUrl::fromLocalFile(wall).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(uri.contains(QStringLiteral("%20")));
    const QByteArray gnome = "case \"$1 $2\" in\n"
                             "'list-recursively org.gnome.desktop.background')\n"
                             "  echo \"org.gnome.desktop.background picture-uri '" + uri.toUtf8() + "'\"\n"
                             "  echo \"org.gnome.desktop.background picture-options 'stretched'\";;\n"
                             "'get org.gnome.desktop.interface') echo \"'default'\";;\n"
                             "*) exit 1;;\nesac\n";
    const QByteArray gnomeColour = "echo \"org.gnome.desktop.background picture-options 'none'\"\n"
                                   "echo \"org.gnome.desktop.background primary-color '#102030'\"\n";
    WriteFile(QStringLiteral("config/plasma-org.kde.plasma.desktop-appletsrc"),
              "[Containments][1]\nlastScreen=0\nwallpaperplugin=org.kde.image\n"
              "[Containments][1][Wallpaper][org.kde.image][General]\nImage=" + uri.toUtf8() + "\nFillMode=0\n");
    WriteFile(QStringLiteral("home/.sway/config"), "output * bg /nowhere.png fill\n");
    const COLORREF red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    const WallpaperCase cases[] = {
        {"GNOME", "ubuntu:GNOME", gnome.constData(), BackdropSource::Wallpaper, red, blue},
        {"GNOME, a colour alone", "GNOME", gnomeColour.constData(), BackdropSource::Plain, Rgb(0x10, 0x20, 0x30),
         Rgb(0x10, 0x20, 0x30)},
        {"GNOME, gsettings fails", "GNOME", "exit 1\n", BackdropSource::Plain, platform::kPlainBackdrop,
         platform::kPlainBackdrop},
        {"GNOME, gsettings hangs", "GNOME", "exec /bin/sleep 60\n", BackdropSource::Plain, platform::kPlainBackdrop,
         platform::kPlainBackdrop},
        {"GNOME, gsettings pours out", "GNOME", "exec /usr/bin/yes org.gnome.desktop.background\n", BackdropSource::Plain,
         platform::kPlainBackdrop, platform::kPlainBackdrop},
        {"GNOME without gsettings", "GNOME", nullptr, BackdropSource::Plain, platform::kPlainBackdrop,
         platform::kPlainBackdrop},
        {"KDE Plasma", "KDE", nullptr, BackdropSource::Wallpaper, red, blue},
        {"sway, its own configuration first", "sway", nullptr, BackdropSource::Plain, kSwayColour, kSwayColour},
        {"a desktop we do not know", "Hyprland", nullptr, BackdropSource::Plain, platform::kPlainBackdrop,
         platform::kPlainBackdrop},
    };
    const OurProgramsOnly programs(Bin());
    for (const WallpaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGsettings(c.gsettings);
        platform::BackdropSession session = Session();
        session.busAddress = QStringLiteral("none");
        session.desktop = QString::fromUtf8(c.desktop);
        session.programAnswerMs = 1000;
        DesktopBackdrop backdrop(session);
        backdrop.Refresh();
        EXPECT_TRUE(backdrop.Busy());
        ASSERT_TRUE(Settled(backdrop));
        EXPECT_EQ(backdrop.Source(), c.source);
        const platform::Surface picture = backdrop.Picture(QRect(0, 0, 64, 48));
        EXPECT_EQ(picture.GetPixel(16, 10), c.at16);
        EXPECT_EQ(picture.GetPixel(48, 10), c.at48);
    }
}

// The program may end while gsettings is still reading: the backdrop, and
// the reader with it, go quietly (nothing answers into the reader as it goes),
// the running gsettings stopped and reaped, whichever of its two reads runs.
TEST_F(DesktopBackdropTest, DestroyedWhileGsettingsReads)
{
    const QString log = m_dir.filePath(QStringLiteral("gsettings.log"));
    // Each run writes its process id to the log as it starts; the slow read
    // then waits (exec: the sleep is the process that was started).
    const QByteArray starts = "echo $$ >>'" + QFile::encodeName(log) + "'\n";
    const QByteArray firstSlow = starts + "exec /bin/sleep 60\n";
    const QByteArray secondSlow = starts +
                                  "case \"$1 $2\" in\n"
                                  "'list-recursively org.gnome.desktop.background')\n"
                                  "  echo \"org.gnome.desktop.background primary-color '#102030'\";;\n"
                                  "*) exec /bin/sleep 60;;\nesac\n";
    const struct
    {
        const char* name;
        const QByteArray& gsettings;
        int runs; // the gsettings started, the slow one last
    } cases[] = {
        {"the first read is slow", firstSlow, 1},
        {"the second read is slow", secondSlow, 2},
    };
    const OurProgramsOnly programs(Bin());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        FakeGsettings(c.gsettings.constData());
        const auto started = [&] {
            QFile file(log);
            QList<QByteArray> pids =
                file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
            pids.removeAll({});
            return pids;
        };
        platform::BackdropSession session = Session();
        session.busAddress = QStringLiteral("none");
        session.desktop = QStringLiteral("GNOME");
        session.programAnswerMs = 120000; // not stopped for its time
        auto backdrop = std::make_unique<DesktopBackdrop>(session);
        backdrop->Refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() == c.runs; }, 20000));
        const QString slow = QStringLiteral("/proc/") + QString::fromLatin1(started().back());
        ASSERT_TRUE(QFileInfo::exists(slow));
        backdrop.reset();
        EXPECT_FALSE(QFileInfo::exists(slow)) << "the slow gsettings is stopped and reaped";
    }
}

TEST_F(DesktopBackdropTest, WhatTheSessionsSwayShows)
{
    // The session's sway is process 99 (its socket's name says so). Its
    // swaybg (which has its socket in SWAYSOCK) names a picture; the swaybg
    // of another sway (listed first), white.
    const QString wall = WriteFile(QStringLiteral("pics/wall.png"), Screenshot());
    const QString socket = m_dir.filePath(QStringLiteral("sway-ipc.0.99.sock"));
    const QString otherSocket = m_dir.filePath(QStringLiteral("sway-ipc.0.98.sock"));
    const auto program = [this](int pid, const QString& swaySocket, const QByteArray& name, const QByteArray& arguments) {
        const QString folder = QStringLiteral("proc/%1/").arg(pid);
        WriteFile(folder + "comm", name + "\n");
        WriteFile(folder + "environ", QByteArray("HOME=/x") + '\0' + "SWAYSOCK=" + QFile::encodeName(swaySocket) + '\0'
                                          + "WAYLAND_SOCKET=15" + '\0');
        WriteFile(folder + "cmdline", name + '\0' + arguments);
    };
    const QByteArray ownConfig = QFile::encodeName(WriteFile(QStringLiteral("session/config"),
                                                             "output * bg #a0b0c0 solid_color\n"));
    program(99, {}, "sway", QByteArray("-c\0", 3) + ownConfig + '\0');
    program(4242, socket, "swaybg", QByteArray("-o\0*\0-i\0", 8) + QFile::encodeName(wall) + QByteArray("\0-m\0stretch\0", 12));
    program(1000, otherSocket, "swaybg", QByteArray("-o\0*\0-c\0#ffffff\0-m\0solid_color\0", 31));
    program(77, socket, "bash", {});
    platform::BackdropSession session = Session();
    session.busAddress = QStringLiteral("none");
    session.swaySocket = socket;
    {
        DesktopBackdrop backdrop(session);
        backdrop.Refresh();
        ASSERT_TRUE(Settled(backdrop));
        EXPECT_EQ(backdrop.Source(), BackdropSource::Wallpaper);
        EXPECT_EQ(backdrop.Picture(QRect(16, 10, 1, 1)).GetPixel(0, 0), Rgb(255, 0, 0));

        // Refreshed with nothing changed: no new picture.
        int changes = 0;
        QObject::connect(&backdrop, &DesktopBackdrop::PictureChanged, [&] { ++changes; });
        backdrop.Refresh();
        ASSERT_TRUE(Settled(backdrop));
        EXPECT_EQ(changes, 0);
    }
    // Without its swaybg: the configuration sway was started with, not the
    // one in the configuration folder.
    lmd::test::ClearPath(m_dir.filePath(QStringLiteral("proc/4242/comm")));
    DesktopBackdrop backdrop(session);
    backdrop.Refresh();
    ASSERT_TRUE(Settled(backdrop));
    EXPECT_EQ(backdrop.Picture(QRect(16, 10, 1, 1)).GetPixel(0, 0), Rgb(0xA0, 0xB0, 0xC0));
}

} // namespace

