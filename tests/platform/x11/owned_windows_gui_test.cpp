// Owned windows and modal runs on the test display: an owned window stands
// above its owner, kept on top or not, through the owner's raises, hides and
// re-created X windows; clicks on it reach it where it covers the owner; it is
// kept on top of other windows exactly while its owner is. A modal run keeps
// its owner from input and nothing else, counted with the other runs on the
// same owner; a click on the owner hands the focus to the dialog that waits.
//
// The stacking cases run under the test display's window manager (openbox),
// and once more, in a process of their own, on an X display without any.
// Every check of the stacking or the focus reads the desktop once it has
// settled.
#include "platform/x11/owned_windows.h"
#include "platform/x11/x11_window.h"
#include "tests/support/focus_watch.h"
#include "tests/support/foreign_window.h"
#include "tests/support/shown_windows.h"
#include "tests/support/xdotool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace lmd::test;

constexpr const char* kNoWindowManager = "LMD_TEST_WITHOUT_WINDOW_MANAGER";

// The X window the window's WM_TRANSIENT_FOR names (0 for none).
unsigned long TransientFor(const QWidget& window)
{
    Window owner = 0;
    if (!XGetTransientForHint(platform::XDisplay(), platform::CurrentXWindow(window), &owner))
        return 0;
    return owner;
}

// A clock-like owner (frameless tool window kept on top) and a dialog it owns
// that overlaps it.
class OwnedWindowsStackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.setGeometry(200, 200, 300, 300);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        owned.setGeometry(350, 350, 300, 200);
        platform::SetOwner(owned, owner);
        owned.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    }

    // Where the two overlap, and so where a click tells which one is on top.
    static constexpr QPoint kOverlap{420, 420};

    void ExpectOwnedOnTop(const char* after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(TransientFor(owned), platform::CurrentXWindow(owner));
        EXPECT_TRUE(SettledDesktop().StandsAbove(owned, owner));
        EXPECT_TRUE(ClickReaches(kOverlap, owned));
    }

    // Shows a window that the owned window owns, overlapping it.
    void ShowOwnedByOwned(QDialog& window)
    {
        window.setGeometry(450, 400, 200, 200);
        platform::SetOwner(window, owned);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget owner{nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint};
    QDialog owned;
};

TEST_F(OwnedWindowsStackingTest, TheOwnedWindowStaysAboveItsOwnerKeptOnTop)
{
    ExpectOwnedOnTop("shown");

    owner.raise();
    platform::RaiseOwnedWindows(owner);
    ExpectOwnedOnTop("the owner raised");

    // Hidden and shown again.
    owner.hide();
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ExpectOwnedOnTop("the owner hidden and shown again");

    // A changed stays-on-top flag gives the owner a new X window, twice.
    for (const bool onTop : {false, true}) {
        const unsigned long before = platform::CurrentXWindow(owner);
        owner.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        ASSERT_NE(platform::CurrentXWindow(owner), before);
        ExpectOwnedOnTop(onTop ? "kept on top again" : "no longer kept on top");
    }
}

TEST_F(OwnedWindowsStackingTest, WhatAnOwnedWindowOwnsStaysAboveBoth)
{
    QDialog second;
    ASSERT_NO_FATAL_FAILURE(ShowOwnedByOwned(second));
    EXPECT_TRUE(SettledDesktop().StandsAbove(second, owned));

    owner.hide();
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const DesktopState desktop = SettledDesktop();
    EXPECT_TRUE(desktop.StandsAbove(owned, owner));
    EXPECT_TRUE(desktop.StandsAbove(second, owned));
    EXPECT_TRUE(ClickReaches({500, 450}, second));
}

// A menu of the owner stays open, in the X window it opened in, while the
// owner's windows are raised, as each exposure of the owner does (a clock
// whose frame the window manager builds while its menu is already open).
TEST_F(OwnedWindowsStackingTest, AnOpenMenuOfTheOwnerStaysOpenThroughTheOwnersRaises)
{
    QMenu menu(&owner);
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(220, 220));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, kWindowSystemMs));
    const unsigned long shownIn = platform::CurrentXWindow(menu);

    for (int raise = 0; raise < 2; ++raise)
        platform::RaiseOwnedWindows(owner);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(platform::CurrentXWindow(menu), shownIn);
    menu.close();
}

// Another program's window mapped over the owned windows, which puts it on
// top of the windows that are not kept on top: while their owner is kept on
// top, the owned windows stay above it; once the owner is not, it goes above
// them; once it is again, they are above it again. What an owned window owns
// goes through the same. (Runs under window managers only: without one
// nothing keeps a window on top.)
TEST_F(OwnedWindowsStackingTest, OwnedWindowsAreKeptOnTopExactlyWhileTheirOwnerIs)
{
    QDialog second;
    ASSERT_NO_FATAL_FAILURE(ShowOwnedByOwned(second));

    for (const bool onTop : {true, false, true}) {
        SCOPED_TRACE(onTop ? "the owner kept on top" : "the owner not kept on top");
        if (owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
            owner.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
            SettledDesktop(); // the new X window mapped, on top of its layer
        }
        const ForeignWindow other(QRect(300, 300, 500, 400));
        const DesktopState desktop = SettledDesktop();
        EXPECT_EQ(desktop.StandsAbove(platform::CurrentXWindow(owned), other.Id()), onTop);
        EXPECT_EQ(desktop.StandsAbove(platform::CurrentXWindow(second), other.Id()), onTop);
        EXPECT_TRUE(desktop.StandsAbove(owned, owner));
        EXPECT_TRUE(desktop.StandsAbove(second, owned));
    }
}

// The owned window open beside a dialog that a modal run on the owner has
// open, which has the focus and overlaps it: the owner starts and stops
// being kept on top, again and again. Each time the dialog keeps the focus
// (and a real key reaches it in the end), the three keep their order and
// their places, and the owned windows are kept on top with their owner.
TEST_F(OwnedWindowsStackingTest, ChangingWhetherTheOwnerIsKeptOnTopKeepsTheFocusTheOrderAndThePlaces)
{
    QDialog dialog;
    dialog.setGeometry(450, 400, 300, 200);
    platform::OpenModal(dialog, &owner, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const DesktopState before = SettledDesktop();
    ASSERT_EQ(before.focus, platform::CurrentXWindow(dialog));
    ASSERT_TRUE(before.StandsAbove(owned, owner));
    ASSERT_TRUE(before.StandsAbove(dialog, owned));
    const QWidget* const windows[] = {&owner, &owned, &dialog};
    std::vector<QPoint> places;
    for (const QWidget* window : windows)
        places.push_back(platform::ScreenPlace(*window));

    for (int change = 1; change <= 6; ++change) {
        const bool onTop = change % 2 == 0;
        SCOPED_TRACE(testing::Message()
                     << "change " << change << (onTop ? ": kept on top" : ": not kept on top"));
        platform::KeepOnTop(owner, onTop);
        if (!qEnvironmentVariableIsSet(kNoWindowManager)) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return std::all_of(std::begin(windows), std::end(windows), [&](const QWidget* window) {
                        return platform::WindowManagerKeepsOnTop(*window) == onTop;
                    });
                },
                10000))
                << "the window manager did not take the change";
        }
        const DesktopState desktop = SettledDesktop();
        EXPECT_EQ(desktop.focus, platform::CurrentXWindow(dialog));
        if (!qEnvironmentVariableIsSet(kNoWindowManager)) {
            EXPECT_EQ(desktop.active, platform::CurrentXWindow(dialog));
        }
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        EXPECT_TRUE(desktop.StandsAbove(owned, owner));
        EXPECT_TRUE(desktop.StandsAbove(dialog, owned)) << "the owned window came above the dialog";
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return platform::ScreenPlace(*windows[i]) == places[i]; }, 5000))
                << windows[i]->metaObject()->className() << " stands at "
                << platform::ScreenPlace(*windows[i]).x() << ',' << platform::ScreenPlace(*windows[i]).y();
        }
    }
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
        << "the key did not reach the dialog";
}

// Every stacking case again, on an X display of its own that no window
// manager runs on: the program keeps the order itself. (Keeping windows on
// top of others is a window manager's work: that case stays out.)
TEST(OwnedWindowsWithoutWindowManagerTest, EveryStackingCaseHolds)
{
    if (qEnvironmentVariableIsSet(kNoWindowManager))
        GTEST_SKIP() << "runs the stacking cases only";
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 20000));
    const QString display = ':' + QString::fromLatin1(server.readLine()).trimmed();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert(kNoWindowManager, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=OwnedWindowsStackingTest.*:-*.OwnedWindowsAreKeptOnTopExactlyWhileTheirOwnerIs"});
    ASSERT_TRUE(child.waitForFinished(300000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    server.terminate();
    server.waitForFinished(10000);
}

// --- modal runs --------------------------------------------------------------------

// An owner with a button, another window with a button, and a dialog.
class ModalRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto [window, place] :
             {std::pair{&owner, QPoint(100, 100)}, std::pair{&other, QPoint(700, 100)}}) {
            window->setGeometry(QRect(place, QSize(200, 120)));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        owner.setWindowTitle("owner");
        other.setWindowTitle("other");
        ownerButton->setGeometry(20, 20, 120, 40);
        otherButton->setGeometry(20, 20, 120, 40);
        QObject::connect(otherButton, &QPushButton::clicked, [this] { ++otherClicks; });
        QObject::connect(ownerButton, &QPushButton::clicked, [this] { ++ownerClicks; });
        dialog.setGeometry(400, 400, 200, 100);
    }

    static QPoint Centre(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    static void Click(const QWidget& widget) { lmd::test::Click(Centre(widget)); }

    QWidget owner;
    QWidget other;
    QPushButton* ownerButton = new QPushButton("owner", &owner);
    QPushButton* otherButton = new QPushButton("other", &other);
    QDialog dialog;
    int ownerClicks = 0;
    int otherClicks = 0;
};

TEST_F(ModalRunTest, OnlyTheOwnerWaitsForTheDialog)
{
    std::optional<int> result;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
        EXPECT_EQ(dialog.windowHandle()->transientParent(), owner.windowHandle());
        // Real clicks, the owner's first: had it taken its click, that would
        // have come before the other window's.
        Click(*ownerButton);
        Click(*otherButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return otherClicks == 1; }, 5000));
        EXPECT_EQ(ownerClicks, 0);
        dialog.done(7);
    });
    result = platform::RunModal(dialog, ownerButton); // a child names its window
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalRunTest, OpenModalReturnsAtOnceAndTellsTheEnd)
{
    struct Case
    {
        const char* name;
        std::function<void(QDialog&)> end;
        int result;
    };
    const Case cases[] = {
        {"accept", [](QDialog& d) { d.accept(); }, QDialog::Accepted},
        {"reject", [](QDialog& d) { d.reject(); }, QDialog::Rejected},
        {"close box", [](QDialog& d) { d.close(); }, QDialog::Rejected},
        {"plain hide", [](QDialog& d) { d.hide(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> told;
        platform::OpenModal(dialog, &owner, [&](int result) { told.push_back(result); });
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_FALSE(owner.isEnabled());
        c.end(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000));
        QTest::qWait(20); // a second word would come in the next turns of the loop
        EXPECT_EQ(told, std::vector<int>{c.result});
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST_F(ModalRunTest, ADialogGoneBeforeItsEndFreesItsOwnerAndTellsNothing)
{
    bool told = false;
    auto gone = std::make_unique<QDialog>();
    platform::OpenModal(*gone, &owner, [&](int) { told = true; });
    EXPECT_FALSE(owner.isEnabled());
    gone.reset();
    QTest::qWait(20); // nor in the next turns of the loop
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(told);

    // An owner disabled before the run stays so after it.
    owner.setEnabled(false);
    QTimer::singleShot(0, &dialog, [this] { dialog.accept(); });
    EXPECT_EQ(platform::RunModal(dialog, &owner), QDialog::Accepted);
    EXPECT_FALSE(owner.isEnabled());
}

// How a dialog's modal run ends.
enum class RunEnd
{
    Done,    // done() with a result
    Hide,    // a plain hide()
    Destroy, // the dialog deleted
};

TEST_F(ModalRunTest, TheOwnerStaysDisabledUntilTheLastRunOnItEnds)
{
    struct Case
    {
        const char* name;
        bool olderEndsFirst;
        RunEnd first;  // how the run that ends first ends
        RunEnd second; // how the other ends
        bool disabledBefore = false;
    };
    const Case cases[] = {
        {"older done, then newer done", true, RunEnd::Done, RunEnd::Done},
        {"newer done, then older done", false, RunEnd::Done, RunEnd::Done},
        {"older hidden, then newer destroyed", true, RunEnd::Hide, RunEnd::Destroy},
        {"newer hidden, then older destroyed", false, RunEnd::Hide, RunEnd::Destroy},
        {"older destroyed, then newer hidden", true, RunEnd::Destroy, RunEnd::Hide},
        {"newer destroyed, then older done", false, RunEnd::Destroy, RunEnd::Done},
        {"owner disabled before: older done, then newer hidden", true, RunEnd::Done, RunEnd::Hide, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.setEnabled(!c.disabledBefore);
        std::unique_ptr<QDialog> older = std::make_unique<QDialog>();
        std::unique_ptr<QDialog> newer = std::make_unique<QDialog>();
        int ended = 0;
        for (QDialog* dialog : {older.get(), newer.get()})
            platform::OpenModal(*dialog, &owner, [&](int) { ++ended; });
        const auto end = [&](std::unique_ptr<QDialog>& dialog, RunEnd how) {
            const int before = ended;
            switch (how) {
            case RunEnd::Done:
                dialog->done(3);
                break;
            case RunEnd::Hide:
                dialog->hide();
                break;
            case RunEnd::Destroy:
                dialog.reset(); // ends the run at once, telling nothing
                return;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended > before; }, 5000));
        };
        end(c.olderEndsFirst ? older : newer, c.first);
        EXPECT_FALSE(owner.isEnabled()) << "with one run still on it";
        end(c.olderEndsFirst ? newer : older, c.second);
        EXPECT_EQ(owner.isEnabled(), !c.disabledBefore) << "with no run left on it";
    }
}

TEST_F(ModalRunTest, RunModalEndsWhenItsDialogIsDestroyed)
{
    auto doomed = std::make_unique<QDialog>();
    QTimer::singleShot(0, &owner, [&] { doomed.reset(); }); // inside RunModal's loop
    // Only a RunModal that waits on would meet this: it ends every loop.
    bool waitedOn = false;
    QTimer failSafe;
    failSafe.setSingleShot(true);
    failSafe.callOnTimeout([&] {
        waitedOn = true;
        QCoreApplication::exit(1);
    });
    failSafe.start(30000);
    EXPECT_EQ(platform::RunModal(*doomed, &owner), QDialog::Rejected);
    EXPECT_FALSE(waitedOn) << "RunModal waited on after its dialog had gone";
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(owner.isEnabled());
}

// Two runs on the owner, one of them ended by a real key while it has the
// focus: the dialog of the other, which waits still, takes the focus, never
// the owner that it keeps disabled, and a real key ends it in turn.
TEST_F(ModalRunTest, ARunThatEndsHandsTheFocusToTheDialogThatWaits)
{
    struct Case
    {
        const char* name;
        bool newerEnds;
    };
    const Case cases[] = {{"the newer run ends", true}, {"the older run ends", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog older;
        QDialog newer;
        older.setGeometry(100, 400, 250, 120);
        newer.setGeometry(400, 400, 250, 120);
        platform::OpenModal(older, &owner, nullptr);
        platform::OpenModal(newer, &owner, nullptr);
        QDialog& ending = c.newerEnds ? newer : older;
        QDialog& waiting = c.newerEnds ? older : newer;
        if (!c.newerEnds) {
            SettledDesktop(); // the dialogs shown, the newer one active
            Click(older);     // the focus to the older dialog, where a click puts it
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &ending; }, 5000));
        ASSERT_EQ(SettledDesktop().focus, platform::CurrentXWindow(ending));

        Xdotool({"key", "Escape"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ending.isVisible(); }, 5000));
        const DesktopState desktop = SettledDesktop();
        EXPECT_EQ(desktop.focus, platform::CurrentXWindow(waiting));
        EXPECT_EQ(desktop.active, platform::CurrentXWindow(waiting));
        EXPECT_EQ(QApplication::activeWindow(), &waiting);
        EXPECT_FALSE(owner.isEnabled());

        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !waiting.isVisible(); }, 5000))
            << "the key did not reach it";
        EXPECT_TRUE(owner.isEnabled());
    }
    EXPECT_EQ(ownerClicks, 0);
}

// Two runs on the owner and one on the older run's dialog; real clicks on the
// owner, and real Escape keys that end the dialog that has the focus.
TEST_F(ModalRunTest, AClickOnTheDisabledOwnerHandsTheFocusToTheDialogThatWaits)
{
    QDialog older;
    QDialog newer;
    QDialog ofOlder; // modal to the older dialog
    const std::pair<QDialog*, QRect> places[] = {{&older, QRect(100, 400, 200, 100)},
                                                 {&newer, QRect(400, 400, 200, 100)},
                                                 {&ofOlder, QRect(700, 400, 200, 100)}};
    for (const auto& [window, place] : places)
        window->setGeometry(place);
    older.setWindowTitle("older");
    newer.setWindowTitle("newer");
    ofOlder.setWindowTitle("ofOlder");
    platform::OpenModal(older, &owner, nullptr);
    platform::OpenModal(ofOlder, &older, nullptr);
    platform::OpenModal(newer, &owner, nullptr);
    SettledDesktop(); // the dialogs shown

    struct Step
    {
        const char* name;
        QDialog* focused; // the dialog that the click on the owner focuses, and Escape ends
    };
    const Step steps[] = {
        {"the newest run's dialog", &newer},
        {"the dialog that keeps the older run's dialog disabled", &ofOlder},
        {"the older run's dialog, the last one", &older},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The focus elsewhere first, where a click puts it.
        Click(*otherButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 5000));
        Click(owner);
        const DesktopState desktop = SettledDesktop();
        EXPECT_EQ(desktop.active, platform::CurrentXWindow(*step.focused));
        EXPECT_EQ(desktop.focus, platform::CurrentXWindow(*step.focused));
        EXPECT_EQ(QApplication::activeWindow(), step.focused);
        EXPECT_TRUE(desktop.StandsAbove(*step.focused, owner));
        Xdotool({"key", "Escape"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !step.focused->isVisible(); }, 5000));
        EXPECT_EQ(owner.isEnabled(), step.focused == &older);
    }
    EXPECT_EQ(ownerClicks, 0);
}

// Where the focus stands, as the window manager, the X server and Qt say.
void ExpectFocusIn(const QWidget& window)
{
    const DesktopState desktop = SettledDesktop();
    EXPECT_EQ(desktop.active, platform::CurrentXWindow(window));
    EXPECT_EQ(desktop.focus, platform::CurrentXWindow(window));
    EXPECT_EQ(QApplication::activeWindow(), &window)
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                         : "none");
}

// Where the focus was before the owner came forward: a window of another
// program that the user works in, or the window the tests open beside.
enum class FocusBefore
{
    OtherWindow,
    OtherProgram,
};

// A dialog modal to the owner and one modal to that dialog (the clock, its
// settings and the time query they open); the focus is elsewhere when the
// owner comes forward, by a real click or as a taskbar asks the window
// manager. The newest dialog takes the focus; a real Escape ends it, and the
// focus goes to the dialog that waits still, never to the owner, which the
// window manager may hand it to; a second Escape ends that one too.
TEST_F(ModalRunTest, TheFocusGoesDownTheChainOfDialogsWhateverBringsTheOwnerForward)
{
    struct Case
    {
        const char* name;
        FocusBefore before;
        bool byClick; // else activated as a taskbar asks
    };
    const Case cases[] = {
        {"a click on the owner, the focus in the other window", FocusBefore::OtherWindow, true},
        {"a click on the owner, the focus in another program", FocusBefore::OtherProgram, true},
        {"the owner activated by a taskbar", FocusBefore::OtherWindow, false},
    };
    const ForeignWindow program(QRect(700, 700, 300, 200), 0x3366CC);
    SettledDesktop(); // the window manager has taken it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog first;
        QDialog second;
        first.setWindowTitle("first");
        second.setWindowTitle("second");
        first.setGeometry(100, 400, 250, 120);
        second.setGeometry(400, 400, 250, 120);
        platform::OpenModal(first, &owner, nullptr);
        platform::OpenModal(second, &first, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
        SettledDesktop();
        if (c.before == FocusBefore::OtherWindow) {
            Click(*otherButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 5000));
        } else {
            lmd::test::Click(program.ScreenRect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == program.Id(); }, 5000));
        }
        if (c.byClick)
            Click(owner);
        else
            Xdotool({"windowactivate", QString::number(platform::CurrentXWindow(owner))});
        {
            SCOPED_TRACE("the owner brought forward");
            ExpectFocusIn(second);
        }

        Xdotool({"key", "Escape"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isVisible(); }, 5000));
        {
            SCOPED_TRACE("the newest dialog ended");
            ExpectFocusIn(first);
        }
        EXPECT_FALSE(owner.isEnabled());
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !first.isVisible(); }, 5000)) << "the key did not reach it";
        EXPECT_TRUE(owner.isEnabled());
    }
    EXPECT_EQ(ownerClicks, 0);
}

// A window the owner owns (an alarm popup) opens while a modal run keeps the
// owner disabled and takes the focus; a real click on its button closes it
// (hidden, or destroyed as its owner does with a popup). The dialog that
// waits takes the focus, never the owner nor the window of another program
// that the user left before, not even in passing; so also after a click on
// the owner first.
TEST_F(ModalRunTest, AWindowThatClosesWhileADialogWaitsHandsTheFocusToTheDialog)
{
    struct Case
    {
        const char* name;
        bool clickOnTheOwner; // before the popup opens
        bool destroyed;       // else hidden
    };
    const Case cases[] = {
        {"hidden", false, false},
        {"destroyed", false, true},
        {"hidden, after a click on the owner", true, false},
        {"destroyed, after a click on the owner", true, true},
    };
    const ForeignWindow program(QRect(700, 700, 300, 200), 0x3366CC);
    SettledDesktop(); // the window manager has taken it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lmd::test::Click(program.ScreenRect().center()); // the user worked in another program before
        ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == program.Id(); }, 5000));
        platform::OpenModal(dialog, &owner, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (c.clickOnTheOwner) {
            Click(owner);
            SCOPED_TRACE("the owner clicked");
            ExpectFocusIn(dialog);
        }

        auto popup = std::make_unique<QDialog>();
        popup->setGeometry(100, 300, 200, 80);
        auto* const close = new QPushButton("close", popup.get());
        close->setGeometry(20, 20, 120, 40);
        QObject::connect(
            close, &QPushButton::clicked, popup.get(),
            [&] {
                if (c.destroyed)
                    popup.reset();
                else
                    popup->hide();
            },
            Qt::QueuedConnection);
        platform::SetOwner(*popup, owner);
        popup->show();
        popup->raise();
        popup->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        {
            SCOPED_TRACE("the popup open");
            ExpectFocusIn(*popup);
        }
        {
            const FocusWatch watch(program.Id());
            ASSERT_TRUE(watch.Watching());
            Click(*close);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !popup || !popup->isVisible(); }, 5000));
            SCOPED_TRACE("the popup closed");
            ExpectFocusIn(dialog);
            EXPECT_EQ(watch.Entries(), 0) << "the focus passed over the other program's window";
        }
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000)) << "the key did not reach it";
        EXPECT_TRUE(owner.isEnabled());
    }
    EXPECT_EQ(ownerClicks, 0);
}

// The user worked in another program, then a dialog ran modal to the owner
// and another modal to that dialog, as a dialog opens one of its own; the
// inner one ends, however it ends. The dialog that waits takes the focus
// straight from it: the focus never passes over the other program's window,
// which a window manager may choose by an order of its own as the inner
// dialog goes, not for a moment.
TEST_F(ModalRunTest, ADialogEndingOverTheDialogThatWaitsNeverPassesTheFocusToAnotherProgram)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<QDialog>& inner)> end;
    };
    const Case cases[] = {
        {"a real Escape",
         [](std::unique_ptr<QDialog>&) {
             Xdotool({"key", "Escape"});
         }},
        {"accepted", [](std::unique_ptr<QDialog>& inner) { inner->accept(); }},
        {"hidden", [](std::unique_ptr<QDialog>& inner) { inner->hide(); }},
        {"destroyed", [](std::unique_ptr<QDialog>& inner) { inner.reset(); }},
    };
    const ForeignWindow program(QRect(700, 700, 300, 200), 0x3366CC);
    SettledDesktop(); // the window manager has taken it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lmd::test::Click(program.ScreenRect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return SettledDesktop().active == program.Id(); }, 5000));
        platform::OpenModal(dialog, &owner, nullptr);
        auto inner = std::make_unique<QDialog>();
        inner->setGeometry(450, 450, 200, 100);
        platform::OpenModal(*inner, &dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return SettledDesktop().active == platform::CurrentXWindow(*inner); }, 5000));
        {
            const FocusWatch watch(program.Id());
            ASSERT_TRUE(watch.Watching());
            c.end(inner);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !inner || !inner->isVisible(); }, 5000));
            SCOPED_TRACE("the inner dialog ended");
            ExpectFocusIn(dialog);
            EXPECT_EQ(watch.Entries(), 0) << "the focus passed over the other program's window";
        }
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000)) << "the key did not reach it";
        EXPECT_TRUE(owner.isEnabled());
    }
    EXPECT_EQ(ownerClicks, 0);
}

} // namespace
