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
#include "platform/paths.h"
#include "platform/x11_window.h"
#include "settings/prop_page5.h"
#include "settings/prop_page6.h"
#include "settings/property_page.h"
#include "settings/settings_dialog.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <stop_token>
#include <thread>
#include <xcb/xcb.h>

namespace {

using namespace lmd::test;

// Watches, over an X connection and in a thread of its own, whether the
// keyboard focus enters a window (or a window inside it), or the window
// manager calls it the active window, at any moment from its making to its
// end: the X server tells of each change, however short.
class FocusWatch
{
public:
    explicit FocusWatch(xcb_window_t window) : window_(window)
    {
        xcb_connection_t* const connection = connection_.get();
        if (xcb_connection_has_error(connection))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char name[] = "_NET_ACTIVE_WINDOW";
        std::unique_ptr<xcb_intern_atom_reply_t, Free> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
        active_ = atom ? atom->atom : XCB_ATOM_NONE;
        const uint32_t focusChanges = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &focusChanges);
        const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &propertyChanges);
        // Where the focus is now, once the server watches for the changes
        // (the questions answered come after the selections).
        if (FocusInside() || ActiveWindow() == window_)
            ++entries_;
        watching_ = true;
        thread_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
    }

    bool Watching() const { return watching_; }
    // How often the focus entered the window, or the window manager made it
    // active, so far.
    int Entries() const { return entries_; }

private:
    struct Free
    {
        void operator()(void* reply) const { std::free(reply); }
    };
    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    void Watch(const std::stop_token& stop)
    {
        xcb_connection_t* const connection = connection_.get();
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        while (!stop.stop_requested() && !xcb_connection_has_error(connection)) {
            while (std::unique_ptr<xcb_generic_event_t, Free> event{xcb_poll_for_event(connection)})
                Take(*event);
            constexpr int kStopCheckMs = 20;
            poll(&ready, 1, kStopCheckMs);
        }
    }

    void Take(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7F) {
        case XCB_FOCUS_IN:
            // Into the window itself or one inside it, or through it.
            if (reinterpret_cast<const xcb_focus_in_event_t&>(event).event == window_)
                ++entries_;
            break;
        case XCB_PROPERTY_NOTIFY:
            if (const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                change.window == root_ && change.atom == active_ && ActiveWindow() == window_)
                ++entries_;
            break;
        default:
            break;
        }
    }

    // Whether the X server's focus is on the window or a window inside it.
    bool FocusInside() const
    {
        xcb_connection_t* const connection = connection_.get();
        const std::unique_ptr<xcb_get_input_focus_reply_t, Free> focus(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        for (xcb_window_t window = focus ? focus->focus : XCB_WINDOW_NONE;
             window != XCB_WINDOW_NONE && window != root_ && window != XCB_INPUT_FOCUS_POINTER_ROOT;) {
            if (window == window_)
                return true;
            const std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            window = tree ? tree->parent : XCB_WINDOW_NONE;
        }
        return false;
    }

    xcb_window_t ActiveWindow() const
    {
        xcb_connection_t* const connection = connection_.get();
        const std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root_, active_, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof(xcb_window_t)))
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    const xcb_window_t window_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_{xcb_connect(nullptr, nullptr)};
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    bool watching_ = false;
    std::atomic<int> entries_ = 0;
    std::jthread thread_; // last: stopped and joined before the connection closes
};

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
