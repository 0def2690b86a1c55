// The clock's menus, tray icon, tooltip, stealth mode with its hint, and the
// outward commands (lock, feed-list editing), on the test display.
#include "app/hint_dlg.h"
#include "app/lumidial.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/desktop.h"
#include "platform/api/dialog.h"
#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"
#include "platform/x11/x11_window.h"
#include "tests/app/clock_window_fixture.h"
#include "tests/support/screens.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace lmd::test;

// The names of the effect codes 0 to 29 as the menus list them.
const QStringList kEffectNames = {"そのまま",
                                  "カラーフィルタ",
                                  "モノクロ",
                                  "セピア",
                                  "Warping",
                                  "すりガラス",
                                  "モザイク",
                                  "Sketch",
                                  "旅の扉",
                                  "小雨",
                                  "Flame",
                                  "notebook",
                                  "流れる雲",
                                  "MATRIX",
                                  "Liquid Metalball",
                                  "トライフォース",
                                  "PS3",
                                  "イメージ再生",
                                  "Metallic",
                                  "ファーファー",
                                  "Polka Pixels",
                                  "Glitch",
                                  "Glass Droplets",
                                  "River",
                                  "Sea",
                                  "Dots Loader",
                                  "Rain Screen",
                                  "Flurry",
                                  "Mystify",
                                  "外部シェーダー"};

// One line per item: "<id> <text>" with "[x]" for a check mark ("[ ]" for an
// empty check box, which no item should show) and
// "+pic" for a picture; "---" for a separator; "> <text>" opens a popup whose
// items follow indented.
QStringList Dump(const QMenu& menu, const QString& indent = {})
{
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines << indent + "---";
            continue;
        }
        QString line = indent;
        if (action->menu())
            line += "> " + action->text();
        else
            line += QString::number(action->data().toInt()) + " " + action->text();
        if (action->isCheckable())
            line += action->isChecked() ? " [x]" : " [ ]";
        if (!action->icon().isNull())
            line += " +pic";
        lines << line;
        if (action->menu())
            lines << Dump(*action->menu(), indent + "  ");
    }
    return lines;
}

// The popup menu of the clock as the table says, with the given items checked.
QStringList ExpectedPopup(int back, int middle, int front, int zoomId, bool stealth)
{
    QStringList lines{"40002 設定...(&S) +pic"};
    const char* const titles[] = {"奥側 - エフェクト", "中間 - エフェクト", "手前 - エフェクト"};
    const int checked[] = {back, middle, front};
    for (int layer = 0; layer < 3; ++layer) {
        lines << QStringLiteral("> %1 +pic").arg(QString::fromUtf8(titles[layer]));
        for (int code = 0; code < 30; ++code)
            lines << QStringLiteral("  %1 %2%3")
                         .arg(layer * 40 + code)
                         .arg(kEffectNames[code], code == checked[layer] ? " [x]" : "");
    }
    lines << "---"
          << "> 表示倍率 +pic";
    for (int id = 40100; id <= 40112; ++id)
        lines << QStringLiteral("  %1 %2%%3")
                     .arg(id)
                     .arg((id - 40100) * 10 + 80)
                     .arg(id == zoomId ? " [x]" : "");
    lines << "---" << QStringLiteral("40006 ステルスMode%1 +pic").arg(stealth ? " [x]" : "") << "---"
          << "40007 RSS +pic"
          << "40008 RSS 設定編集... +pic"
          << "---"
          << "40000 終了(&X) +pic";
    return lines;
}

// A window under the clock that counts the clicks it receives.
class ClickTarget : public QWidget
{
public:
    explicit ClickTarget(const QRect& rect) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        setGeometry(rect);
    }
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

// Switches the stealth mode on with the pointer off the clock (a pointer over
// the clock has the hole at once) and brings the pointer onto its centre
// (returned), where the hole opens.
QPoint OpenStealthHole(CLumidial& window)
{
    EXPECT_TRUE(Xdotool({"mousemove", "--sync", "700", "600"}));
    window.OnCommand(ID_STEALTH);
    EXPECT_TRUE(theApp.AppSettings.Stealth);
    EXPECT_TRUE(window.HoleRegion().isEmpty());
    const QPoint centre = window.geometry().center();
    EXPECT_TRUE(Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
    return centre;
}

class ClockMenuTest : public ClockWindowTest
{
protected:
    void TearDown() override
    {
        CHintDlg::SetSuppressed(false);
        ClockWindowTest::TearDown();
    }

    // The clock shown and switched to stealth mode (no hint on the way) over a
    // window that counts the clicks it receives; the pointer brought from off
    // the clock onto its centre (returned), where the hole opens.
    QPoint ShowClockInStealth()
    {
        CHintDlg::SetSuppressed(true);
        target.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&target));
        return OpenStealthHole(ShowClock());
    }

    ClickTarget target{QRect(200, 160, 150, 150)}; // shown by ShowClockInStealth
};

TEST_F(ClockMenuTest, PopupMenuListsEveryItemWithItsChecks)
{
    const platform::ScopedRecordingDesktop desktop; // an effect's error box, if any
    AppSettings& settings = theApp.AppSettings;
    settings.EffectPtn0 = 3;
    settings.EffectPtn1 = 80; // a code outside the menu: nothing checked
    settings.EffectPtn2 = 29;
    settings.Zoom = 120;
    CLumidial& window = ShowClock();

    struct Case
    {
        int zoom;
        int zoomId; // 0: no zoom item checked
        bool stealth;
    };
    for (const Case& c : {Case{120, 40104, false}, Case{75, 40100, true}, Case{70, 0, false},
                          Case{205, 40112, false}, Case{210, 0, false}}) {
        platform::SendAppMessage(platform::WM_SET_ZOOM, static_cast<platform::WPARAM>(c.zoom));
        settings.Stealth = c.stealth;
        QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(window.width() / 2, window.height() / 2));
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << c.zoom;
        EXPECT_EQ(Dump(*menu), ExpectedPopup(3, 80, 29, c.zoomId, c.stealth)) << c.zoom;
        EXPECT_EQ(menu->pos(), window.mapToGlobal(QPoint(window.width() / 2, window.height() / 2)));
        CloseMenu(menu);
    }
    settings.Stealth = false;

    // The clock's menu opened with a real click, and its popup at a position.
    const auto openPopup = [&window](int position) -> std::pair<QMenu*, QMenu*> {
        QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(20, 60));
        QMenu* menu = OpenMenu();
        if (!menu)
            return {};
        QAction* popup = menu->actions().at(position);
        if (!popup->menu())
            return {menu, nullptr};
        menu->setActiveAction(popup);
        QTest::keyClick(menu, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup->menu()->isVisible(); }));
        return {menu, popup->menu()};
    };

    // A chosen item is carried out once the menu has closed.
    const auto [menu, zoomPopup] = openPopup(5);
    ASSERT_NE(zoomPopup, nullptr);
    lmd::test::SaveScreen(menu->grab().toImage(), "clock_popup_menu");
    lmd::test::SaveScreen(zoomPopup->grab().toImage(), "clock_popup_menu_zoom");
    Click(*zoomPopup, 40103); // 110 %
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Zoom() == 110; }));

    // The back layer's effects: only the chosen one carries a mark.
    const auto [backMenu, backPopup] = openPopup(1);
    ASSERT_NE(backPopup, nullptr);
    lmd::test::SaveScreen(backPopup->grab().toImage(), "clock_popup_menu_back_effects");
    CloseMenu(backMenu);
}

// Each item of a shown menu that does not show whole: its text and its
// picture (in the icon column, at the style's small icon size) against the
// item's place.
QStringList MenuItemProblems(const QMenu& menu)
{
    QStringList problems;
    const int icon = menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QRect place = menu.actionGeometry(action);
        const QString text = QString(action->text()).remove('&');
        const int needed = icon + menu.fontMetrics().horizontalAdvance(text);
        if (place.width() < needed || place.height() < std::max(icon, menu.fontMetrics().height()))
            problems << QStringLiteral("%1: %2x%3 for %4")
                            .arg(text)
                            .arg(place.width())
                            .arg(place.height())
                            .arg(needed);
    }
    return problems;
}

TEST_F(ClockMenuTest, MenusTooltipAndPicturesFollowTheDesktopsScale)
{
    const platform::ScopedRecordingDesktop desktop;
    CLumidial& window = ShowClock();
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(window.width() / 2, window.height() / 2));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The pictures are drawn at the scale, as large as the icon column has grown.
    const int side = platform::Scaled(16);
    EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), side);
    for (const QAction* action : menu->actions()) {
        if (!action->icon().isNull()) {
            EXPECT_EQ(action->icon().availableSizes(), QList<QSize>({QSize(side, side)}))
                << action->text().toStdString();
        }
    }
    EXPECT_EQ(MenuItemProblems(*menu).join("; ").toStdString(), "");
    EXPECT_TRUE(FontsAtScale(*menu, {12}));
    // The menu and its items keep their 96-dpi sizes (167 by 206, items 22
    // high, separators 2) times the scale.
    EXPECT_TRUE(SizeAtScale(menu->size(), {167, 206}, 6)) << menu->width() << "x" << menu->height();
    EXPECT_EQ(menu->actionGeometry(menu->actions().at(0)).height(), platform::Scaled(22));
    EXPECT_EQ(menu->actionGeometry(menu->actions().at(4)).height(), platform::Scaled(2));
    SaveWindowScreen(*menu, "clock_popup_menu_scaled");
    QAction* zoom = menu->actions().at(5);
    menu->setActiveAction(zoom);
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->menu()->isVisible(); }));
    EXPECT_EQ(MenuItemProblems(*zoom->menu()).join("; ").toStdString(), "");
    CloseMenu(menu);

    // The tooltip's text at the scale, whole.
    QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), window.toolTip(), &window);
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        return tip != nullptr;
    }));
    EXPECT_EQ(TextFitProblems(*tip).join("; ").toStdString(), "");
    EXPECT_TRUE(FontsAtScale(*tip, {12}));
    SaveWindowScreen(*tip, "clock_tooltip_scaled");
    QToolTip::hideText();
}

TEST_F(ClockMenuTest, TooltipShowsZoomAndEffectsInItsFormat)
{
    const platform::ScopedRecordingDesktop desktop;
    AppSettings& settings = theApp.AppSettings;
    settings.Zoom = 120;
    settings.EffectPtn0 = 0;
    settings.EffectPtn1 = 80;
    settings.EffectPtn2 = 29;
    CLumidial& window = ShowClock();
    EXPECT_EQ(window.toolTip(),
              "表示倍率：120% \r\n※ホイールで変更可 \r\n奥側：そのまま \r\n中間：検証用 \r\n"
              "手前：外部シェーダー     ");

    // Shown, the text takes five lines, as with plain line feeds.
    const QLabel shown(window.toolTip());
    QString lineFeeds = window.toolTip();
    lineFeeds.replace("\r\n", "\n");
    EXPECT_EQ(shown.sizeHint(), QLabel(lineFeeds).sizeHint());
    EXPECT_GT(shown.sizeHint().height(), 4 * shown.fontMetrics().height());

    window.OnCommand(ID_EFFECT_MIDDLE + 2);
    platform::SendAppMessage(platform::WM_SET_ZOOM, 90);
    EXPECT_EQ(window.toolTip(),
              "表示倍率：90% \r\n※ホイールで変更可 \r\n奥側：そのまま \r\n中間：モノクロ \r\n"
              "手前：外部シェーダー     ");

    struct Case
    {
        int code;
        const char* name;
    };
    for (const Case& c : {Case{-1, "検証用"}, Case{0, "そのまま"}, Case{17, "イメージ再生"},
                          Case{29, "外部シェーダー"}, Case{30, "検証用"}, Case{50, "検証用"}})
        EXPECT_EQ(GetEffectName(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST_F(ClockMenuTest, TrayIconDocksItsMenuOpensAndADoubleClickRecaptures)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "no notification area on this display";
    const platform::ScopedRecordingDesktop desktop;
    theApp.AppSettings.Stealth = true;
    CLumidial& window = ShowClock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.TrayIcon()->geometry().isEmpty(); }));
    const QPoint icon = window.TrayIcon()->geometry().center();
    desktop->cursorPos = icon;

    ASSERT_TRUE(
        Xdotool({"mousemove", "--sync", QString::number(icon.x()), QString::number(icon.y()), "click", "1"}));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Dump(*menu), QStringList({"40002 設定...(&S) +pic", "40005 ロック +pic", "40006 ステルスMode [x] +pic",
                                        "40009 ログイン時に起動", "---", "40000 終了(&X) +pic"}));
    Click(*menu, ID_LOCK);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop->locks == 1; }));

    // The right button opens the same menu.
    ASSERT_TRUE(Xdotool({"click", "3"}));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Dump(*menu).size(), 6);
    CloseMenu(menu);

    // A real double click re-captures, and opens no menu on its way.
    const MessageCounter recaptures(window, platform::WM_RECAPTURE_BACKGROUND);
    const MessageCounter trayMessages(window, platform::WM_TRAY_NOTIFY);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(icon.x()), QString::number(icon.y()), "click",
                         "--repeat", "2", "--delay", QString::number(interval / 4), "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recaptures.count == 1; }));
    QTest::qWait(interval + 200); // a menu would open once the double-click time is over
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(trayMessages.count, 1);
    platform::PostAppMessage(platform::WM_TRAY_NOTIFY, 2, TRAY_LBUTTONDBLCLK); // not our icon
    QTest::qWait(200);
    EXPECT_EQ(recaptures.count, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// "ログイン時に起動" in the tray menu writes the login start entry, which runs
// this very program, and removes it again; its check mark shows whether the
// entry is there when the menu opens, whoever made or removed it. When the
// entry cannot be written, a box says so and nothing changes.
TEST_F(ClockMenuTest, StartAtLoginWritesAndRemovesTheLoginStartEntry)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "no notification area on this display";
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray usersConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", usersConfig); });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.path() + "/autostart/lumidial.desktop";

    const platform::ScopedRecordingDesktop desktop;
    CLumidial& window = ShowClock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.TrayIcon()->geometry().isEmpty(); }));
    const QPoint icon = window.TrayIcon()->geometry().center();
    desktop->cursorPos = icon;
    // The pointer rests on the icon from here on (a synchronous move to where
    // it already is would wait for a motion that never comes).
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(icon.x()), QString::number(icon.y())}));
    // Opens the tray menu with a real click; null when it lacks the item.
    const auto openTrayMenu = [&]() -> QMenu* {
        EXPECT_TRUE(Xdotool({"click", "1"}));
        QMenu* menu = OpenMenu();
        EXPECT_NE(menu, nullptr);
        return menu && FindAction(*menu, ID_START_AT_LOGIN) ? menu : nullptr;
    };
    const auto checked = [](QMenu& menu) { return FindAction(menu, ID_START_AT_LOGIN)->isChecked(); };

    QMenu* menu = openTrayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(checked(*menu));
    Click(*menu, ID_START_AT_LOGIN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry); }));
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), platform::AutostartEntry(QCoreApplication::applicationFilePath()));

    menu = openTrayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(checked(*menu));
    Click(*menu, ID_START_AT_LOGIN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(entry); }));

    // Made by hand while the menu was closed: the mark shows it.
    ASSERT_TRUE(QDir().mkpath(config.path() + "/autostart"));
    QFile byHand(entry);
    ASSERT_TRUE(byHand.open(QIODevice::WriteOnly));
    byHand.close();
    menu = openTrayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(checked(*menu));
    CloseMenu(menu);
    ASSERT_TRUE(QFile::remove(entry));

    // The settings folder is a file: the entry cannot be written.
    ASSERT_TRUE(QDir(config.path() + "/autostart").removeRecursively());
    QFile blocker(config.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    menu = openTrayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(checked(*menu));
    Click(*menu, ID_START_AT_LOGIN);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->messageBoxes.size() == 1; }));
    EXPECT_EQ(desktop->messageBoxes[0].text, "ログイン時の起動を設定できませんでした。\n" + entry);
    EXPECT_TRUE(QFileInfo(config.path() + "/autostart").isFile());
}

TEST_F(ClockMenuTest, FeedListOpensForEditingWithItsPathAsOneArgumentAndLockIsRecorded)
{
    const platform::ScopedRecordingDesktop desktop;
    CLumidial& window = ShowClock();
    const QString exeDir = folder.filePath("my clock");
    ASSERT_TRUE(QDir().mkpath(exeDir));
    platform::paths::SetExeDirOverride(exeDir);
    QFile settings(exeDir + "/LMD.ini"); // portable use: the user's files beside the executable
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
    // The item chosen from the clock's menu, opened with a real right click.
    const auto chooseFeedListItem = [&window] {
        QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(window.width() / 2, window.height() / 2));
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Click(*menu, ID_RSS_EDIT);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        QCoreApplication::processEvents(); // the command, posted as the item was chosen
    };

    // No feed list, and none of the program's own to copy (the folder's was
    // its own): a message says where the list belongs, and nothing opens.
    chooseFeedListItem();
    EXPECT_TRUE(desktop->textFiles.empty());
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_TRUE(desktop->messageBoxes[0].text.endsWith("\n" + exeDir + "/lmd_rss.ini"))
        << desktop->messageBoxes[0].text.toStdString();
    EXPECT_EQ(desktop->messageBoxes[0].style, platform::MB_OK | platform::MB_ICONWARNING);

    QFile list(exeDir + "/lmd_rss.ini");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    chooseFeedListItem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->textFiles.empty(); }));
    EXPECT_EQ(desktop->textFiles, std::vector<QString>{exeDir + "/lmd_rss.ini"});
    EXPECT_TRUE(desktop->opened.empty()); // the text file opener, not a bare xdg-open
    EXPECT_EQ(platform::OpenCommand(desktop->textFiles[0]).arguments, QStringList{exeDir + "/lmd_rss.ini"});

    // An installed program used portably: its own list, among its data, is
    // copied beside the executable first, and that copy opens.
    const QString installed = folder.filePath("usr");
    ASSERT_TRUE(QDir().mkpath(installed + "/bin") && QDir().mkpath(installed + "/share/lumidial/shaders"));
    for (const auto& [file, contents] :
         {std::pair{"/bin/LMD.ini", ""}, {"/share/lumidial/lmd_rss.ini", "A,file:///a\n"}}) {
        QFile out(installed + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    platform::paths::SetExeDirOverride(installed + "/bin");
    chooseFeedListItem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->textFiles.size() == 2; }));
    EXPECT_EQ(desktop->textFiles[1], installed + "/bin/lmd_rss.ini");
    QFile copy(installed + "/bin/lmd_rss.ini");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "A,file:///a\n");
    EXPECT_EQ(desktop->messageBoxes.size(), 1u);

    window.OnCommand(ID_LOCK);
    EXPECT_EQ(desktop->locks, 1);
}

// Answers each hint dialog that opens: ticks its box when asked to, and closes it
// with OK or from its title bar.
class HintAnswerer
{
public:
    HintAnswerer(bool tick, bool ok) : tick_(tick), ok_(ok)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    int shown = 0;
    std::function<void(CHintDlg&)> inspect;

private:
    void Answer()
    {
        auto* hint = lmd::test::ShownWindow<CHintDlg>();
        if (!hint || !hint->isVisible())
            return;
        ++shown;
        if (inspect)
            inspect(*hint);
        if (tick_)
            QTest::mouseClick(hint->Controls().ItemAs<QCheckBox>(CHintDlg::IDC_CHECK_HIDE), Qt::LeftButton);
        if (ok_)
            QTest::mouseClick(hint->Controls().ItemAs<QPushButton>(1), Qt::LeftButton);
        else
            hint->reject();
    }

    bool tick_;
    bool ok_;
    QTimer timer_;
};

TEST_F(ClockMenuTest, HintShowsOnceWhenTickedAndEveryTimeWhenNot)
{
    CLumidial& window = ShowClock();
    struct Case
    {
        bool tick;
        bool ok;
        int shownInThreeSwitchOns;
    };
    for (const Case& c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, true, 3}}) {
        CHintDlg::SetSuppressed(false);
        theApp.AppSettings.Stealth = false;
        HintAnswerer answerer(c.tick, c.ok);
        for (int round = 0; round < 3; ++round) {
            window.OnCommand(ID_STEALTH);
            EXPECT_TRUE(theApp.AppSettings.Stealth);
            window.OnCommand(ID_STEALTH); // switching off never shows it
            EXPECT_FALSE(theApp.AppSettings.Stealth);
        }
        EXPECT_EQ(answerer.shown, c.shownInThreeSwitchOns) << c.tick << c.ok;
    }
    CHintDlg::SetSuppressed(false);
}

TEST_F(ClockMenuTest, HintDialogFollowsItsTemplate)
{
    CHintDlg hint;
    hint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    EXPECT_EQ(hint.windowTitle(), "HINT");
    // 227 by 189 dialog units at the desktop's scale, wider where its longest
    // line needs it, with the template's right margin beside that line: every
    // text shows whole on its line, from its place in the template.
    EXPECT_EQ(hint.height(), platform::DluToPixelsY(189));
    const std::map<QString, QPoint> lineStarts{
        {"■ステルスModeの解除操作について", {31, 12}},
        {"１．タスクトレイのアイコンメニューから解除する", {16, 29}},
        {"２．CTRLキーを押下している間、ステルスModeが解除されるので", {16, 129}},
        {"そのまま本体メニューから解除する", {25, 140}}};
    int lineEnds = 0;
    for (const QLabel* label : hint.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        const QPoint start = lineStarts.at(label->text());
        EXPECT_EQ(label->pos(), platform::MapDialogRect(QRect(start, QSize())).topLeft());
        EXPECT_LT(label->height(), 2 * QFontMetrics(label->font()).lineSpacing())
            << "one line, not centred in the height of two";
        lineEnds = std::max(lineEnds, label->geometry().right() + 1);
    }
    EXPECT_EQ(hint.width(), std::max(platform::DluToPixelsX(227), lineEnds + platform::DluToPixelsX(7)));
    EXPECT_EQ(TextFitProblems(hint), QStringList());
    EXPECT_TRUE(FontsAtScale(hint, {11})) << FontPixelSizes(hint).size();
    const auto* ok = hint.Controls().ItemAs<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), platform::MapDialogRect(QRect(170, 168, 50, 14)));
    const auto* check = hint.Controls().ItemAs<QCheckBox>(CHintDlg::IDC_CHECK_HIDE);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "次回から表示しない");
    EXPECT_FALSE(check->isChecked());
    const auto* icon = hint.Controls().ItemAs<QLabel>(CHintDlg::IDC_STATIC_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), platform::Scaled(QSize(32, 32)));

    // The two pictures at their places, at the size of their bitmaps at the
    // desktop's scale, and the texts.
    QStringList texts;
    std::vector<QRect> pictures;
    for (const QLabel* label : hint.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->text().isEmpty())
            texts << label->text();
        else if (!label->pixmap().isNull() && label != icon)
            pictures.push_back(label->geometry());
    }
    EXPECT_EQ(texts, QStringList({"■ステルスModeの解除操作について",
                                  "１．タスクトレイのアイコンメニューから解除する",
                                  "２．CTRLキーを押下している間、ステルスModeが解除されるので",
                                  "そのまま本体メニューから解除する"}));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], QRect(platform::MapDialogRect(QRect(33, 41, 0, 0)).topLeft(),
                                 platform::Scaled(platform::LoadBitmap("HINT_TASKTRAY_MENU").size())));
    EXPECT_EQ(pictures[1], QRect(platform::MapDialogRect(QRect(31, 152, 0, 0)).topLeft(),
                                 platform::Scaled(platform::LoadBitmap("HINT_CTRL").size())));
    SaveWindowScreen(hint, "clock_stealth_hint");
}

TEST_F(ClockMenuTest, StealthHoleFollowsThePointerAndLetsClicksThrough)
{
    // The pointer onto the clock: a rounded square hole opens around it.
    const QPoint centre = ShowClockInStealth();
    CLumidial& window = *clock;
    ASSERT_FALSE(window.HoleRegion().isEmpty());
    const QPoint at = centre - window.geometry().topLeft();
    // At zoom 100: 52 by 52 around the pointer, corners cut, the middle open.
    EXPECT_EQ(window.HoleRegion().boundingRect(), QRect(at.x() - 26, at.y() - 26, 52, 52));
    EXPECT_FALSE(window.HoleRegion().contains(QPoint(at.x() - 26, at.y() - 26)));
    EXPECT_TRUE(window.HoleRegion().contains(QPoint(at.x() - 26, at.y())));
    EXPECT_TRUE(window.HoleRegion().contains(at));
    EXPECT_EQ(window.WindowRegion(), window.EllipseRegion().subtracted(window.HoleRegion()));
    // The X server holds the same shape for pixels and for the pointer.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ShapeRegion(window, XShape::Bounding) == window.WindowRegion(); }));
    EXPECT_EQ(ShapeRegion(window, XShape::Input), window.WindowRegion());

    // A click in the hole reaches the window beneath.
    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.clicks == 1; }));
    EXPECT_FALSE(window.IsDragging());

    // Off the clock, it is whole again.
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "700", "600"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.HoleRegion().isEmpty(); }));
    EXPECT_EQ(window.WindowRegion(), window.EllipseRegion());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ShapeRegion(window, XShape::Input) == window.EllipseRegion(); }));

    // With Control held the pointer reaches the clock itself: its menu opens.
    ASSERT_TRUE(Xdotool({"keydown", "Control_L", "mousemove", "--sync", QString::number(centre.x()),
                         QString::number(centre.y())}));
    QTest::qWait(100); // moves with Control held leave the clock whole
    EXPECT_TRUE(window.HoleRegion().isEmpty());
    ASSERT_TRUE(Xdotool({"click", "3", "keyup", "Control_L"}));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    CloseMenu(menu);
    EXPECT_EQ(target.clicks, 1);

    // Switched off, the clock takes clicks again.
    window.OnCommand(ID_STEALTH);
    EXPECT_EQ(window.WindowRegion(), window.EllipseRegion());
}

// The pointer leaves the clock for a place where the program has no window, so
// that it sees no move meanwhile, and comes back to the very pixel it left the
// clock from: the hole opens there as anywhere else, and a right click in it
// reaches the window beneath instead of opening the clock's menu.
TEST_F(ClockMenuTest, StealthHoleOpensWhereThePointerComesBack)
{
    const QPoint centre = ShowClockInStealth();
    CLumidial& window = *clock;

    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "1150", "950"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.HoleRegion().isEmpty(); }));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
    const QPoint at = centre - window.geometry().topLeft();
    EXPECT_EQ(window.HoleRegion().boundingRect(), QRect(at.x() - 26, at.y() - 26, 52, 52));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShapeRegion(window, XShape::Input) == window.WindowRegion(); }));

    ASSERT_TRUE(Xdotool({"click", "3"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.clicks == 1; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        CloseMenu(menu);
    window.OnCommand(ID_STEALTH);
}

TEST_F(ClockMenuTest, StealthHoleOutlivesATopMostChangeAndANewXWindow)
{
    ShowClockInStealth();
    CLumidial& window = *clock;

    // A change of the top-most state keeps the hole in the clock's shapes; so
    // does a change of the stays-on-top flag made past the clock, for which Qt
    // makes a new X window: the hole is in its shapes from the start. A click
    // in it still reaches the window beneath.
    for (int change = 0; change < 4; ++change) {
        const bool anew = change % 2 == 1;
        SCOPED_TRACE(anew ? "a new X window" : "TopMost switched");
        const unsigned long before = platform::CurrentXWindow(window);
        const bool onTop = !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (anew) {
            window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
            window.show();
            ASSERT_NE(platform::CurrentXWindow(window), before);
        } else {
            window.SetTopMost(onTop);
        }
        theApp.AppSettings.TopMost = onTop;
        ASSERT_FALSE(window.HoleRegion().isEmpty());
        EXPECT_EQ(ShapeRegion(window, XShape::Bounding), window.WindowRegion());
        EXPECT_EQ(ShapeRegion(window, XShape::Input), window.WindowRegion());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(Xdotool({"click", "1"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.clicks == change + 1; }));
        EXPECT_FALSE(window.IsDragging());
    }
    window.OnCommand(ID_STEALTH);
}

TEST_F(ClockMenuTest, StealthHoleSizeFollowsTheZoom)
{
    theApp.AppSettings.Zoom = 200;
    theApp.AppSettings.Stealth = true;
    // The pointer away from where the clock shows (a clock that shows under
    // the pointer opens its hole there at once).
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "800", "650"}));
    CLumidial& window = ShowClock();
    const QPoint centre = window.geometry().center();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.HoleRegion().isEmpty(); }));
    const QPoint at = centre - window.geometry().topLeft();
    EXPECT_EQ(window.HoleRegion().boundingRect(), QRect(at.x() - 52, at.y() - 52, 104, 104));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "800", "650"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.HoleRegion().isEmpty(); }));
}

// Stealth mode on the test desktops: where the hole is when it starts, and
// how Control holds it.
class ClockStealthTest : public ClockMenuTest
{
protected:
    // The pointer to the point of the screen (xdotool's wait for the move
    // would not end were it there already).
    static void PointerTo(QPoint point)
    {
        if (QCursor::pos() != point)
            EXPECT_TRUE(
                Xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y())}));
    }

    // The clock shown over the window that counts clicks, stealth mode still
    // off, and the pointer brought from off the clock onto its centre
    // (returned), where the clock has seen it.
    QPoint ShowClockUnderThePointer()
    {
        target.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&target));
        PointerTo(QPoint(700, 600));
        const QPoint centre = ShowClock().geometry().center();
        PointerTo(centre);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clock->underMouse(); }));
        return centre;
    }

    // Whether the hole is around the point of the screen, in the X server's
    // input shape too, so that a click there passes through.
    bool HoleAt(QPoint point) const
    {
        const QPoint at = point - clock->geometry().topLeft();
        return clock->HoleRegion().contains(at) &&
               ShapeRegion(*clock, XShape::Input) == clock->WindowRegion();
    }

    // A right click where the pointer is reaches the window beneath, and no
    // menu opens.
    void ExpectRightClickPassesThrough()
    {
        const int before = target.clicks;
        ASSERT_TRUE(Xdotool({"click", "3"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.clicks == before + 1; }));
        if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ADD_FAILURE() << "the clock's menu opened";
            CloseMenu(menu);
        }
    }
};

// Releases Control on the test display when it goes, whatever the test did.
struct ControlHeld
{
    ControlHeld() { EXPECT_TRUE(Xdotool({"keydown", "Control_L"})); }
    ~ControlHeld() { EXPECT_TRUE(Xdotool({"keyup", "Control_L"})); }
    ControlHeld(const ControlHeld&) = delete;
    ControlHeld& operator=(const ControlHeld&) = delete;
};

// Stealth switched on over the clock: the hole is around the pointer from that
// moment, whether the pointer moves again or not, and the first click on the
// clock passes through. From the clock's own menu, with the hint answered by a
// click on OK (the pointer then back onto the clock) or by the keyboard (the
// pointer resting on the clock under or beside the hint, unseen by the clock
// meanwhile); and by the command itself, with a click at once, before the
// program has looked at anything else.
TEST_F(ClockStealthTest, TheHoleIsAtThePointerAsStealthStarts)
{
    enum class Start
    {
        HintOkClicked,
        HintOkByKeyboard,
        CommandThenClickAtOnce,
    };
    struct Case
    {
        const char* what;
        Start start;
    };
    const Case cases[] = {
        {"hint OK clicked", Start::HintOkClicked},
        {"hint OK by the keyboard", Start::HintOkByKeyboard},
        {"command, click at once", Start::CommandThenClickAtOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHintDlg::SetSuppressed(false);
        const QPoint centre = ShowClockUnderThePointer();
        if (c.start == Start::CommandThenClickAtOnce) {
            CHintDlg::SetSuppressed(true);
            clock->OnCommand(ID_STEALTH);
            ASSERT_TRUE(theApp.AppSettings.Stealth);
        } else {
            const auto open = [&] {
                ASSERT_TRUE(Xdotool({"click", "3"}));
                QMenu* menu = OpenMenu();
                ASSERT_NE(menu, nullptr);
                QAction* stealth = FindAction(*menu, ID_STEALTH);
                ASSERT_NE(stealth, nullptr);
                ASSERT_TRUE(Click(menu->mapToGlobal(menu->actionGeometry(stealth).center())));
            };
            const auto answer = [&](CHintDlg& hint) {
                auto* ok = hint.Controls().ItemAs<QPushButton>(1);
                ASSERT_NE(ok, nullptr);
                if (c.start == Start::HintOkByKeyboard) {
                    PointerTo(centre);
                    QTest::keyClick(&hint, Qt::Key_Return);
                } else {
                    ASSERT_TRUE(Click(ok->mapToGlobal(ok->rect().center())));
                }
                EXPECT_TRUE(QTest::qWaitFor([&] { return !hint.isVisible(); }));
            };
            ASSERT_TRUE(WithShownDialog<CHintDlg>(open, answer));
            ASSERT_TRUE(theApp.AppSettings.Stealth);
            PointerTo(centre);
            EXPECT_TRUE(QTest::qWaitFor([&] { return HoleAt(centre); }));
        }
        ExpectRightClickPassesThrough();

        clock->OnCommand(ID_STEALTH);
        EXPECT_FALSE(theApp.AppSettings.Stealth);
        EXPECT_EQ(clock->WindowRegion(), clock->EllipseRegion());
    }
}

// With Control held the hole stays where it is while the pointer moves in it
// and rests there (the hole is looked at again every few milliseconds): steps
// that a following hole would take along lead out of it onto the clock, where
// a right click opens the clock's menu. Without Control the hole follows again.
TEST_F(ClockStealthTest, ControlHeldKeepsTheHoleWhereItIs)
{
    const QPoint centre = ShowClockInStealth();
    CLumidial& window = *clock;
    ASSERT_TRUE(QTest::qWaitFor([&] { return HoleAt(centre); }));
    const QRegion hole = window.HoleRegion();
    const auto to = [&](int dx) {
        return Xdotool(
            {"mousemove", "--sync", QString::number(centre.x() + dx), QString::number(centre.y())});
    };
    {
        const ControlHeld control;
        // 26 pixels is half the hole's side at this zoom; the clock reaches 65
        // pixels from its centre.
        for (const int dx : {12, 24, 36, 48}) {
            ASSERT_TRUE(to(dx));
            EXPECT_FALSE(QTest::qWaitFor([&] { return window.HoleRegion() != hole; }, 200)) << dx;
        }
        ASSERT_TRUE(Xdotool({"click", "3"}));
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        CloseMenu(menu);
        EXPECT_EQ(target.clicks, 0);
    }
    ASSERT_TRUE(to(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return HoleAt(centre); }));
    ASSERT_TRUE(to(12));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return HoleAt(centre + QPoint(12, 0)) && !HoleAt(centre - QPoint(20, 0)); }));
    ExpectRightClickPassesThrough();
    window.OnCommand(ID_STEALTH);
}

} // namespace
