// The real lumidial program, run from a folder of its own: however it is ended
// (a signal, the exit command, the display going away) and whatever is open at
// the time, it ends at once with every setting saved, once.
#include "app/alarm_dlg.h"
#include "platform/api/dialog.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/framing_window_manager.h"
#include "tests/support/hostile_files.h"
#include "tests/support/screens.h"
#include "tests/support/sound_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// How long an ended program may take to be gone. Ending takes a fraction of a
// second (the figure each test prints); a program that hangs never ends, so a
// bound this far off tells the two apart on a busy machine too.
constexpr int kEndBoundMs = 10000;

// Runs a tool and returns its standard output ("" when it failed).
QString Tool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// A copy of the program in a temporary folder, so its INI files live there,
// with its data folders beside it (each file a link to the built one, so a
// test can put something else in a file's place).
class LumidialProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const QDir built(QCoreApplication::applicationDirPath());
        ASSERT_TRUE(QFile::exists(built.filePath("lumidial"))) << "build the lumidial target first";
        ASSERT_TRUE(QFile::copy(built.filePath("lumidial"), File("lumidial")));
        for (const QString data : {"shaders", "_misc", "assets"}) {
            ASSERT_TRUE(QDir(folder_.path()).mkdir(data));
            const QDir source(built.filePath(data));
            for (const QString& name : source.entryList(QDir::Files))
                ASSERT_TRUE(QFile::link(source.filePath(name), File(data + '/' + name)));
        }
        environment_ = QProcessEnvironment::systemEnvironment();
    }
    void TearDown() override { Kill(); }

    // Ends a program that a failed case left running.
    void Kill()
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    // The settings keys the saved file lacks, for messages.
    std::string MissingKeys(const char* name = "LMD.ini") const
    {
        return lmd::test::MissingSettingsKeys(File(name)).join(' ').toStdString();
    }
    QString File(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Starts an X server of the test's own, which the test can take away or freeze,
    // and has the program use it; returns its display name ("" when it did not start).
    QString UseOwnDisplay(QProcess& server)
    {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(10000) ||
            !QTest::qWaitFor([&] { return server.canReadLine() || server.state() != QProcess::Running; },
                             20000) ||
            !server.canReadLine())
            return {};
        const QString display = ':' + QString::fromLatin1(server.readLine()).trimmed();
        environment_.insert("DISPLAY", display);
        return display;
    }

    // A FIFO in place of a file of the folder.
    void MakeFifo(const QString& name)
    {
        QFile::remove(File(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(File(name)).constData(), 0600), 0) << name.toStdString();
    }

    QString Xdotool(const QStringList& arguments) const { return Tool("xdotool", arguments, environment_); }

    // The program's visible windows, or those whose name matches the pattern.
    QStringList Windows(const QString& name = {}) const
    {
        QStringList arguments = {"search", "--all", "--onlyvisible", "--pid",
                                 QString::number(program_.processId())};
        if (!name.isEmpty())
            arguments += {"--name", name};
        return Xdotool(arguments).split('\n', Qt::SkipEmptyParts);
    }

    // Clicks a button at a point of the screen, for real. (The server takes the
    // move before the click, so the click lands there without waiting for the
    // move to be reported; a move to where the pointer rests is never reported.)
    void Click(QPoint point, int button) const
    {
        Xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                 QString::number(button)});
    }

    // A window's rectangle on the screen.
    QRect Geometry(const QString& window) const
    {
        QRect rect;
        for (const QString& line : Xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
            const QStringList pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == "X")
                rect.moveLeft(value);
            else if (pair[0] == "Y")
                rect.moveTop(value);
            else if (pair[0] == "WIDTH")
                rect.setWidth(value);
            else if (pair[0] == "HEIGHT")
                rect.setHeight(value);
        }
        return rect;
    }

    // The clock window, once it is shown ("" when it did not appear): of the
    // program's windows of the clock's class, the largest (the tray icon's
    // window may carry the class as well).
    QString WaitForClock()
    {
        QString clock;
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                if (program_.state() != QProcess::Running)
                    return true;
                int largest = 0;
                for (const QString& window :
                     Xdotool({"search", "--all", "--onlyvisible", "--pid",
                              QString::number(program_.processId()), "--class", "LMDClass"})
                         .split('\n', Qt::SkipEmptyParts)) {
                    const QSize size = Geometry(window).size();
                    if (size.width() > 32 && size.width() * size.height() > largest) {
                        largest = size.width() * size.height();
                        clock = window;
                    }
                }
                return !clock.isEmpty();
            },
            60000);
        return clock;
    }

    // The tray icon's window ("" when there is none).
    QString TrayIcon() const
    {
        for (const QString& window : Windows()) {
            const QSize size = Geometry(window).size();
            if (size.width() > 0 && size.width() <= 32 && size.height() <= 32)
                return window;
        }
        return {};
    }

    // Starts the program with the INI text and waits for its clock window.
    QString Start(const QByteArray& ini)
    {
        Kill();
        EXPECT_TRUE(lmd::test::WriteFile(File("LMD.ini"), ini));
        return Launch();
    }

    // Starts the program with the folder as it stands and waits for its clock window.
    QString Launch()
    {
        Kill();
        program_.setProcessEnvironment(environment_);
        program_.setWorkingDirectory(folder_.path());
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.start(File("lumidial"), {});
        if (!program_.waitForStarted(10000)) {
            ADD_FAILURE() << "the program did not start: " << program_.errorString().toStdString();
            return {};
        }
        const QString clock = WaitForClock();
        EXPECT_FALSE(clock.isEmpty())
            << "the clock window did not appear: " << lmd::test::ProgramState(program_);
        return clock;
    }

    // Waits for the program to end and returns its exit code (-1 when it
    // crashed or did not end); prints how long the end took.
    int WaitForEnd(const char* what, int boundMs = kEndBoundMs)
    {
        QElapsedTimer ending;
        ending.start();
        const bool ended = program_.waitForFinished(boundMs);
        output_ = QString::fromLocal8Bit(program_.readAll());
        std::printf("[ program ] %s: ended after %lld ms\n", what, static_cast<long long>(ending.elapsed()));
        if (!ended || program_.exitStatus() != QProcess::NormalExit)
            return -1;
        return program_.exitCode();
    }

    int EndWithSignal(int signal, int boundMs = kEndBoundMs)
    {
        ::kill(static_cast<pid_t>(program_.processId()), signal);
        return WaitForEnd(strsignal(signal), boundMs);
    }

    QTemporaryDir folder_;
    QProcess program_;
    QProcessEnvironment environment_;
    QString output_; // what the program wrote, once it has ended
};

TEST_F(LumidialProgramTest, SignalEndsLikeTheExitCommand)
{
    struct Case
    {
        int signal;
        const char* name;
        QByteArray ini;
    };
    const Case cases[] = {
        {SIGTERM, "SIGTERM", lmd::test::QuietIni("Zoom=110\n")},
        {SIGINT, "SIGINT", lmd::test::QuietIni("Zoom=110\n")},
        {SIGHUP, "SIGHUP", lmd::test::QuietIni("Zoom=110\n")},
        {SIGQUIT, "SIGQUIT", lmd::test::QuietIni("Zoom=110\n")},
        // Ended while the splash is still up: it goes too, nothing is left behind.
        {SIGTERM, "SIGTERM during the splash",
         "[GENERAL]\nSplash=1\nZoom=110\n[MOJIBAN]\nUseShaderMojiban=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Start(c.ini).isEmpty());
        EXPECT_EQ(EndWithSignal(c.signal), 0);
        EXPECT_EQ(MissingKeys(), "");
        EXPECT_TRUE(lmd::test::ReadFile(File("LMD.ini")).contains("Zoom=110"));
    }
}

// The user's own scale factors make the program's windows larger, never the
// clock: its size stays its zoom in device pixels, and its menu opens at the
// pointer, at twice its 96-dpi width (167 pixels).
TEST_F(LumidialProgramTest, TheUsersScaleFactorsScaleItsWindowsButNeverTheClock)
{
    struct Case
    {
        const char* variable;
        const char* value;
    };
    for (const Case& c : {Case{"QT_SCALE_FACTOR", "2"}, Case{"QT_SCREEN_SCALE_FACTORS", "2"},
                          Case{"QT_SCREEN_SCALE_FACTORS", "screen=2;other=1"}}) {
        SCOPED_TRACE(testing::Message() << c.variable << "=" << c.value);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(c.variable, c.value);
        const QString clock = Start(lmd::test::QuietIni("StartX=600\nStartY=300\nZoom=100\n"));
        ASSERT_FALSE(clock.isEmpty());
        EXPECT_EQ(Geometry(clock), QRect(600, 300, 130, 130));

        const QPoint cursor(700, 360);
        const QStringList before = Windows();
        Click(cursor, 3);
        QString menu;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const QString& window : Windows())
                if (!before.contains(window))
                    menu = window;
            return !menu.isEmpty();
        }));
        EXPECT_EQ(Geometry(menu).topLeft(), cursor);
        EXPECT_GE(Geometry(menu).width(), 2 * 167 - 6);
        Xdotool({"key", "Escape"});
        EXPECT_EQ(EndWithSignal(SIGTERM), 0);
    }
}

TEST_F(LumidialProgramTest, TestIniIsUsedAndLmdIniLeftAlone)
{
    const QByteArray normal = "[GENERAL]\nSplash=1\nZoom=150\n";
    ASSERT_TRUE(lmd::test::WriteFile(File("LMD_test.ini"), lmd::test::QuietIni()));
    ASSERT_FALSE(Start(normal).isEmpty());
    EXPECT_EQ(EndWithSignal(SIGTERM), 0);
    EXPECT_EQ(lmd::test::ReadFile(File("LMD.ini")), normal);
    EXPECT_EQ(MissingKeys("LMD_test.ini"), "");
}

// Alarms 1 and 2 ring now and in the next minute, so one of them rings within
// a few seconds of the start whenever the test runs.
QByteArray RingingAlarmsSection()
{
    const QTime now = QTime::currentTime();
    const QTime next = now.addSecs(60);
    return "[ALARM]\n" + QStringLiteral("Enable1=1\nNotifyTiming1=0\nHourMin1=%1\nAlarmMsg1=first\n"
                                        "Enable2=1\nNotifyTiming2=0\nHourMin2=%2\nAlarmMsg2=second\n")
                             .arg(now.toString("HH:mm"), next.toString("HH:mm"))
                             .toUtf8();
}

QByteArray RingingAlarmsIni(const QByteArray& generalLines = {})
{
    return lmd::test::QuietIni(generalLines) + RingingAlarmsSection();
}

// The alarm popup's window name: "Lumidialアラーム No.1" or "No.2".
const QString kPopupName = QStringLiteral("No\\.[12]$");

// The program ends by itself from every state, whatever it was doing: an
// alarm's sound playing through PipeWire, by its PulseAudio server or its ALSA
// plugin, or hanging there as the sound server stalls, holds nothing up. The
// last resort that ends a program still there seconds after its end began
// (main.cpp) is not needed, and says so when it is.
TEST_F(LumidialProgramTest, EveryEndEndsTheProgramAtOnceFromAnyState)
{
    lmd::test::SoundServer sound;
    ASSERT_TRUE(sound.Ready()) << "PipeWire with its session manager and PulseAudio server did not start";
    const QProcessEnvironment withSound = sound.Environment(environment_);
    // What is open when the program is ended. An alarm popup comes with its
    // sound, which plays through the sound server.
    const auto popupOpen = [&](const QString&) {
        return QTest::qWaitFor([&] { return !Windows(kPopupName).isEmpty(); }, 90000) &&
               QTest::qWaitFor([&] { return sound.Playing(); }, 20000);
    };
    const auto alarmSnoozed = [&](const QString& clock) {
        if (!popupOpen(clock))
            return false;
        // A real click on the popup's snooze button ("再通知"): the popup goes and
        // its snooze timer runs (five minutes, the first choice). Near a minute's
        // turn both alarms may be up, one over the other: the click closes the
        // one on top, so the count of popups is what must drop.
        const QStringList popups = Windows(kPopupName);
        const QString popup = popups.value(0);
        // On the sway desktop sway first centres the popup, and the program
        // then moves it beside the clock, clear of it: its place is known once
        // it stands there (sway's borders between them at most).
        const auto besideTheClock = [&] {
            const QRect window = Geometry(popup);
            const QRect face = Geometry(clock);
            return !window.intersects(face) && window.intersects(face.adjusted(-20, -20, 20, 20));
        };
        if (lmd::test::OnTheSwayDesktop() && !QTest::qWaitFor(besideTheClock, 20000))
            return false;
        const QRect window = Geometry(popup);
        const int frame = platform::GetSystemMetrics(platform::SM_CXFIXEDFRAME);
        const QPoint client =
            window.topLeft() + QPoint(frame, frame + platform::GetSystemMetrics(platform::SM_CYCAPTION));
        QRect button;
        for (const platform::ControlTemplate& control : AlarmDialogTemplate().controls)
            if (control.id == IDC_ALARM_SNOOZE)
                button = platform::MapDialogRect(control.rect).translated(client);
        // The popup opens at the clock's top-left corner, over the clock kept on
        // top, and stays above it (beside it on sway): the middle of the button
        // takes the click.
        Click(button.center(), 1);
        return QTest::qWaitFor([&] { return Windows(kPopupName).size() < popups.size(); }, 20000);
    };
    // A menu opened by a real click: a new window of the program.
    const auto menuBy = [this](const std::function<void()>& click) {
        const qsizetype before = Windows().size();
        click();
        return QTest::qWaitFor([&] { return Windows().size() > before; }, 20000);
    };
    const auto clockMenu = [&](const QString& clock) {
        return menuBy([&] { Click(Geometry(clock).center(), 3); });
    };
    // The tray icon's menu (an alarm popup covers the clock's own).
    const auto trayMenu = [&](const QString&) {
        const QString icon = TrayIcon();
        return !icon.isEmpty() && menuBy([&] { Click(Geometry(icon).center(), 1); });
    };
    // The menu the exit command is chosen from while a window of the program
    // may cover the clock: the tray icon's; on the sway desktop, which has no
    // X tray, the clock's own (there it stands above every managed window).
    const auto uncoveredMenu = [&](const QString& clock) {
        return lmd::test::OnTheSwayDesktop() ? clockMenu(clock) : trayMenu(clock);
    };
    // The DEMO dialog by a middle click on the clock, the settings dialog by
    // the clock's menu and its item's key ("設定...(&S)").
    const auto demoOpen = [&](const QString& clock) {
        Click(Geometry(clock).center(), 2);
        return QTest::qWaitFor([&] { return !Windows("^DEMO").isEmpty(); }, 20000);
    };
    const auto settingsOpen = [&](const QString& clock) {
        if (!clockMenu(clock))
            return false;
        Xdotool({"key", "s"});
        return QTest::qWaitFor([&] { return !Windows("^LMD Settings$").isEmpty(); }, 20000);
    };
    const auto hintUp = [&](const QString& clock) {
        if (!clockMenu(clock))
            return false;
        // "ステルスMode", the sixth item reached from the top.
        Xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
        return QTest::qWaitFor([&] { return !Windows("^HINT$").isEmpty(); }, 20000);
    };
    // How the program is ended: a signal, or the exit command chosen from a
    // menu by its key ("終了(&X)").
    const auto exitCommandFrom = [this](const std::function<bool(const QString&)>& menu) {
        return [this, menu](const QString& clock) {
            if (!menu(clock))
                return -1;
            Xdotool({"key", "x"});
            return WaitForEnd("the exit command");
        };
    };
    const auto bySignal = [this](int number) {
        return [this, number](const QString&) { return EndWithSignal(number); };
    };
    const auto nothing = [](const QString&) { return true; };

    // How the sound library (libcanberra) reaches the sound server.
    enum class SoundWay
    {
        Own,   // its own choice: PipeWire's PulseAudio server, as a desktop has it
        Pulse, // the PulseAudio server
        Alsa,  // PipeWire's ALSA plugin
    };
    struct Case
    {
        const char* name;
        bool alarms; // alarms ring now
        std::function<bool(const QString& clock)> open;
        std::function<int(const QString& clock)> end;
        bool xTray = false; // needs an X tray
        SoundWay soundWay = SoundWay::Own;
        bool soundHangs = false; // the sound server stalls once the sound plays
    };
    const Case cases[] = {
        {"alarm popup open, sound through ALSA, exit command", true, popupOpen,
         exitCommandFrom(uncoveredMenu), false, SoundWay::Alsa},
        {"alarm popup open, sound through ALSA, SIGTERM", true, popupOpen, bySignal(SIGTERM), false,
         SoundWay::Alsa},
        {"alarm popup open, sound hangs in ALSA, exit command", true, popupOpen,
         exitCommandFrom(uncoveredMenu), false, SoundWay::Alsa, true},
        {"alarm popup open, sound hangs in ALSA, SIGTERM", true, popupOpen, bySignal(SIGTERM), false,
         SoundWay::Alsa, true},
        {"alarm popup open, sound hangs in PulseAudio, exit command", true, popupOpen,
         exitCommandFrom(uncoveredMenu), false, SoundWay::Pulse, true},
        {"alarm popup open, SIGTERM", true, popupOpen, bySignal(SIGTERM)},
        {"alarm popup open, SIGINT", true, popupOpen, bySignal(SIGINT)},
        {"alarm popup open, SIGHUP", true, popupOpen, bySignal(SIGHUP)},
        {"alarm popup open, SIGQUIT", true, popupOpen, bySignal(SIGQUIT)},
        {"alarm popup open, exit command", true, popupOpen, exitCommandFrom(uncoveredMenu)},
        {"alarm snoozed, SIGTERM", true, alarmSnoozed, bySignal(SIGTERM)},
        {"alarm snoozed, exit command", true, alarmSnoozed, exitCommandFrom(clockMenu)},
        {"exit command from the clock's menu", false, nothing, exitCommandFrom(clockMenu)},
        {"menu open, SIGTERM", false, clockMenu, bySignal(SIGTERM)},
        {"tray menu open, SIGINT", false, trayMenu, bySignal(SIGINT), true},
        {"stealth hint up, SIGTERM", false, hintUp, bySignal(SIGTERM)},
        {"DEMO dialog open, SIGTERM", false, demoOpen, bySignal(SIGTERM)},
        {"DEMO dialog open, exit command", false, demoOpen, exitCommandFrom(uncoveredMenu)},
        {"settings dialog open, SIGTERM", false, settingsOpen, bySignal(SIGTERM)},
    };
    lmd::test::SaveCounter saves(folder_.path(), "LMD.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xTray && lmd::test::OnTheSwayDesktop())
            continue;
        environment_ = withSound;
        if (c.soundWay != SoundWay::Own)
            environment_.insert("CANBERRA_DRIVER", c.soundWay == SoundWay::Alsa ? "alsa" : "pulse");
        const QByteArray ini = c.alarms ? RingingAlarmsIni("Zoom=110\n") : lmd::test::QuietIni("Zoom=110\n");
        const QString clock = Start(ini);
        ASSERT_FALSE(clock.isEmpty());
        saves.Take();
        ASSERT_TRUE(c.open(clock)) << "could not bring the program into the state";
        if (c.soundHangs)
            sound.Freeze();
        EXPECT_EQ(c.end(clock), 0) << output_.toStdString();
        sound.Thaw();
        EXPECT_FALSE(output_.contains("did not end in time")) << output_.toStdString();
        EXPECT_EQ(saves.Take(), 1);
        EXPECT_EQ(MissingKeys(), "");
        EXPECT_TRUE(lmd::test::ReadFile(File("LMD.ini")).contains("Zoom=110"));
        // Ended while the hint was up, stealth mode stays off.
        EXPECT_TRUE(lmd::test::ReadFile(File("LMD.ini")).contains("Stealth=0"));
    }
}

// Started at a saved place with the default settings (the dial shader on),
// start after start, the clock turns its points into screen points from where
// it really stands from the first click on: its menu opens at the cursor, an
// alarm popup at the clock's top-left corner, and the end saves the place the
// clock stood at. So under openbox, where it depends on how the program's
// steps and the window manager's meet whether the program handles an event
// while the clock's frame is half built, and under a window manager that
// frames windows as openbox does but takes its time about it and tells the
// window of its stacking meanwhile, so that the program always does.
TEST_F(LumidialProgramTest, WhatTheClockOpensGoesWhereItReallyStandsFromTheStart)
{
    const QRect face(600, 300, 260, 260); // zoom 200
    const QByteArray ini = "[GENERAL]\nStartX=600\nStartY=300\nZoom=200\n[MOJIBAN]\nUseShaderMojiban=1\n" +
                           RingingAlarmsSection();
    for (const bool slowFraming : {false, true}) {
        SCOPED_TRACE(slowFraming ? "slow framing" : "openbox");
        QProcess server;
        std::unique_ptr<lmd::test::FramingWindowManager> manager;
        if (slowFraming) {
            const QString display = UseOwnDisplay(server);
            ASSERT_FALSE(display.isEmpty());
            manager = std::make_unique<lmd::test::FramingWindowManager>(display, 500);
            ASSERT_TRUE(manager->IsRunning());
        }
        for (int start = 0; start < 5; ++start) {
            SCOPED_TRACE(testing::Message() << "start " << start);
            const QString clock = Start(ini);
            ASSERT_FALSE(clock.isEmpty());
            ASSERT_EQ(Geometry(clock), face);

            // The first click, on the face below where the alarm popup will
            // cover it; a new point each time (xdotool waits long for a move
            // to where the pointer is already). The menu is the new window
            // that is no alarm popup: the popups are listed after the windows,
            // so one that comes in between is known as a popup, and once more
            // after the choice, for a popup mapped just then may not be found
            // by its name at once. Qt closes an open menu when the program
            // shows another window: a menu that the alarm popup closed as it
            // came (on a loaded machine, before it was found or measured) is
            // opened once more, with the popup up.
            QPoint cursor = face.topLeft() + QPoint(100 + 15 * start, 220);
            QRect menuPlace;
            for (int click = 0; click < 2 && menuPlace.isEmpty(); ++click) {
                if (click == 1) {
                    ASSERT_FALSE(Windows(kPopupName).isEmpty())
                        << "the menu closed, or never opened, by itself";
                    cursor += QPoint(0, 5);
                }
                const QStringList before = Windows();
                Click(cursor, 3);
                QString menu;
                static_cast<void>(QTest::qWaitFor(
                    [&] {
                        const QStringList windows = Windows();
                        const QStringList popups = Windows(kPopupName);
                        for (const QString& window : windows)
                            if (!before.contains(window) && !popups.contains(window))
                                menu = window;
                        if (!menu.isEmpty() && Windows(kPopupName).contains(menu))
                            menu.clear();
                        return !menu.isEmpty();
                    },
                    20000));
                if (!menu.isEmpty())
                    menuPlace = Geometry(menu); // empty once the menu has closed
            }
            ASSERT_FALSE(menuPlace.isEmpty()) << "the menu did not open";
            EXPECT_EQ(menuPlace.topLeft(), cursor);
            Xdotool({"key", "Escape"});

            ASSERT_TRUE(QTest::qWaitFor([&] { return !Windows(kPopupName).isEmpty(); }, 90000));
            // Listed as soon as it maps, the popup stands where it will only
            // once the window manager has placed its frame (openbox maps the
            // frame at the screen's corner first).
            const QString popup = Windows(kPopupName).value(0);
            static_cast<void>(
                QTest::qWaitFor([&] { return Geometry(popup).topLeft() == face.topLeft(); }, 10000));
            EXPECT_EQ(Geometry(popup).topLeft(), face.topLeft());

            EXPECT_EQ(EndWithSignal(SIGTERM), 0) << output_.toStdString();
            EXPECT_EQ(MissingKeys(), "");
            const QByteArray saved = lmd::test::ReadFile(File("LMD.ini"));
            EXPECT_TRUE(saved.contains("StartX=600\n") && saved.contains("StartY=300\n"))
                << saved.toStdString();
        }
    }
}

TEST_F(LumidialProgramTest, FifoInPlaceOfAFileNeitherHangsNorStopsTheClock)
{
    // The clock's picture on the screen changes (the second hand moves). An
    // error box, whenever it comes, stands above the clock that owns it: it is
    // moved aside, and the watch starts again.
    const auto draws = [this](const QString& clock) {
        const QRect area = Geometry(clock);
        const auto covering = [&] {
            QStringList found;
            for (const QString& window : Windows())
                if (window != clock && Geometry(window).intersects(area))
                    found += window;
            return found;
        };
        QImage first;
        return QTest::qWaitFor(
            [&] {
                const QStringList before = covering();
                for (const QString& window : before)
                    Xdotool({"windowmove", window, "900", "700"});
                const QImage now = lmd::test::GrabScreen().copy(area);
                const bool covered = !before.isEmpty() || !covering().isEmpty();
                if (covered || first.isNull()) {
                    first = covered ? QImage() : now;
                    return false;
                }
                return now != first;
            },
            30000);
    };
    struct Case
    {
        const char* name;
        const char* fifo;
        QByteArray lines; // [GENERAL] lines, then other sections
    };
    const Case cases[] = {
        {"ExtFramePath", "frame.png", "[FRAME]\nFrameType=17\nExtFramePath=frame.png\n"},
        {"ExtTexture", "assets/texture.png", "[FRAME]\nFrameType=16\nExtTexture=texture.png\n"},
        {"ExtShader", "shaders/mine.frag", "[EFFECT]\nEffectPtn0=29\nExtShader=mine\n"},
        {"lens.obj", "assets/lens.obj", "[EFFECT]\nEffectPtn0=18\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFifo(c.fifo);
        const QString clock = Start(lmd::test::QuietIni() + c.lines);
        ASSERT_FALSE(clock.isEmpty());
        EXPECT_TRUE(draws(clock));
        lmd::test::SaveScreen(lmd::test::GrabScreen().copy(Geometry(clock).adjusted(-10, -10, 10, 10)),
                              QStringLiteral("program_fifo_%1").arg(c.name));
        EXPECT_EQ(EndWithSignal(SIGTERM), 0) << output_.toStdString();
        EXPECT_EQ(MissingKeys(), "");
        QFile::remove(File(c.fifo));
    }
}

TEST_F(LumidialProgramTest, ASettingsFileThatIsNoFileGivesTheDefaultsAndIsLeftAsItIs)
{
    const QString ini = File("LMD.ini");
    for (const lmd::test::HostileCase& c : lmd::test::kHostileFiles) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lmd::test::PlaceHostileFile(ini, c.kind, platform::FileKind::Settings,
                                                lmd::test::QuietIni("Zoom=110\n")));
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &before), 0);
        const QString clock = Launch();
        ASSERT_FALSE(clock.isEmpty());
        EXPECT_EQ(Geometry(clock).width(), 130) << "the default zoom";
        EXPECT_EQ(EndWithSignal(SIGTERM), 0) << output_.toStdString();
        EXPECT_TRUE(output_.contains("LMD.ini is not read")) << output_.toStdString();
        EXPECT_EQ(output_.count(QStringLiteral("could not be saved")), 1) << output_.toStdString();
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    lmd::test::ClearPath(ini);
}

TEST_F(LumidialProgramTest, FileSizeLimitGivesTheWarningAndKeepsTheOldFile)
{
    // A limit far below the saved file: the save fails (EFBIG), it does not
    // end the process (SIGXFSZ).
    program_.setChildProcessModifier([] {
        struct rlimit limit
        {
            512, 512
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QByteArray old = lmd::test::QuietIni("Zoom=110\n");
    ASSERT_FALSE(Start(old).isEmpty());
    EXPECT_EQ(EndWithSignal(SIGTERM), 0);
    EXPECT_EQ(output_.count(QStringLiteral("could not be saved")), 1) << output_.toStdString();
    EXPECT_EQ(lmd::test::ReadFile(File("LMD.ini")), old);
    EXPECT_EQ(QDir(folder_.path()).entryList({".LMD.ini.*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(LumidialProgramTest, LosingTheDisplaySavesTheSettingsAndEndsCleanly)
{
    QProcess server;
    ASSERT_FALSE(UseOwnDisplay(server).isEmpty());

    struct Case
    {
        const char* name;
        QByteArray ini;
    };
    // With the dial shader, the effects and the frame shader, GL contexts are
    // alive when the display goes.
    const Case c{"GL contexts alive", "[GENERAL]\nSplash=0\nZoom=110\n[FRAME]\nFrameType=16\n[MOJIBAN]"
                                      "\nUseShaderMojiban=1\n[EFFECT]\nEffectPtn0=4\n"};
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(Start(c.ini).isEmpty());
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));

    const int code = WaitForEnd("losing the display");
    EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << output_.toStdString();
    EXPECT_TRUE(output_.contains("the connection to the display was lost")) << output_.toStdString();
    EXPECT_FALSE(output_.contains("Sanitizer")) << output_.toStdString();
    EXPECT_EQ(MissingKeys(), "");
    EXPECT_TRUE(lmd::test::ReadFile(File("LMD.ini")).contains("Zoom=110"));
}

// The program's GUI (main) thread as /proc shows it: where it is, and how
// often it has gone to sleep so far.
struct GuiThread
{
    enum Where
    {
        Running,
        InEventLoop, // waiting in a poll of several descriptors (its wake-up and the signal pipe at least)
        InOtherCall, // waiting in any other system call
    };
    Where where = Running;
    long long sleeps = -1;
};

std::optional<GuiThread> ReadGuiThread(qint64 pid)
{
    const QString task = QStringLiteral("/proc/%1/task/%1/").arg(pid);
    const QStringList call = QString::fromLatin1(lmd::test::ReadFile(task + "syscall")).trimmed().split(' ');
    bool inCall = false;
    const qlonglong number = call.value(0).toLongLong(&inCall);
    const qulonglong descriptors = call.value(2).toULongLong(nullptr, 16);
    GuiThread thread;
    if (inCall && number >= 0)
        thread.where = (number == SYS_poll || number == SYS_ppoll) && descriptors > 1
                           ? GuiThread::InEventLoop
                           : GuiThread::InOtherCall;
    for (const QByteArray& line : lmd::test::ReadFile(task + "status").split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            thread.sleeps = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    if (call.value(0).isEmpty() || thread.sleeps < 0)
        return std::nullopt;
    return thread;
}

// A signal or the exit command ends the program with its settings saved even
// when its display is frozen: here every X request that waits for a reply
// hangs, as the test holds its own X server grabbed. Zoom is 110 in the end, from the file or from a
// real wheel turn (100 to 110) before the freeze, after which the GUI thread
// has been back in its event loop, where it hands the settings over for a
// save from another thread.
// - Frozen just before the signal, with nothing on a timer that asks the
//   display anything (the overlap watch is off when the clock is not kept on
//   top), the GUI thread takes the signal and makes the run's final save; its
//   way out then hangs on the display. It ends anyway, as a run that Quit()
//   ended does, at the time the program gives a GUI thread to respond, well
//   before it gives up on a save under way. So too when the display stops
//   (its server stopped) once the exit command has made its final save.
// - Frozen until the GUI thread is stuck (on the display, in the capture that
//   follows a zoom or in the overlap watch: outside its event loop, it has not
//   woken for half a second, where a turning loop wakes every 50 ms for the
//   clock's frame), the signal never reaches it: another thread saves what it
//   handed over, says so, and ends the program as a failure.
TEST_F(LumidialProgramTest, AnEndEndsTheProgramWhoseDisplayIsFrozen)
{
    // The program ends within 3 s of its end's beginning and gives up on a save
    // under way 10 s after it: a bound between the two tells which way it ended.
    constexpr int kFrozenEndBoundMs = 6500;
    struct Case
    {
        const char* name;
        QByteArray generalLines;
        bool wheel;      // a wheel turn zooms the clock first
        bool untilStuck; // else the end follows the freeze at once
        bool exitCommand; // the end: the exit command, the freeze following its save; else SIGTERM
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"frozen just before the signal", "TopMost=0\nZoom=110\n", false, false, false, 0,
         "after SIGTERM; it had made its final save of the settings"},
        {"frozen once the exit command has saved", "TopMost=0\nZoom=110\n", false, false, true, 0,
         "after the exit command; it had made its final save of the settings"},
        {"frozen until the GUI thread is stuck", "", true, true, false, EXIT_FAILURE,
         "after SIGTERM; the settings it held were saved"},
    };
    QProcess server;
    ASSERT_FALSE(UseOwnDisplay(server).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clock = Start(lmd::test::QuietIni(c.generalLines));
        ASSERT_FALSE(clock.isEmpty());
        lmd::test::SaveCounter saves(folder_.path(), "LMD.ini");
        const qint64 pid = program_.processId();
        ASSERT_TRUE(ReadGuiThread(pid).has_value()) << "/proc does not show the program's GUI thread";

        if (c.wheel) {
            ASSERT_EQ(Geometry(clock).width(), 130);
            Xdotool({"mousemove", "--window", clock, "60", "60", "click", "4"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return Geometry(clock).width() == 143; }, 20000));
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ReadGuiThread(pid).value_or(GuiThread{}).where == GuiThread::InEventLoop; }, 20000));

        std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> grabber(nullptr, &xcb_disconnect);
        if (c.exitCommand) {
            // The clock's menu by a real click, then its item's key ("終了(&X)");
            // the display stops as soon as the run's final save is made, with
            // the program's way out ahead.
            const qsizetype before = Windows().size();
            Click(Geometry(clock).center(), 3);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Windows().size() > before; }, 20000));
            Xdotool({"key", "x"});
            ASSERT_TRUE(saves.WaitForSave(20000)) << "the exit command made no save";
            ::kill(static_cast<pid_t>(server.processId()), SIGSTOP);
        } else {
            grabber.reset(xcb_connect(qPrintable(environment_.value("DISPLAY")), nullptr));
            ASSERT_EQ(xcb_connection_has_error(grabber.get()), 0);
            xcb_grab_server(grabber.get());
            // The grab holds once a request after it has its reply.
            free(xcb_get_input_focus_reply(grabber.get(), xcb_get_input_focus(grabber.get()), nullptr));
        }
        if (c.untilStuck) {
            QElapsedTimer asleep;
            long long sleeps = -1;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::optional<GuiThread> thread = ReadGuiThread(pid);
                    if (!thread || thread->where != GuiThread::InOtherCall || thread->sleeps != sleeps) {
                        sleeps = thread ? thread->sleeps : -1;
                        asleep.start();
                        return false;
                    }
                    return asleep.elapsed() >= 500;
                },
                30000))
                << "the GUI thread went on turning on a frozen display";
        }
        const int code = c.exitCommand ? WaitForEnd("the exit command", kFrozenEndBoundMs)
                                       : EndWithSignal(SIGTERM, kFrozenEndBoundMs);
        grabber.reset(); // the grab ends with the connection
        ::kill(static_cast<pid_t>(server.processId()), SIGCONT);

        EXPECT_EQ(code, c.status) << "-1: still running, or crashed\n" << output_.toStdString();
        EXPECT_TRUE(output_.contains(c.says)) << output_.toStdString();
        EXPECT_EQ(saves.Take(), 1);
        EXPECT_EQ(MissingKeys(), "");
        EXPECT_TRUE(lmd::test::ReadFile(File("LMD.ini")).contains("Zoom=110"));
    }
}

} // namespace
