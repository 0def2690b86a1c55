// The settings file the clock cannot read or write, told to the user: a file
// that cannot be read, or that has no place, gets one message box at start
// and is never written; a save that fails says so in a box while the clock
// shows (settings OK, session end) and once on the standard error when the
// clock is going (exit). Whatever fails, the file stays as it was.
#include "app/lmd_app.h"
#include "app/lumidial.h"
#include "platform/api/language.h"
#include "platform/api/paths.h"
#include "platform/api/run_time_files.h"
#include "platform/desktop/desktop.h"
#include "settings/settings_dialog.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/permissions.h"
#include "tests/support/scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

// Last: it brings Xlib, whose macros clash with Qt names.
#include "tests/app/clock_window_fixture.h"

namespace {

using lmd::test::FileSizeLimit;
using lmd::test::PermissionsBind;
using lmd::test::ScopedEnvironment;

// The warnings the program writes on the standard error, as they come.
std::vector<QString> g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void RecordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.push_back(message);
    g_previousHandler(type, context, message);
}

void Chmod(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Opens every folder under root again, so that the test can look in and clear it.
void OpenEverything(const QString& root)
{
    ::chmod(QFile::encodeName(root).constData(), 0700);
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        ::chmod(QFile::encodeName(folders.next()).constData(), 0700);
}

// The clock installed for a user whose home folder is a temporary one: no
// settings beside the executable, the settings in ~/.config/lumidial.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("bin")) && QDir().mkpath(Path("home")));
        // The program's data beside it, as installed: the defaults draw the dial with its shader.
        const QDir built(QCoreApplication::applicationDirPath());
        for (const QString data : {"shaders", "_misc", "assets"})
            ASSERT_TRUE(QFile::link(built.filePath(data), Path("bin/" + data)));
        platform::paths::SetExeDirOverride(Path("bin"));
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(&RecordWarning);
    }
    void TearDown() override
    {
        if (mainWindow_)
            End();
        qInstallMessageHandler(g_previousHandler);
        platform::paths::SetExeDirOverride(QString());
        OpenEverything(root_.path());
    }

    QString Path(const QString& name) const { return root_.filePath(name); }
    QString Folder() const { return Path("home/.config/lumidial"); }
    QString Ini() const { return Folder() + "/LMD.ini"; }

    void Start()
    {
        mainWindow_ = theApp.InitInstance();
        ASSERT_TRUE(mainWindow_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow_.get()));
    }
    void End()
    {
        theApp.ExitInstance();
        mainWindow_.reset();
    }

    // The settings command from the clock's menu, ended with OK.
    void SettingsOk()
    {
        CLumidial* clock = mainWindow_.get();
        EXPECT_TRUE(lmd::test::RunSettingsDialog(
            [clock] {
                QTest::mouseClick(clock, Qt::RightButton, {},
                                  QPoint(clock->width() / 2, clock->height() / 2));
                QMenu* menu = lmd::test::OpenMenu();
                ASSERT_NE(menu, nullptr);
                lmd::test::Click(*menu, ID_SETTINGS);
            },
            [](CSettingsDialog& dialog) {
                QTest::mouseClick(dialog.Controls().Item(CSettingsDialog::IDOK), Qt::LeftButton);
            }));
    }

    static int SaveWarnings()
    {
        return static_cast<int>(
            std::count_if(g_warnings.begin(), g_warnings.end(),
                          [](const QString& warning) { return warning.contains("could not be saved"); }));
    }

    QTemporaryDir root_;
    platform::ScopedRecordingDesktop desktop_;
    std::unique_ptr<CLumidial> mainWindow_;
};

// What keeps the clock from its settings file, arranged before the start or,
// for the last two, once the clock runs.
enum class Trouble
{
    FileClosed,     // the settings file without read permission
    FolderClosed,   // the settings folder without permissions
    FileInTheWay,   // ~/.config is a file: the settings folder cannot be made
    ReadOnlyConfig, // ~/.config read-only, the settings folder not there
    HomeGone,       // $HOME names nothing
    NoHome,         // $HOME unset
    ReadOnlyFolder, // the settings folder made read-only
    SizeLimit,      // a file-size limit
};

const char* Name(Trouble trouble)
{
    constexpr const char* kNames[] = {"a settings file without read permission",
                                      "a settings folder without permissions",
                                      "a file where the settings folder should be made",
                                      "a read-only folder where the settings folder should be made",
                                      "a home folder that does not exist",
                                      "no home folder",
                                      "a read-only settings folder",
                                      "a file-size limit"};
    return kNames[static_cast<int>(trouble)];
}

enum class Occasion
{
    ExitOnly,
    SettingsOk,
    SessionEnd,
};

TEST_F(SettingsFileTest, WhatCannotBeReadOrSavedIsToldAndTheFileStays)
{
    platform::SetCLibraryLocale(platform::CurrentLanguage()); // as the run does: the reasons in its language
    const QString ini = Ini();
    const QString gone = Path("gone");
    const QString denied = platform::SystemErrorText(EACCES);
    struct Case
    {
        Trouble trouble;
        Occasion occasion;
        QStringList startBoxHolds; // texts the box at start holds; empty: no box
        QStringList saveBoxHolds;  // texts the box at the occasion holds; empty: no box
        bool exitFails;            // the exit's save fails, told once on the standard error
    };
    const Case cases[] = {
        {Trouble::FileClosed, Occasion::SettingsOk, {ini, denied}, {ini, denied}, true},
        {Trouble::FolderClosed, Occasion::SessionEnd, {ini, denied}, {ini, denied}, true},
        {Trouble::FileInTheWay,
         Occasion::ExitOnly,
         {ini, Folder(), platform::SystemErrorText(ENOTDIR)},
         {},
         true},
        {Trouble::ReadOnlyConfig, Occasion::SettingsOk, {ini, Folder(), denied}, {ini, denied}, true},
        {Trouble::HomeGone, Occasion::ExitOnly, {gone + "/.config/lumidial/LMD.ini", gone}, {}, true},
        {Trouble::NoHome, Occasion::ExitOnly, {"/.config/lumidial/LMD.ini", "HOME"}, {}, true},
        {Trouble::ReadOnlyFolder, Occasion::ExitOnly, {}, {}, true},
        {Trouble::ReadOnlyFolder, Occasion::SessionEnd, {}, {ini, denied}, true},
        {Trouble::SizeLimit, Occasion::SettingsOk, {}, {ini, platform::SystemErrorText(EFBIG)}, false},
    };
    const QByteArray mine = lmd::test::QuietIni("Zoom=150\n") + "; mine\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.trouble));
        // A folder that nothing may make.
        const QString neverMade = c.trouble == Trouble::ReadOnlyConfig ? Folder()
                                  : c.trouble == Trouble::HomeGone     ? gone
                                  : c.trouble == Trouble::NoHome       ? QStringLiteral("/.config/lumidial")
                                                                       : QString();
        if (c.trouble == Trouble::NoHome && QFileInfo::exists(neverMade)) {
            std::printf("%s: skipped, %s is there already\n", Name(c.trouble), qPrintable(neverMade));
            continue;
        }
        ASSERT_TRUE(QDir(Path("home")).removeRecursively() && QDir().mkpath(Path("home")));
        switch (c.trouble) {
        case Trouble::FileInTheWay:
            ASSERT_TRUE(lmd::test::WriteFile(Path("home/.config"), "a file"));
            break;
        case Trouble::ReadOnlyConfig:
            ASSERT_TRUE(QDir().mkpath(Path("home/.config")));
            Chmod(Path("home/.config"), 0555);
            break;
        case Trouble::HomeGone:
        case Trouble::NoHome:
            break;
        default:
            ASSERT_TRUE(QDir().mkpath(Folder()) && lmd::test::WriteFile(ini, mine));
        }
        if (c.trouble == Trouble::FileClosed)
            Chmod(ini, 0);
        if (c.trouble == Trouble::FolderClosed)
            Chmod(Folder(), 0);
        const ScopedEnvironment environment(
            {{"XDG_CONFIG_HOME", std::nullopt},
             {"HOME", c.trouble == Trouble::NoHome     ? std::nullopt
                      : c.trouble == Trouble::HomeGone ? std::optional(QFile::encodeName(gone))
                                                       : std::optional(QFile::encodeName(Path("home")))}});
        const bool existed = QFileInfo::exists(ini);
        const QByteArray before = lmd::test::ReadFile(ini);
        const auto fileStays = [&] {
            EXPECT_EQ(QFileInfo::exists(ini), existed);
            EXPECT_EQ(lmd::test::ReadFile(ini), before);
        };
        desktop_->messageBoxes.clear();
        g_warnings.clear();
        {
            std::optional<PermissionsBind> bind(std::in_place); // for the run, as a user's clock meets them
            Start();
            const bool startProblem = !c.startBoxHolds.isEmpty();
            EXPECT_EQ(theApp.AppSettings.Zoom, existed && !startProblem ? 150 : 100) << "the defaults";
            ASSERT_EQ(desktop_->messageBoxes.size(), startProblem ? 1u : 0u);
            for (const QString& text : c.startBoxHolds)
                EXPECT_TRUE(desktop_->messageBoxes[0].text.contains(text))
                    << desktop_->messageBoxes[0].text.toStdString();

            if (c.trouble == Trouble::ReadOnlyFolder)
                Chmod(Folder(), 0555);
            std::optional<FileSizeLimit> limit;
            if (c.trouble == Trouble::SizeLimit)
                limit.emplace();
            const std::size_t boxes = desktop_->messageBoxes.size();
            const int warnings = SaveWarnings();
            if (c.occasion == Occasion::SettingsOk)
                SettingsOk();
            else if (c.occasion == Occasion::SessionEnd)
                mainWindow_->OnEndSession();
            limit.reset();
            ASSERT_EQ(desktop_->messageBoxes.size(), boxes + (c.saveBoxHolds.isEmpty() ? 0 : 1));
            for (const QString& text : c.saveBoxHolds)
                EXPECT_TRUE(desktop_->messageBoxes.back().text.contains(text))
                    << desktop_->messageBoxes.back().text.toStdString();
            EXPECT_EQ(SaveWarnings(), warnings + (c.saveBoxHolds.isEmpty() ? 0 : 1));
            bind.reset(); // the test's own look
            fileStays();
            bind.emplace();

            const std::size_t boxesBeforeExit = desktop_->messageBoxes.size();
            const int warningsBeforeExit = SaveWarnings();
            End();
            EXPECT_EQ(desktop_->messageBoxes.size(), boxesBeforeExit) << "no box once the clock is going";
            EXPECT_EQ(SaveWarnings(), warningsBeforeExit + (c.exitFails ? 1 : 0));
        }
        if (c.exitFails)
            fileStays();
        else
            EXPECT_TRUE(lmd::test::ReadFile(ini).contains("; mine\n"))
                << "saved at exit, the user's lines kept";
        if (!neverMade.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(neverMade));
            if (c.trouble == Trouble::NoHome) // made by a run that should not have: away with it
                QDir(neverMade).removeRecursively();
        }
        OpenEverything(Path("home"));
    }
}

} // namespace
