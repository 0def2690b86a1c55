// The desktop's picture from each source, with a portal of our own on a
// private session bus and fixture settings: the chain falls through as it
// should, nothing waits on the portal, the last picture stays meanwhile, and
// the clock's pixels are away exactly while a screenshot may be taken.
#include "platform/desktop/desktop_backdrop.h"
#include "tests/support/hostile_files.h"
#include "tests/support/private_bus.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::BackdropSource;
using platform::COLORREF;
using platform::DesktopBackdrop;
using platform::Rgb;

constexpr int kAnswerMs = 400; // the portal's limit in these tests
constexpr COLORREF kSwayColour = Rgb(0x33, 0x66, 0x99);

// What the portal of these tests does with a screenshot request.
enum class Portal
{
    Answers,      // response 0 with the uri of a picture
    Cancels,      // response 1
    Fails,        // response 2
    NeverAnswers, // no Response signal at all
    AnswersLate,  // response 0, after the backdrop's limit
    NamesNoPicture, // response 0 with the uri of a text file
    NamesAFifo,   // response 0 with the uri of a FIFO nobody writes
    NamesNoFile,  // response 0 without a uri
    IsNotThere,   // nobody owns the portal's name
    SavesEachShot, // response 0 with the uri of a new copy of the picture, as GNOME's saves each in Pictures
    SavesEachShotLate, // the same, after the backdrop's limit (the user answered GNOME's dialog late)
};

// The desktop portal's Screenshot interface, as the test's case asks it to answer.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    FakePortal(QDBusConnection bus, Portal behaviour, QString uri, std::function<bool()> pixelsAway)
        : m_bus(std::move(bus)), m_behaviour(behaviour), m_uri(std::move(uri)), m_pixelsAway(std::move(pixelsAway))
    {
    }

    int calls = 0;
    int responses = 0;
    bool pixelsAwayAtEveryCall = true;

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options, const QDBusMessage& message)
    {
        Q_UNUSED(parentWindow);
        ++calls;
        pixelsAwayAtEveryCall = pixelsAwayAtEveryCall && m_pixelsAway();
        const bool notInteractive = options.value(QStringLiteral("interactive"), true).toBool() == false;
        QString sender = message.service();
        sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/')
                             + options.value(QStringLiteral("handle_token")).toString();
        const auto respond = [this, path, notInteractive](uint response, QVariantMap results) {
            ++responses;
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal << (notInteractive ? response : 2u) << results;
            m_bus.send(signal);
        };
        const QVariantMap withUri = {{QStringLiteral("uri"), m_uri}};
        switch (m_behaviour) {
        case Portal::Answers:
        case Portal::NamesNoPicture:
        case Portal::NamesAFifo:
            // At once, as a fast portal may: before the call's own reply.
            respond(0, withUri);
            break;
        case Portal::Cancels:
            QTimer::singleShot(10, this, [respond] { respond(1, {}); });
            break;
        case Portal::Fails:
            QTimer::singleShot(10, this, [respond] { respond(2, {}); });
            break;
        case Portal::AnswersLate:
            QTimer::singleShot(kAnswerMs * 2, this, [respond, withUri] { respond(0, withUri); });
            break;
        case Portal::NamesNoFile:
            QTimer::singleShot(10, this, [respond] { respond(0, {}); });
            break;
        case Portal::SavesEachShot:
        case Portal::SavesEachShotLate: {
            const QString picture = QUrl(m_uri).toLocalFile();
            const QString shot = QFileInfo(picture).absolutePath() + QStringLiteral("/Pictures/Screenshot-%1.png").arg(calls);
            QTimer::singleShot(m_behaviour == Portal::SavesEachShot ? 10 : kAnswerMs * 2, this, [respond, picture, shot] {
                QDir().mkpath(QFileInfo(shot).absolutePath());
                QFile::copy(picture, shot);
                respond(0, {{QStringLiteral("uri"), QUrl::fromLocalFile(shot).toString()}});
            });
            break;
        }
        case Portal::NeverAnswers:
        case Portal::IsNotThere:
            break;
        }
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
    Portal m_behaviour;
    QString m_uri;
    std::function<bool()> m_pixelsAway;
};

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
    void TearDown() override
    {
        if (m_portal) {
            m_portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
            m_portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        }
        m_portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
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
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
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

    void StartPortal(Portal behaviour, const QString& uri)
    {
        if (behaviour == Portal::IsNotThere)
            return;
        m_portalBus = QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("fake-portal"));
        ASSERT_TRUE(m_portalBus.isConnected());
        m_portal = std::make_unique<FakePortal>(m_portalBus, behaviour, uri, [this] { return m_pixelsAway; });
        ASSERT_TRUE(m_portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
                                               QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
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
        return session;
    }

    std::unique_ptr<DesktopBackdrop> MakeBackdrop()
    {
        auto backdrop = std::make_unique<DesktopBackdrop>(Session());
        backdrop->SetShotHook([this](bool away) {
            EXPECT_NE(away, m_pixelsAway) << "the hook is called in turns: away, back";
            m_pixelsAway = away;
        });
        QObject::connect(backdrop.get(), &DesktopBackdrop::PictureChanged, [this] { ++m_changes; });
        return backdrop;
    }

    static bool Settled(const DesktopBackdrop& backdrop)
    {
        return QTest::qWaitFor([&] { return !backdrop.Busy(); }, 10000);
    }

    lmd::test::PrivateBus m_bus;
    QTemporaryDir m_dir;
    QDBusConnection m_portalBus{QString()};
    std::unique_ptr<FakePortal> m_portal;
    bool m_pixelsAway = false;
    int m_changes = 0;
};

struct PortalCase
{
    const char* name;
    Portal behaviour;
    BackdropSource source;     // where the picture comes from in the end
    platform::COLORREF at16;   // its colour at (16, 10)
};

TEST_F(DesktopBackdropTest, ThePortalsScreenshotElseTheNextSource)
{
    const COLORREF red = Rgb(255, 0, 0);
    const PortalCase cases[] = {
        {"answers", Portal::Answers, BackdropSource::Portal, red},
        {"cancels", Portal::Cancels, BackdropSource::Plain, kSwayColour},
        {"fails", Portal::Fails, BackdropSource::Plain, kSwayColour},
        {"never answers", Portal::NeverAnswers, BackdropSource::Plain, kSwayColour},
        {"answers late", Portal::AnswersLate, BackdropSource::Plain, kSwayColour},
        {"names no picture", Portal::NamesNoPicture, BackdropSource::Plain, kSwayColour},
        {"names a FIFO", Portal::NamesAFifo, BackdropSource::Plain, kSwayColour},
        {"names no file", Portal::NamesNoFile, BackdropSource::Plain, kSwayColour},
        {"is not there", Portal::IsNotThere, BackdropSource::Plain, kSwayColour},
    };
    const QString picture = WriteFile(QStringLiteral("shot.png"), Screenshot());
    const QString words = WriteFile(QStringLiteral("words.png"), "no picture");
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(lmd::test::PlaceHostileFile(fifo, lmd::test::HostileFile::Fifo, platform::FileKind::Picture));
    for (const PortalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.behaviour == Portal::NamesNoPicture ? words
                             : c.behaviour == Portal::NamesAFifo  ? fifo
                                                                  : picture;
        StartPortal(c.behaviour, QUrl::fromLocalFile(file).toString());
        m_changes = 0;
        auto backdrop = MakeBackdrop();
        EXPECT_EQ(backdrop->Picture(QRect(10, 10, 4, 4)).GetPixel(0, 0), platform::kPlainBackdrop)
            << "the plain backdrop before anything has come";

        backdrop->Refresh();
        EXPECT_TRUE(backdrop->Busy()) << "the refresh goes on in the event loop";
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        EXPECT_FALSE(m_pixelsAway) << "the clock's pixels are back";
        EXPECT_EQ(backdrop->Source(), c.source);
        EXPECT_EQ(backdrop->Picture(QRect(16, 10, 4, 4)).GetPixel(0, 0), c.at16);
        EXPECT_EQ(m_changes, 1);
        if (m_portal) {
            EXPECT_EQ(m_portal->calls, 1) << "a refresh under way is not started twice";
            EXPECT_TRUE(m_portal->pixelsAwayAtEveryCall) << "the clock's pixels were away when the portal was asked";
        }

        // Once more: a portal that does not serve is not asked again.
        backdrop->Refresh();
        ASSERT_TRUE(Settled(*backdrop));
        if (m_portal)
            EXPECT_EQ(m_portal->calls, c.source == BackdropSource::Portal ? 2 : 1);
        if (c.behaviour == Portal::AnswersLate) {
            // The late answer comes, and changes nothing.
            QTest::qWait(kAnswerMs * 2);
            EXPECT_EQ(backdrop->Source(), BackdropSource::Plain);
        }
        backdrop.reset();
        TearDown();
    }
}

// A file the portal made for the request goes once read, or once it comes too
// late to be used; one it did not make stays.
TEST_F(DesktopBackdropTest, TheShotThePortalSavedIsRemoved)
{
    const QString picture = WriteFile(QStringLiteral("shot.png"), Screenshot());
    const QDir pictures(m_dir.filePath(QStringLiteral("Pictures")));
    for (const Portal behaviour : {Portal::SavesEachShot, Portal::SavesEachShotLate, Portal::Answers}) {
        const bool late = behaviour == Portal::SavesEachShotLate;
        SCOPED_TRACE(late ? "late" : behaviour == Portal::Answers ? "a file of its own" : "at once");
        StartPortal(behaviour, QUrl::fromLocalFile(picture).toString());
        auto backdrop = MakeBackdrop();
        for (int refresh = 0; refresh < 2; ++refresh) {
            backdrop->Refresh();
            ASSERT_TRUE(Settled(*backdrop));
            EXPECT_EQ(backdrop->Source(), late ? BackdropSource::Plain : BackdropSource::Portal);
        }
        EXPECT_EQ(m_portal->calls, late ? 1 : 2);
        if (late)
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->responses == 1; }, 5000)) << "the late answer comes";
        EXPECT_TRUE(QTest::qWaitFor([&] { return pictures.entryList(QDir::Files).isEmpty(); }, 5000))
            << "no screenshot is left behind: " << pictures.entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_EQ(backdrop->Source(), late ? BackdropSource::Plain : BackdropSource::Portal)
            << "a late picture is not used";
        EXPECT_TRUE(QFileInfo::exists(picture)) << "the file that was there before stays";
        backdrop.reset();
        TearDown();
    }
}

TEST_F(DesktopBackdropTest, AnUnansweredRequestLeavesTheLastPicture)
{
    // The first request is answered, the second never is.
    const QString picture = WriteFile(QStringLiteral("shot.png"), Screenshot());
    StartPortal(Portal::Answers, QUrl::fromLocalFile(picture).toString());
    auto backdrop = MakeBackdrop();
    backdrop->Refresh();
    ASSERT_TRUE(Settled(*backdrop));
    ASSERT_EQ(backdrop->Source(), BackdropSource::Portal);
    TearDown();
    StartPortal(Portal::NeverAnswers, {});

    backdrop->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->calls == 1; }, 5000));
    EXPECT_TRUE(m_pixelsAway);
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(kAnswerMs / 4);
        EXPECT_EQ(backdrop->Picture(QRect(40, 0, 8, 8)).GetPixel(4, 4), Rgb(0, 0, 255)) << "the last picture stays";
        EXPECT_TRUE(backdrop->Busy());
    }
    ASSERT_TRUE(Settled(*backdrop));
    EXPECT_FALSE(m_pixelsAway);
    EXPECT_EQ(backdrop->Source(), BackdropSource::Plain) << "then the next source";
}

TEST_F(DesktopBackdropTest, DestroyedWhileThePortalIsAsked)
{
    StartPortal(Portal::NeverAnswers, {});
    auto backdrop = MakeBackdrop();
    backdrop->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal->calls == 1; }, 5000));
    EXPECT_TRUE(m_pixelsAway);
    backdrop.reset();
    EXPECT_FALSE(m_pixelsAway) << "the clock's pixels come back with the backdrop gone";
    QTest::qWait(kAnswerMs * 2); // its time-out, had it stayed, has passed: nothing is called
}

TEST_F(DesktopBackdropTest, APictureOfAnotherScaleCoversTheDesktop)
{
    // An output at scale 2: the portal's picture has twice the desktop's pixels.
    const QString picture = WriteFile(QStringLiteral("shot.png"), Screenshot({128, 96}));
    StartPortal(Portal::Answers, QUrl::fromLocalFile(picture).toString());
    auto backdrop = MakeBackdrop();
    backdrop->Refresh();
    ASSERT_TRUE(Settled(*backdrop));
    const platform::Surface whole = backdrop->Picture(QRect(0, 0, 64, 48));
    EXPECT_EQ(whole.GetPixel(28, 24), Rgb(255, 0, 0));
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
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Only our own settings programs: none of the machine's.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    for (const WallpaperCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString gsettings = bin + QStringLiteral("/gsettings");
        QFile::remove(gsettings);
        if (c.gsettings != nullptr) {
            WriteFile(QStringLiteral("bin/gsettings"), QByteArray("#!/bin/sh\n") + c.gsettings);
            QFile::setPermissions(gsettings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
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
    qputenv("PATH", path);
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

#include "desktop_backdrop_gui_test.moc"
