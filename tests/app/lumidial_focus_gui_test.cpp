// Where the keyboard focus goes as the program's dialogs end, as a user meets
// it: the user leaves another program (a terminal) for the settings dialog
// from the clock's menu, opens the time query from its version page and ends
// it with Escape. The settings dialog, which waits, takes the focus straight
// away: the focus never passes over the terminal on its way, not for a moment.
// The X server reports every change of the focus to a watcher of its own, so
// even the shortest pass shows. Tried again and again: the window manager's
// choice as the query ends may depend on the timing.
#include "app/lmd_app.h"
#include "app/lumidial.h"
#include "platform/api/paths.h"
#include "platform/x11/x11_window.h"
#include "settings/prop_page5.h"
#include "settings/prop_page6.h"
#include "settings/property_page.h"
#include "settings/settings_dialog.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/focus_watch.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace lmd::test;

// A terminal of another program on the display, which the user works in.
class Terminal
{
public:
    Terminal()
    {
        process_.start("xterm", {"-name", kName, "-geometry", "40x8+850+700", "-e", "sleep", "3600"});
        if (!process_.waitForStarted())
            return;
        QProcess search;
        search.start("xdotool", {"search", "--sync", "--classname", kName});
        if (search.waitForFinished(20000))
            id_ = QString::fromLatin1(search.readAllStandardOutput()).split('\n').front().toULong();
    }
    ~Terminal()
    {
        process_.terminate();
        process_.waitForFinished();
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Its X window; 0 when it did not start.
    unsigned long Id() const { return id_; }

private:
    static constexpr const char* kName = "lmd-focus-terminal";
    QProcess process_;
    unsigned long id_ = 0;
};

// The middle of the widget, on the screen.
QPoint Middle(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

// The program started as a new user starts it (the clock kept on top of
// other windows), with a terminal beside it.
class DialogFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::paths::SetExeDirOverride(folder.path());
        ASSERT_TRUE(WriteFile(QDir(folder.path()).filePath("LMD.ini"),
                              QuietIni("StartX=100\nStartY=100\nTopMost=1\nZoom=200\n")));
        mainWindow = theApp.InitInstance();
        ASSERT_TRUE(mainWindow);
        clock = mainWindow.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clock));
        ASSERT_NE(terminal.Id(), 0U) << "xterm did not start";
    }

    void TearDown() override
    {
        if (theApp.m_pMainWnd)
            theApp.ExitInstance();
        mainWindow.reset();
        platform::paths::SetExeDirOverride(QString());
    }

    // The user clicks into the terminal, which takes the focus.
    void WorkInTheTerminal() const
    {
        const DesktopState before = SettledDesktop(); // the window manager has taken it
        ASSERT_TRUE(before.Depth(terminal.Id()));
        ASSERT_TRUE(Xdotool(
            {"mousemove", "--sync", "--window", QString::number(terminal.Id()), "20", "20", "click", "1"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == terminal.Id(); }, 5000));
    }

    // The clock's menu by a real click of the right button, then its "設定..."
    // by its key.
    void OpenTheSettingsFromTheClocksMenu() const
    {
        ASSERT_TRUE(Click(clock->geometry().center(), 3));
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMenu>() != nullptr; }, 5000));
        ASSERT_TRUE(Xdotool({"key", "s"}));
    }

    // The version page by a real click on its item, then the time query by a
    // real click on its button.
    static void OpenTheTimeQuery(CSettingsDialog& settings)
    {
        QTreeWidget* const tree = settings.Tree();
        const int versionPage = tree->topLevelItemCount() - 1;
        const QRect item = tree->visualItemRect(tree->topLevelItem(versionPage));
        ASSERT_TRUE(Click(tree->viewport()->mapToGlobal(item.center())));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const CPropertyPage* const page = settings.PageInfo(versionPage).pWnd.get();
                return page && page->isVisible() && page->GetDlgItem(CPropPage5::IDC_SNTP)->isVisible();
            },
            5000));
        ASSERT_TRUE(Click(Middle(*settings.PageInfo(versionPage).pWnd->GetDlgItem(CPropPage5::IDC_SNTP))));
    }

    QTemporaryDir folder;
    std::unique_ptr<CLumidial> mainWindow; // owned here, as main owns it
    CLumidial* clock = nullptr;
    const Terminal terminal;
};

TEST_F(DialogFocusTest, EndingTheTimeQueryHandsTheFocusToTheSettingsNeverToTheProgramLeft)
{
    constexpr int kTries = 12;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        SCOPED_TRACE(testing::Message() << "try " << attempt);
        WorkInTheTerminal();
        const bool settingsRan = WithShownDialog<CSettingsDialog>(
            [this] { OpenTheSettingsFromTheClocksMenu(); },
            [&](CSettingsDialog& settings) {
                const unsigned long settingsId = platform::CurrentXWindow(settings);
                const bool queryRan = WithShownDialog<CPropPage6>(
                    [&] { OpenTheTimeQuery(settings); },
                    [&](CPropPage6& query) {
                        const unsigned long queryId = platform::CurrentXWindow(query);
                        ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == queryId; }, 5000))
                            << "the time query did not take the focus";
                        const FocusWatch watch(terminal.Id());
                        ASSERT_TRUE(watch.Watching());
                        ASSERT_TRUE(Xdotool({"key", "Escape"}));
                        ASSERT_TRUE(QTest::qWaitFor([&] { return !query.isVisible(); }, 5000))
                            << "the key did not reach the time query";
                        const DesktopState desktop = SettledDesktop();
                        EXPECT_EQ(watch.Entries(), 0) << "the focus passed over the terminal";
                        EXPECT_EQ(desktop.active, settingsId);
                        EXPECT_EQ(desktop.focus, settingsId);
                        EXPECT_EQ(QApplication::activeWindow(), &settings);
                    });
                EXPECT_TRUE(queryRan);
            });
        ASSERT_TRUE(settingsRan);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
