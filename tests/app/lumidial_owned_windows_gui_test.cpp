// The windows the clock opens, with the clock kept on top of every window (as
// a first start sets it) and standing over them, under the test display's
// window manager: each stays above the clock, shows its controls where the
// clock overlaps them and takes the clicks there, also after the clock was
// clicked, changed its stays-on-top state (and with it theirs), looked at the
// desktop behind it or grew; each is kept on top of other windows exactly
// while the clock is. A click on the clock while a dialog keeps it disabled
// hands the keyboard to that dialog. And none of them freezes the rest: the
// time query and a ticker's error box wait only for their owner, so the
// clock's menu, the tray menu's exit and the other tickers keep working.
//
// Every check of the stacking or the focus reads the desktop once it has
// settled.
#include "app/alarm_dlg.h"
#include "app/hint_dlg.h"
#include "app/lmd_app.h"
#include "app/lumidial.h"
#include "controls/shade_button_vq.h"
#include "demos/gax_dlg.h"
#include "platform/api/messages.h"
#include "platform/api/paths.h"
#include "platform/x11/x11_window.h"
#include "rss/rss_dlg.h"
#include "rss/scroll_link.h"
#include "settings/prop_page3.h"
#include "settings/prop_page5.h"
#include "settings/prop_page6.h"
#include "settings/property_page.h"
#include "settings/settings_dialog.h"
#include "tests/app/lmd_app_fixture.h"
#include "tests/support/foreign_window.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace lmd::test;

// A point of a widget that a click changes nothing at: the middle of a label
// or a read-only field.
QPoint Middle(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

QLineEdit* ReadOnlyField(const QWidget& window)
{
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        if (field->isReadOnly() && field->isVisible())
            return field;
    }
    return nullptr;
}

// The share of the control's pixels that the screen shows as the control
// draws them, once the screen there has settled (several reads in a row
// agree; the clock's hands would keep changing it).
double ShownShare(QWidget& control)
{
    const QRect area(control.mapToGlobal(QPoint(0, 0)), control.size());
    constexpr int kAgreeingReads = 3;
    QImage screen;
    for (int read = 0, agreeing = 0; read < 100 && agreeing < kAgreeingReads; ++read) {
        QTest::qWait(50);
        const QImage now = GrabScreen();
        agreeing = now.copy(area) == screen.copy(area) ? agreeing + 1 : 1;
        screen = now;
    }
    return ShownShareIn(screen, control);
}

// Runs steps inside the dialog of type T that `open` runs modally (open
// returns once the dialog has ended); a dialog the steps leave open is
// cancelled.
template <typename T>
void InModalDialog(const std::function<void()>& open, const std::function<void(T&)>& steps)
{
    bool ran = false;
    QTimer watch; // fires inside the dialog's own event loop
    watch.callOnTimeout([&] {
        T* const dialog = ShownWindow<T>();
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        watch.stop();
        steps(*dialog);
        ran = true;
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start(20);
    open();
    EXPECT_TRUE(ran);
}

// The program started from an INI file that keeps the clock on top, with a
// feed list for its tickers. The clock's picture is all magenta (a full
// colour filter), a colour no control of its windows shows.
class OwnedWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::paths::SetExeDirOverride(folder.path());
        ASSERT_TRUE(
            WriteFile(File("LMD.ini"), QuietIni("StartX=100\nStartY=100\nTopMost=1\nZoom=200\n") +
                                           "[EFFECT]\nEffectPtn0=1\nFilterColor=#ff00ff\nFilterAlpha=255\n"
                                           // Alarm 1 rings only when a test snoozes it: its date,
                                           // 30 February, never comes (its time alone, midnight, would).
                                           "[ALARM]\nEnable1=1\nNotifyTiming1=11\nMonthDay1=02/30\n"
                                           "AlarmMsg1=owned\n"));
        mainWindow = theApp.InitInstance();
        ASSERT_TRUE(mainWindow);
        clock = mainWindow.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clock));
        ASSERT_TRUE(clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void TearDown() override
    {
        if (theApp.m_pMainWnd)
            theApp.ExitInstance();
        mainWindow.reset();
        platform::paths::SetExeDirOverride(QString());
    }

    QString File(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // A feed that cannot be read: its ticker shows an error box.
    void ListABrokenFeed() const
    {
        ASSERT_TRUE(WriteFile(File("lmd_rss.ini"),
                              "Broken," + QUrl::fromLocalFile(File("none.xml")).toEncoded() + "\n"));
    }
    // A feed of one long headline, which scrolls for a while.
    void ListAGoodFeed() const
    {
        ASSERT_TRUE(
            WriteFile(File("good.xml"),
                      "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Good</title><item>"
                      "<title>A headline long enough to scroll for a good while across the ticker</title>"
                      "<link>https://example.org/a</link></item></channel></rss>"));
        ASSERT_TRUE(WriteFile(File("lmd_rss.ini"),
                              "Good," + QUrl::fromLocalFile(File("good.xml")).toEncoded() + "\n"));
    }

    // Puts the clock's middle over the point.
    void ClockOver(QPoint point) const
    {
        clock->move(point - QPoint(clock->width() / 2, clock->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clock->geometry().contains(point); }, 5000));
    }

    // The window stands above the clock, which covers the point of it, and a
    // real click there reaches the window.
    void ExpectAboveTheClock(QWidget& window, const std::function<QPoint()>& target, const char* after) const
    {
        SCOPED_TRACE(after);
        const QPoint point = target();
        ClockOver(point);
        EXPECT_TRUE(SettledDesktop().StandsAbove(window, *clock)) << "the clock stands above the window";
        EXPECT_TRUE(ClickReaches(point, window)) << "the click did not reach the window";
    }

    // The same after each of the clock's changes that make or raise its window.
    void ExpectAboveTheClockThroughout(QWidget& window, const std::function<QPoint()>& target) const
    {
        ExpectAboveTheClock(window, target, "as it opened");
        // A TopMost change, and the change back.
        for (const bool onTop : {false, true}) {
            platform::SendAppMessage(platform::WM_SET_TOPMOST, onTop ? 1 : 0);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(clock));
        }
        ExpectAboveTheClock(window, target, "after TopMost was changed and changed back");
        // The overlap check's look at the desktop.
        platform::SendAppMessage(platform::WM_RECAPTURE_BACKGROUND);
        ExpectAboveTheClock(window, target, "after the clock looked at the desktop");
        platform::SendAppMessage(platform::WM_SET_ZOOM, 600);
        ExpectAboveTheClock(window, target, "after the clock grew");
        platform::SendAppMessage(platform::WM_SET_ZOOM, 200);
    }

    // A real click on the tray icon, once the notification area shows it.
    void ClickTheTrayIcon() const
    {
        const QSystemTrayIcon* const tray = clock->TrayIcon();
        ASSERT_TRUE(tray);
        ASSERT_TRUE(QTest::qWaitFor([tray] { return !tray->geometry().isEmpty(); }, 10000))
            << "no notification area on the display";
        Click(tray->geometry().center());
    }

    // Runs the settings dialog from the clock's command; steps run inside it,
    // then it is cancelled.
    void RunSettings(const std::function<void(CSettingsDialog&)>& steps) const
    {
        InModalDialog<CSettingsDialog>([this] { clock->OnCommand(ID_SETTINGS); }, steps);
    }

    // Opens the time query from the version page; steps run inside it, then
    // it is closed.
    static void RunTimeQuery(CSettingsDialog& settings, const std::function<void(CPropPage6&)>& steps)
    {
        QTreeWidget* tree = settings.Tree();
        const int versionPage = tree->topLevelItemCount() - 1;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(versionPage)).center());
        ASSERT_TRUE(settings.PageInfo(versionPage).pWnd);
        QWidget* const button = settings.PageInfo(versionPage).pWnd->GetDlgItem(CPropPage5::IDC_SNTP);
        ASSERT_TRUE(button);
        InModalDialog<CPropPage6>([button] { QTest::mouseClick(button, Qt::LeftButton); }, steps);
    }

    // A point of the clock that no shown window of the program covers, or
    // nullopt: one of four well inside its round shape.
    std::optional<QPoint> FreePointOfTheClock() const
    {
        const QPoint centre = clock->geometry().center();
        const int reach = clock->width() * 2 / 5;
        for (const QPoint step : {QPoint(0, reach), QPoint(-reach, 0), QPoint(reach, 0), QPoint(0, -reach)}) {
            const QPoint point = centre + step;
            bool covered = false;
            for (const QWidget* window : QApplication::topLevelWidgets())
                covered |= window != clock && window->isVisible() && window->frameGeometry().contains(point);
            if (!covered)
                return point;
        }
        return std::nullopt;
    }

    // Runs the stealth hint from the clock's command; steps run inside it,
    // then it is cancelled and stealth mode, which that switched on, off again.
    void RunHint(const std::function<void(CHintDlg&)>& steps) const
    {
        InModalDialog<CHintDlg>([this] { clock->OnCommand(ID_STEALTH); }, steps);
        if (theApp.AppSettings.Stealth)
            clock->OnCommand(ID_STEALTH);
    }

    // Rings alarm 1 at once; steps run while its popup is up, then the clock
    // closes it.
    static void WithAlarmPopup(const std::function<void(CAlarmDlg&)>& steps)
    {
        platform::SendAppMessage(platform::WM_ALARM_SNOOZE, 0, 50); // rings again in 50 ms
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<CAlarmDlg>() != nullptr; }, 10000));
        CAlarmDlg& popup = *ShownWindow<CAlarmDlg>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        steps(popup);
        platform::SendAppMessage(platform::WM_ALARM_CLOSED, 0);
    }

    // Steps run while an owned window is up, given it and the control of it
    // that the tests put the clock over.
    using WindowSteps = std::function<void(QWidget& window, QWidget& control)>;
    struct OwnedWindowCase
    {
        const char* name;
        // Opens the window, runs the steps while it is up, and closes it.
        std::function<void(const WindowSteps&)> with;
    };

    // The windows the clock opens that stand over it, each with a control
    // near its edge, so that the clock over the control also shows beside
    // the window.
    std::vector<OwnedWindowCase> OwnedWindowCases() const
    {
        return {
            {"the settings dialog",
             [this](const WindowSteps& steps) {
                 RunSettings([&](CSettingsDialog& settings) {
                     steps(settings, *settings.Controls().Item(CSettingsDialog::IDCANCEL));
                 });
             }},
            {"the stealth hint",
             [this](const WindowSteps& steps) {
                 RunHint(
                     [&](CHintDlg& hint) { steps(hint, *hint.Controls().Item(CHintDlg::IDC_CHECK_HIDE)); });
             }},
            {"an alarm popup",
             [](const WindowSteps& steps) {
                 WithAlarmPopup([&](CAlarmDlg& popup) { steps(popup, *popup.SnoozeList()); });
             }},
        };
    }

    QTemporaryDir folder;
    std::unique_ptr<CLumidial> mainWindow; // owned here, as main owns it
    CLumidial* clock = nullptr;
};

TEST_F(OwnedWindowsTest, TheSettingsDialogAndTheTimeQueryStayAboveTheClock)
{
    RunSettings([&](CSettingsDialog& settings) {
        QWidget* caption = settings.Controls().Item(CSettingsDialog::IDC_CAPTION_BAR);
        ExpectAboveTheClockThroughout(settings, [&] { return Middle(*caption); });
        RunTimeQuery(settings, [&](CPropPage6& query) {
            EXPECT_FALSE(settings.isEnabled()); // modal to the settings dialog
            ExpectAboveTheClockThroughout(query, [&] { return Middle(*ReadOnlyField(query)); });
            SaveScreen(GrabScreen(), "owned_windows_time_query");
        });
        EXPECT_TRUE(settings.isEnabled());
    });
}

TEST_F(OwnedWindowsTest, AnAlarmPopupStaysAboveTheClock)
{
    platform::SendAppMessage(platform::WM_ALARM_SNOOZE, 0, 50); // rings again in 50 ms
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<CAlarmDlg>() != nullptr; }, 10000));
    CAlarmDlg& popup = *ShownWindow<CAlarmDlg>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    ExpectAboveTheClockThroughout(popup, [&] { return Middle(*ReadOnlyField(popup)); });
    SaveScreen(GrabScreen(), "owned_windows_alarm_popup");
}

// The overlap check looks at the desktop again and again (whenever the windows
// around the clock change, as when a popup opens): at no moment of it, nor
// right after, does the clock stand above a window it owns, so a click made
// then reaches the popup.
TEST_F(OwnedWindowsTest, LookingAtTheDesktopNeverPutsTheClockAboveItsPopup)
{
    platform::SendAppMessage(platform::WM_ALARM_SNOOZE, 0, 50); // rings again in 50 ms
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<CAlarmDlg>() != nullptr; }, 10000));
    CAlarmDlg& popup = *ShownWindow<CAlarmDlg>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    ASSERT_TRUE(StandsAbove(popup, *clock));

    int samples = 0;
    int clockOnTop = 0;
    QTimer sample; // runs inside the looks' own event processing too
    sample.callOnTimeout([&] {
        const auto up = StackingDepth(popup);
        const auto down = StackingDepth(*clock);
        ++samples;
        if (up && down && *up > *down)
            ++clockOnTop;
    });
    sample.start(1);
    for (int look = 0; look < 10; ++look) {
        platform::SendAppMessage(platform::WM_RECAPTURE_BACKGROUND);
        QTest::qWait(200);
    }
    sample.stop();
    EXPECT_GT(samples, 100);
    EXPECT_EQ(clockOnTop, 0) << "of " << samples << " looks at the stacking";
}

TEST_F(OwnedWindowsTest, ATickersErrorBoxStaysAboveTheClock)
{
    ListABrokenFeed();
    clock->OnCommand(ID_RSS);
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMessageBox>() != nullptr; }, 20000));
    QMessageBox& box = *ShownWindow<QMessageBox>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(label);
    ExpectAboveTheClockThroughout(box, [&] { return Middle(*label); });
    box.accept();
}

// The clock over a control of each window, near its edge: the window stands
// above the clock and the screen shows the control, also after a real click
// on the clock beside the window (a short click re-captures the desktop; on a
// clock that a dialog keeps disabled it hands the focus to the dialog).
TEST_F(OwnedWindowsTest, EachWindowShowsItsControlsOverTheTopMostClock)
{
    for (const OwnedWindowCase& c : OwnedWindowCases()) {
        SCOPED_TRACE(c.name);
        c.with([&](QWidget& window, QWidget& control) {
            ClockOver(Middle(control));
            const auto expectShown = [&](const char* after) {
                SCOPED_TRACE(after);
                EXPECT_TRUE(SettledDesktop().StandsAbove(window, *clock))
                    << "the clock stands above the window";
                EXPECT_GT(ShownShare(control), 0.9) << "the clock hides the control";
                SaveScreen(
                    GrabScreen(),
                    QStringLiteral("owned_windows_%1_%2").arg(c.name, after).replace(QLatin1Char(' '), '_'));
            };
            expectShown("as it opened");
            const std::optional<QPoint> beside = FreePointOfTheClock();
            ASSERT_TRUE(beside);
            Click(*beside);
            expectShown("after a click on the clock");
        });
    }
}

// Another program's window mapped over each window and the clock, which puts
// it on top of the windows that are not kept on top: under them while the
// clock is kept on top, above them once TopMost is off, and under them again
// once it is on again.
TEST_F(OwnedWindowsTest, EachWindowIsKeptOnTopExactlyWhileTheClockIs)
{
    for (const OwnedWindowCase& c : OwnedWindowCases()) {
        SCOPED_TRACE(c.name);
        c.with([&](QWidget& window, QWidget& control) {
            ClockOver(Middle(control));
            for (const bool onTop : {true, false, true}) {
                SCOPED_TRACE(onTop ? "TopMost on" : "TopMost off");
                platform::SendAppMessage(platform::WM_SET_TOPMOST, onTop ? 1 : 0);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(clock));
                SettledDesktop(); // the windows moved to their new layer
                const ForeignWindow other(window.frameGeometry().united(clock->geometry()));
                const DesktopState desktop = SettledDesktop();
                EXPECT_EQ(desktop.StandsAbove(platform::CurrentXWindow(window), other.Id()), onTop);
                EXPECT_EQ(desktop.StandsAbove(platform::CurrentXWindow(*clock), other.Id()), onTop);
                EXPECT_TRUE(desktop.StandsAbove(window, *clock));
            }
        });
    }
}

// A real click on the clock beside a dialog that keeps it disabled: the
// dialog stands above it, is the active window and has the keyboard focus,
// and a real key that ends it reaches it.
TEST_F(OwnedWindowsTest, AClickOnTheDisabledClockHandsTheKeyboardToItsDialog)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::function<void(QDialog&)>&)> with;
        const char* key;
        int result;
    };
    const Case cases[] = {
        // Escape does nothing there: Return chooses its default button, OK.
        {"the settings dialog",
         [this](const auto& steps) { RunSettings([&](CSettingsDialog& settings) { steps(settings); }); },
         "Return", QDialog::Accepted},
        {"the stealth hint", [this](const auto& steps) { RunHint([&](CHintDlg& hint) { steps(hint); }); },
         "Escape", QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.with([&](QDialog& dialog) {
            ClockOver(dialog.frameGeometry().bottomLeft());
            const std::optional<QPoint> beside = FreePointOfTheClock();
            ASSERT_TRUE(beside);
            Click(*beside);
            const DesktopState desktop = SettledDesktop();
            EXPECT_EQ(desktop.active, platform::CurrentXWindow(dialog));
            EXPECT_EQ(desktop.focus, platform::CurrentXWindow(dialog));
            EXPECT_EQ(QApplication::activeWindow(), &dialog);
            EXPECT_TRUE(desktop.StandsAbove(dialog, *clock));
            Xdotool({"key", c.key});
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
            EXPECT_EQ(dialog.result(), c.result);
        });
    }
}

// The stealth hint, then the settings dialog, both modal to the clock; the
// hint ends first: the clock waits for the settings dialog still.
TEST_F(OwnedWindowsTest, TheClockWaitsForTheLastOfItsDialogs)
{
    bool ended = false;
    RunHint([&](CHintDlg& hint) {
        RunSettings([&](CSettingsDialog&) {
            EXPECT_FALSE(clock->isEnabled());
            hint.reject();
            EXPECT_FALSE(clock->isEnabled()) << "the settings dialog is still open";
            ended = !hint.isVisible();
        });
        EXPECT_TRUE(clock->isEnabled());
    });
    EXPECT_TRUE(ended);
}

// The program's shown windows as the desktop stacks them, bottom to top, with
// where each stands, and the window the desktop calls active.
struct ProgramScene
{
    std::vector<const QWidget*> order;
    std::vector<QPoint> places;
    const QWidget* active = nullptr;
    unsigned long focus = 0;

    static ProgramScene Settled()
    {
        const DesktopState desktop = SettledDesktop();
        ProgramScene scene;
        for (auto id = desktop.stacking.rbegin(); id != desktop.stacking.rend(); ++id) {
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && platform::CurrentXWindow(*window) == *id) {
                    scene.order.push_back(window);
                    scene.places.push_back(platform::ScreenPlace(*window));
                }
                if (platform::CurrentXWindow(*window) == desktop.active && desktop.active)
                    scene.active = window;
            }
        }
        scene.focus = desktop.focus;
        return scene;
    }

    // The (mangled) classes of the windows in the order, for a message.
    std::string Order() const
    {
        std::string names;
        for (const QWidget* window : order)
            names += std::string(names.empty() ? "" : ", ") + typeid(*window).name();
        return names;
    }
};

// TopMost switched again and again, each time as `switchTopMost` does it,
// while the user works in `worked`: that window keeps the focus, and the
// program's windows keep their order and their places.
void ExpectTopMostSwitchesKeepTheScene(const CLumidial& clock, const QWidget& worked,
                                       const std::function<void()>& switchTopMost)
{
    const ProgramScene before = ProgramScene::Settled();
    ASSERT_EQ(before.active, &worked);
    ASSERT_GE(before.order.size(), 3u) << "the clock, the window open beside, and the one worked in";
    for (int change = 1; change <= 4; ++change) {
        const bool onTop = !clock.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        SCOPED_TRACE(testing::Message() << "change " << change << (onTop ? ": TopMost on" : ": TopMost off"));
        switchTopMost();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(before.order.begin(), before.order.end(), [&](const QWidget* window) {
                    return platform::WindowManagerKeepsOnTop(*window) == onTop;
                });
            },
            10000))
            << "the window manager did not take the change";
        ProgramScene after = ProgramScene::Settled();
        // (A window manager may take a while to put a window back where it
        // stood; the places are compared below, whatever the wait gave.)
        static_cast<void>(
            QTest::qWaitFor([&] { return (after = ProgramScene::Settled()).places == before.places; }, 5000));
        EXPECT_EQ(after.active, &worked) << (after.active ? after.active->metaObject()->className() : "none");
        EXPECT_EQ(after.focus, platform::CurrentXWindow(worked));
        EXPECT_EQ(after.order, before.order) << after.Order() << " instead of " << before.Order();
        EXPECT_EQ(after.places, before.places);
    }
}

// The settings dialog, opened beside another of the clock's windows, on its
// general page: TopMost switched by real clicks on its box, off and on
// twice, then once more by a real key, which reaches the box only while the
// dialog has the keyboard.
TEST_F(OwnedWindowsTest, SwitchingTopMostKeepsTheFocusInTheSettingsAndTheWindowsWhereTheyStand)
{
    using Steps = std::function<void()>;
    struct Case
    {
        const char* name;
        std::function<void(const Steps&)> with; // opens the window, runs the steps, closes it
    };
    const auto withDemo = [this](const Steps& steps) {
        // A dialog closed just before may have stood over the clock: the click
        // waits until the window manager has taken its frame away.
        const QPoint centre = clock->geometry().center();
        ASSERT_TRUE(QTest::qWaitFor([&] { return TakesPressesAt(centre, *clock); }, 5000))
            << "a window stays over the clock";
        Click(centre, 2); // a middle click opens it
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<CGaxDlg>() != nullptr; }, 10000));
        const QPointer<QWidget> demo = ShownWindow<CGaxDlg>(); // a key that reached it may close it
        ASSERT_TRUE(QTest::qWaitForWindowExposed(demo));
        steps();
        if (demo)
            demo->close();
    };
    const auto withTicker = [this](const Steps& steps) {
        ListAGoodFeed();
        clock->OnCommand(ID_RSS);
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<CRssDlg>() != nullptr; }, 10000));
        const QPointer<QWidget> ticker = ShownWindow<CRssDlg>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ticker));
        steps();
        if (ticker)
            ticker->close();
    };
    const auto withAlarmPopup = [](const Steps& steps) { WithAlarmPopup([&](CAlarmDlg&) { steps(); }); };
    const Case cases[] = {
        {"the DEMO dialog", withDemo},
        {"a ticker", withTicker},
        {"an alarm popup", withAlarmPopup},
        {"the stealth hint", [this](const Steps& steps) { RunHint([&](CHintDlg&) { steps(); }); }},
        {"the DEMO dialog, a ticker and an alarm popup",
         [&](const Steps& steps) { withDemo([&] { withTicker([&] { withAlarmPopup(steps); }); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.with([&] {
            RunSettings([&](CSettingsDialog& settings) {
                QTreeWidget* tree = settings.Tree();
                constexpr int kGeneralPage = 4;
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(tree->topLevelItem(kGeneralPage)).center());
                ASSERT_TRUE(settings.PageInfo(kGeneralPage).pWnd);
                QWidget* const box =
                    settings.PageInfo(kGeneralPage).pWnd->GetDlgItem(CPropPage3::IDC_CHECK_TOPMOST);
                ASSERT_TRUE(box);
                ExpectTopMostSwitchesKeepTheScene(*clock, settings, [&] { Click(Middle(*box)); });
                ASSERT_TRUE(theApp.AppSettings.TopMost);
                Xdotool({"key", "space"}); // the clicked box has the keyboard focus
                EXPECT_TRUE(QTest::qWaitFor([] { return !theApp.AppSettings.TopMost; }, 5000))
                    << "the key did not reach the settings dialog";
            });
        });
    }
}

// TopMost switched off and on again with nothing over the clock: a real
// click on the clock made at once, while the window manager takes the change
// and before the clock has looked at how it went, reaches the clock each time.
TEST_F(OwnedWindowsTest, AClickOnTheClockWhileTopMostChangesReachesIt)
{
    const QPoint centre = clock->geometry().center();
    for (const bool onTop : {false, true, false, true}) {
        SCOPED_TRACE(onTop ? "TopMost on" : "TopMost off");
        ASSERT_TRUE(QTest::qWaitFor([&] { return TakesPressesAt(centre, *clock); }, 5000));
        const PressRecorder presses;
        platform::SendAppMessage(platform::WM_SET_TOPMOST, onTop ? 1 : 0);
        Click(centre);
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses.Reached(*clock); }, 5000)) << "the click was lost";
    }
}

// The time query, open over the settings dialog, keeps the focus while
// TopMost changes (as the general page sends the change).
TEST_F(OwnedWindowsTest, SwitchingTopMostKeepsTheFocusInTheTimeQuery)
{
    RunSettings([&](CSettingsDialog& settings) {
        RunTimeQuery(settings, [&](CPropPage6& query) {
            ExpectTopMostSwitchesKeepTheScene(*clock, query, [&] {
                const bool onTop = clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                platform::SendAppMessage(platform::WM_SET_TOPMOST, onTop ? 0 : 1);
            });
        });
    });
}

// The stealth hint, then the settings dialog from the tray icon's menu (which
// brings the clock forward first), both modal to the clock: a real click on
// the settings' "キャンセル" hands the focus to the hint that waits, not to the
// clock, and a real key ends the hint.
TEST_F(OwnedWindowsTest, CancellingTheSettingsHandsTheFocusToTheHintThatWaits)
{
    RunHint([&](CHintDlg& hint) {
        bool cancelled = false;
        QTimer watch; // fires inside the settings dialog's own event loop
        watch.callOnTimeout([&] {
            CSettingsDialog* const settings = ShownWindow<CSettingsDialog>();
            if (!settings || !settings->windowHandle() || !settings->windowHandle()->isExposed())
                return;
            watch.stop();
            Click(Middle(*settings->Controls().Item(CSettingsDialog::IDCANCEL)));
            cancelled = true;
        });
        watch.start(20);
        ClickTheTrayIcon();
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMenu>() != nullptr; }, 10000));
        Xdotool({"key", "s"}); // "設定...(&S)"
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled && !ShownWindow<CSettingsDialog>(); }, 30000));

        const DesktopState desktop = SettledDesktop();
        EXPECT_EQ(desktop.active, platform::CurrentXWindow(hint));
        EXPECT_EQ(desktop.focus, platform::CurrentXWindow(hint));
        EXPECT_EQ(QApplication::activeWindow(), &hint);
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hint.isVisible(); }, 5000))
            << "the key did not reach the hint";
    });
}

// The window that the focus rests in, as the window manager, the X server
// and Qt say.
void ExpectTheFocusIn(const QWidget& window)
{
    const DesktopState desktop = SettledDesktop();
    EXPECT_EQ(desktop.active, platform::CurrentXWindow(window));
    EXPECT_EQ(desktop.focus, platform::CurrentXWindow(window));
    EXPECT_EQ(QApplication::activeWindow(), &window)
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

// The time query over the settings dialog; a real click on the clock, which
// brings the time query forward, then a real click into the time query and a
// real Escape, which ends it: the settings dialog that waits takes the focus,
// never the clock that it keeps disabled, and a real key reaches it.
TEST_F(OwnedWindowsTest, EndingTheTimeQueryAfterAClickOnTheClockHandsTheFocusToTheSettings)
{
    bool reached = false;
    RunSettings([&](CSettingsDialog& settings) {
        ClockOver(settings.frameGeometry().bottomLeft());
        RunTimeQuery(settings, [&](CPropPage6& query) {
            const std::optional<QPoint> beside = FreePointOfTheClock();
            ASSERT_TRUE(beside);
            Click(*beside);
            {
                SCOPED_TRACE("the clock clicked");
                ExpectTheFocusIn(query);
            }
            Click(Middle(*ReadOnlyField(query)));
            Xdotool({"key", "Escape"});
            EXPECT_TRUE(QTest::qWaitFor([&] { return !query.isVisible(); }, 5000))
                << "the key did not reach it";
        });
        SCOPED_TRACE("the time query ended");
        EXPECT_FALSE(clock->isEnabled());
        ExpectTheFocusIn(settings);
        Xdotool({"key", "Return"}); // OK, the settings' default button
        reached = QTest::qWaitFor([&] { return !settings.isVisible(); }, 5000);
    });
    EXPECT_TRUE(reached) << "the key did not reach the settings dialog";
}

// An alarm popup that opens while the settings dialog runs, closed by a real
// click on its "閉じる": the settings dialog takes the focus, not the clock it
// keeps disabled, nor another program's window the user worked in before;
// also after a click on the clock.
TEST_F(OwnedWindowsTest, AnAlarmPopupClosedWhileTheSettingsRunHandsTheFocusToThem)
{
    struct Case
    {
        const char* name;
        bool clickOnTheClock;
    };
    const Case cases[] = {{"the clock not clicked", false}, {"after a click on the clock", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ForeignWindow program(QRect(900, 600, 300, 200), 0x3366CC);
        SettledDesktop();                     // the window manager has taken it
        Click(program.ScreenRect().center()); // the user works in another program first
        ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == program.Id(); }, 5000));
        RunSettings([&](CSettingsDialog& settings) {
            ClockOver(settings.frameGeometry().bottomLeft());
            if (c.clickOnTheClock) {
                const std::optional<QPoint> beside = FreePointOfTheClock();
                ASSERT_TRUE(beside);
                Click(*beside);
                SCOPED_TRACE("the clock clicked");
                ExpectTheFocusIn(settings);
            }
            WithAlarmPopup([&](CAlarmDlg& popup) {
                {
                    SCOPED_TRACE("the popup open");
                    ExpectTheFocusIn(popup);
                }
                Click(Middle(*popup.CloseButton()));
                EXPECT_TRUE(QTest::qWaitFor([] { return ShownWindow<CAlarmDlg>() == nullptr; }, 5000))
                    << "the click did not reach the popup";
            });
            SCOPED_TRACE("the popup closed");
            ExpectTheFocusIn(settings);
        });
    }
}

// The settings dialog open, stealth mode started from the tray icon's menu by
// a real click: its hint comes, and a real click on its OK ends it, made as
// soon as the hint shows or once it has the focus; the settings dialog, which
// waits still, takes the focus.
TEST_F(OwnedWindowsTest, TheStealthHintFromTheTrayOverTheSettingsTakesItsClick)
{
    struct Case
    {
        const char* name;
        bool settled; // the click waits until the desktop has settled
    };
    const Case cases[] = {{"clicked as soon as it shows", false}, {"clicked once it has the focus", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings([&](CSettingsDialog& settings) {
            bool hinted = false;
            QTimer watch; // fires inside the hint's own event loop
            watch.callOnTimeout([&] {
                CHintDlg* const hint = ShownWindow<CHintDlg>();
                if (!hint || !hint->windowHandle() || !hint->windowHandle()->isExposed())
                    return;
                watch.stop();
                hinted = true;
                if (c.settled) {
                    SCOPED_TRACE("the hint open");
                    ExpectTheFocusIn(*hint);
                }
                // Where the screen shows it: the window manager may have
                // placed the hint before Qt has heard of it.
                const QWidget& ok = *hint->Controls().Item(1);
                Click(platform::ScreenPlace(*hint) + ok.mapTo(hint, ok.rect().center()));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 5000))
                    << "the click did not reach the hint";
            });
            watch.start(5);
            ClickTheTrayIcon();
            ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMenu>() != nullptr; }, 10000));
            QMenu& menu = *ShownWindow<QMenu>();
            const QList<QAction*> actions = menu.actions();
            const auto stealth = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
                return action->data().toInt() == ID_STEALTH;
            });
            ASSERT_NE(stealth, actions.end());
            Click(menu.mapToGlobal(menu.actionGeometry(*stealth).center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return hinted && !ShownWindow<CHintDlg>(); }, 30000));
            EXPECT_TRUE(theApp.AppSettings.Stealth);
            SCOPED_TRACE("the hint ended");
            ExpectTheFocusIn(settings);
        });
        if (theApp.AppSettings.Stealth)
            clock->OnCommand(ID_STEALTH);
    }
}

// --- nothing but the owner waits -----------------------------------------------------

// The program's main loop, as main runs it, ended by the tray menu's exit
// command chosen for real; false when it did not end within the bound.
class ProgramEndTest : public OwnedWindowsTest
{
protected:
    // Runs the main loop: `begin` runs first, inside it. True when the loop
    // ended by the program's Quit.
    bool RunUntilQuit(const std::function<void()>& begin)
    {
        QTimer::singleShot(0, clock, begin);
        QTimer failSafe;
        bool timedOut = false;
        failSafe.callOnTimeout([&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        failSafe.start(90000);
        const int status = QCoreApplication::exec();
        return status == 0 && !timedOut && theApp.IsQuitting();
    }

    // The menu that a real click opened, or null.
    static QMenu* OpenedMenu()
    {
        const bool opened = QTest::qWaitFor([] { return ShownWindow<QMenu>() != nullptr; }, 10000);
        return opened ? ShownWindow<QMenu>() : nullptr;
    }

    // The tray icon's menu, opened by a real click, its exit chosen by its key.
    void ExitFromTheTray() const
    {
        ClickTheTrayIcon();
        ASSERT_TRUE(OpenedMenu()) << "the tray menu did not open";
        Xdotool({"key", "x"}); // "終了(&X)"
    }
};

TEST_F(ProgramEndTest, TheTrayMenuEndsTheProgramWhileTheTimeQueryIsOpen)
{
    bool queryWasOpen = false;
    EXPECT_TRUE(RunUntilQuit([&] {
        RunSettings([&](CSettingsDialog& settings) {
            RunTimeQuery(settings, [&](CPropPage6&) {
                queryWasOpen = true;
                ExitFromTheTray();
                // The program ends, and with it every loop at once.
                EXPECT_TRUE(QTest::qWaitFor([] { return theApp.IsQuitting(); }, 60000));
            });
        });
    }));
    EXPECT_TRUE(queryWasOpen);
}

TEST_F(ProgramEndTest, WhileATickersErrorBoxIsOpenTheClockMenuAndTheOtherTickersWork)
{
    bool checked = false;
    EXPECT_TRUE(RunUntilQuit([&] {
        ListABrokenFeed();
        clock->OnCommand(ID_RSS);
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMessageBox>() != nullptr; }, 20000));
        QMessageBox* const box = ShownWindow<QMessageBox>();
        CRssDlg* waiting = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* ticker = dynamic_cast<CRssDlg*>(window))
                waiting = ticker;
        ASSERT_TRUE(waiting);
        EXPECT_FALSE(waiting->isEnabled()); // the box is modal to its ticker

        // Another ticker loads its feed and scrolls meanwhile.
        ListAGoodFeed();
        clock->OnCommand(ID_RSS);
        CRssDlg* other = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* ticker = dynamic_cast<CRssDlg*>(window); ticker && ticker != waiting)
                other = ticker;
        ASSERT_TRUE(other);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& entries = other->Ticker()->Entries();
                return other->Ticker()->IsScrolling() && !entries.empty() && !entries[0].m_positions.empty();
            },
            20000));
        const auto position = [&] { return other->Ticker()->Entries().at(0).m_positions.at(0); };
        const int start = position();
        EXPECT_TRUE(QTest::qWaitFor([&] { return position() != start; }, 10000));

        // The clock's own menu opens at a real right click, and closes again.
        ClockOver({800, 600});
        Click(clock->geometry().center(), 3);
        EXPECT_TRUE(OpenedMenu()) << "the clock's menu did not open";
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([] { return ShownWindow<QMenu>() == nullptr; }, 10000));
        EXPECT_TRUE(box->isVisible());
        checked = true;
        ExitFromTheTray();
    }));
    EXPECT_TRUE(checked);
}

} // namespace
