// Every window of the program opened in English (these tests run under an
// English locale only, at 96, 144 and 192 dpi): the texts it shows, in its
// controls, lists, tabs, menus, tooltips and title, hold no Japanese and fit
// their controls; its boxes and choosers are asked in English too.
#include "about/about_dlg.h"
#include "app/alarm_dlg.h"
#include "app/hint_dlg.h"
#include "app/splash_wnd.h"
#include "controls/button_vq.h"
#include "demos/demo_list.h"
#include "demos/gax_dlg.h"
#include "platform/api/color_dialog.h"
#include "platform/api/language.h"
#include "platform/api/resources.h"
#include "platform/desktop/desktop.h"
#include "rss/rss_dlg.h"
#include "settings/choosers.h"
#include "settings/prop_page2.h"
#include "settings/prop_page4.h"
#include "settings/prop_page6.h"
#include "settings/prop_page7.h"
#include "settings/settings_dialog.h"
#include "settings/settings_pages.h"
#include "store/app_settings.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_scale.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

// Last: it brings Xlib, whose macros clash with Qt names.
#include "tests/about/about_dialog_fixture.h"
#include "tests/app/clock_window_fixture.h"

namespace {

using namespace lmd::test;

bool HasJapanese(const QString& text)
{
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF01}-\\x{FFEF}]"));
    return text.contains(japanese);
}

void AddTreeItem(QStringList& texts, const QTreeWidgetItem& item)
{
    texts << item.text(0) << item.toolTip(0);
    for (int i = 0; i < item.childCount(); ++i)
        AddTreeItem(texts, *item.child(i));
}

// Every text the window shows: its title and tooltip, and those of its shown
// controls: labels, buttons, check boxes, group boxes, edits, combo boxes' and
// lists' items, tabs and tree items.
QStringList ShownTexts(const QWidget& window)
{
    QStringList texts{window.windowTitle(), window.toolTip()};
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        texts << w->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            texts << group->title();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            texts << edit->text() << edit->placeholderText();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            texts << plain->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(w))
            texts << rich->toPlainText();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        else if (const auto* tree = qobject_cast<const QTreeWidget*>(w))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                AddTreeItem(texts, *tree->topLevelItem(i));
    }
    return texts;
}

// The texts of a menu and its submenus.
QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts{menu.title()};
    for (const QAction* action : menu.actions()) {
        texts << action->text() << action->toolTip();
        if (action->menu())
            texts << MenuTexts(*action->menu());
    }
    return texts;
}

// The texts among these that hold Japanese, joined for a failure's message.
std::string Japanese(const QStringList& texts)
{
    QStringList found;
    for (const QString& text : texts)
        if (HasJapanese(text))
            found << '"' + text + '"';
    return found.join(u' ').toStdString();
}

// Owner-drawn buttons draw their text beside their picture.
const TextArea kOwnerDrawn = [](const QWidget& control) -> std::optional<QRect> {
    if (const auto* button = qobject_cast<const CButtonVq*>(&control))
        return button->TextRect();
    return std::nullopt;
};

// A shown window's texts: none Japanese, every one whole (but the problems
// that `ignored` names); its screenshot.
void ExpectEnglishAndWhole(const QWidget& window, const QString& name,
                           const std::function<bool(const QString& problem)>& ignored = {})
{
    EXPECT_EQ(Japanese(ShownTexts(window)), "") << name.toStdString();
    QStringList problems = TextFitProblems(window, kOwnerDrawn);
    if (ignored)
        problems.removeIf(ignored);
    EXPECT_EQ(problems.join("; ").toStdString(), "") << name.toStdString();
    SaveWindowScreen(window, "english_" + name);
}

TEST(EnglishWindowsTest, TheLocaleChoseEnglish)
{
    ASSERT_EQ(platform::CurrentLanguage(), platform::Language::English);
    EXPECT_EQ(QCoreApplication::translate("CLumidial", "終了(&X)"), "&Quit");
}

class EnglishClockTest : public ClockWindowTest
{
};

// Both menus, with every submenu, and the clock's tooltip.
TEST_F(EnglishClockTest, MenusAndTooltip)
{
    const platform::ScopedRecordingDesktop desktop;
    CLumidial& window = ShowClock();
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(window.width() / 2, window.height() / 2));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const QStringList popup = MenuTexts(*menu);
    EXPECT_EQ(Japanese(popup), "");
    EXPECT_TRUE(popup.contains("&Settings...") && popup.contains("&Quit") && popup.contains("Frosted Glass"))
        << popup.join(" | ").toStdString();
    CloseMenu(menu);

    EXPECT_EQ(Japanese({window.toolTip()}), "");
    EXPECT_TRUE(window.toolTip().startsWith("Zoom: ")) << window.toolTip().toStdString();

    // The tray icon's menu, opened with a click on the icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // no notification area on this display
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.TrayIcon()->geometry().isEmpty(); }));
    const QPoint icon = window.TrayIcon()->geometry().center();
    desktop->cursorPos = icon;
    ASSERT_TRUE(
        Xdotool({"mousemove", "--sync", QString::number(icon.x()), QString::number(icon.y()), "click", "1"}));
    QMenu* tray = OpenMenu();
    ASSERT_NE(tray, nullptr);
    const QStringList trayTexts = MenuTexts(*tray);
    EXPECT_EQ(Japanese(trayTexts), "");
    EXPECT_TRUE(trayTexts.contains("Lock Screen")) << trayTexts.join(" | ").toStdString();
    CloseMenu(tray);
}

TEST_F(EnglishClockTest, StealthHintWithItsEnglishPicture)
{
    CHintDlg hint;
    hint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    ExpectEnglishAndWhole(hint, "hint");
    // The tray menu's picture is the one drawn with English items.
    EXPECT_EQ(platform::ResourcePath("bitmap", "HINT_TASKTRAY_MENU"), ":/bitmap/HINT_TASKTRAY_MENU_EN");
    const QImage english = platform::LoadBitmap("HINT_TASKTRAY_MENU");
    const QImage japanese = QImage(QStringLiteral(":/bitmap/HINT_TASKTRAY_MENU")).convertToFormat(english.format());
    ASSERT_FALSE(japanese.isNull());
    EXPECT_EQ(english.size(), japanese.size());
    EXPECT_NE(english, japanese);
}

TEST_F(EnglishClockTest, AlarmPopupWithItsSnoozeChoicesAndDayName)
{
    QWidget clock;
    AlarmSetting alarm;
    alarm.AlarmMsg = QStringLiteral("目覚まし"); // the user's own text stays as written
    const std::unique_ptr<CAlarmDlg> popup = CreateAlarmPopup(clock, 2, alarm, 150);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
    QStringList texts = ShownTexts(*popup);
    texts.removeAll(alarm.AlarmMsg);
    EXPECT_EQ(Japanese(texts), "");
    EXPECT_EQ(popup->windowTitle(), "Lumidial Alarm 3");
    EXPECT_EQ(TextFitProblems(*popup, kOwnerDrawn).join("; ").toStdString(), "");
    SaveWindowScreen(*popup, "english_alarm");
    const QDateTime monday(QDate(2026, 12, 14), QTime(7, 5));
    EXPECT_EQ(FormatAlarmTimeLine(monday), "07:05  2026/12/14 (Monday)");
}

TEST_F(EnglishClockTest, Splash)
{
    QPointer<CSplashWnd> splash = new CSplashWnd("3.50", platform::LoadBitmap("SPLASH"));
    splash->Create(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.data()));
    EXPECT_EQ(Japanese(ShownTexts(*splash)), "");
    delete splash.data();
}

class EnglishSettingsTest : public SettingsPageTest
{
};

// The settings dialog's tree and its seven pages, each shown by a click on
// its tree item, and the choosers its pages open.
TEST_F(EnglishSettingsTest, EveryPageAndTheChoosers)
{
    const ScopedRecordingChoosers choosers;
    Settings().FrameType = 17; // the external image: the file button is enabled
    CSettingsDialog dialog;
    AddSettingsPages(dialog);
    dialog.SetTreeImageList(LoadImageList("TREE_ITEM_IMAGE", 16, 0x000000));
    dialog.SetTitle("LMD Settings");
    dialog.SetLogoText("LMD");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* tree = dialog.Tree();
    QStringList pages;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QRect item = tree->visualItemRect(tree->topLevelItem(i));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(dialog.CurrentPageIndex(), i);
        pages << tree->topLevelItem(i)->text(0);
        EXPECT_LE(item.left() + tree->iconSize().width() +
                      tree->fontMetrics().horizontalAdvance(pages.back()),
                  tree->viewport()->width())
            << pages.back().toStdString();
        ExpectEnglishAndWhole(dialog, QStringLiteral("settings_page%1").arg(i + 1));
    }
    EXPECT_EQ(pages, QStringList({"Dial 1", "Dial 2", "Frame", "Effects", "General", "Alarms", "Version"}));

    // The frame page's file chooser and the effect page's folder chooser,
    // each opened with a click on its page's button.
    for (const int page : {2, 3}) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(page)).center());
        QWidget* shown = nullptr;
        for (QWidget* button : dialog.findChildren<QWidget*>(QStringLiteral("control%1").arg(CPropPage2::IDC_FOLDER)))
            shown = button->isVisible() ? button : shown;
        ASSERT_NE(shown, nullptr) << page;
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(8, shown->height() / 2));
    }
    ASSERT_EQ(choosers->files.size(), 1u);
    ASSERT_EQ(choosers->folders.size(), 1u);
    const FileChooserRequest file = choosers->files.front();
    EXPECT_EQ(file.title, "Select Frame Image");
    EXPECT_EQ(Japanese({file.title, file.filter, choosers->folders.front().title}), "");

    // The chooser itself: its title and filters ours, its own texts Qt's English ones.
    SystemChoosers system;
    const bool ran = WithShownDialog<QFileDialog>(
        [&] { system.ChooseFile(nullptr, file); },
        [](QFileDialog& chooser) {
            EXPECT_EQ(Japanese(ShownTexts(chooser)), "");
            EXPECT_TRUE(chooser.nameFilters().contains("BMP images (*.bmp)"))
                << chooser.nameFilters().join(";;").toStdString();
        });
    EXPECT_TRUE(ran);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings file is the same in English: the alarm page shows an alarm's
// message as the user wrote it and its repetition in English, and what the
// page holds, saved, is the file it was read from, byte for byte.
TEST_F(EnglishSettingsTest, TheSettingsFileRoundTripsUnchanged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppSettings written;
    LoadAppSettings(written, folder.filePath("missing.ini")); // the defaults a first start reads
    written.Alarms[0] = {true, 11, 12, 24, 7, 30, 0x00FFFF, QStringLiteral("朝会の準備、資料は3部")};
    written.Alarms[1] = {true, 3, 0, 0, 22, 0, 0xFFFFFF, QStringLiteral("Take out the bins")};
    const QString first = folder.filePath("first.ini");
    ASSERT_TRUE(SaveAppSettings(written, first));
    LoadAppSettings(Settings(), first);

    const std::unique_ptr<CPropPage4> page = OpenPage<CPropPage4>(mainWindow);
    EXPECT_EQ(page->Item<QComboBox>(CPropPage4::IDC_TIMING)->currentText(), "On date");
    EXPECT_EQ(page->Item<QComboBox>(CPropPage4::IDC_TIMING + 1)->currentText(), "Sun");
    EXPECT_TRUE(ShownTexts(*page).contains(written.Alarms[0].AlarmMsg));
    ASSERT_TRUE(page->UpdateData(true));

    const QString second = folder.filePath("second.ini");
    ASSERT_TRUE(SaveAppSettings(Settings(), second));
    EXPECT_EQ(FileBytes(second).toStdString(), FileBytes(first).toStdString());
}

TEST_F(EnglishSettingsTest, SntpDialog)
{
    CPropPage6 dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectEnglishAndWhole(dialog, "sntp");
    EXPECT_EQ(dialog.QueryButton()->text(), "Get Time");
}

TEST(EnglishDialogsTest, ColourDialog)
{
    platform::CColorDialog dialog(0x336699);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectEnglishAndWhole(dialog, "colour_dialog");
}

TEST(EnglishDialogsTest, AboutDialogOnEachOfItsTenTabs)
{
    const platform::ScopedRecordingDesktop desktop; // a shader's error box, if any
    std::unique_ptr<CAboutDlg> about;
    OpenAboutDialog(about);
    const CAboutDlg& dialog = *about;
    QTabBar* tabs = dialog.TabCtrl()->TabBar();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 10);
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        ASSERT_EQ(tabs->currentIndex(), i);
        // The tabs scroll (in Japanese too): a tab is whole once it is chosen
        // and scrolled into view; the others may stand partly out of view.
        const QString current = '"' + tabs->tabText(i) + '"';
        ExpectEnglishAndWhole(dialog, QStringLiteral("about_tab%1").arg(i + 1), [&](const QString& problem) {
            return problem.startsWith("QTabBar") && !problem.contains(current);
        });
    }
    EXPECT_EQ(tabs->tabText(0), "App Name");
}

TEST(EnglishDialogsTest, DemoDialogAndItsList)
{
    CGaxDlg dialog;
    dialog.Create(MakeDemoList());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectEnglishAndWhole(dialog, "demo_dialog");
    auto* list = dialog.findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemText(0), "Arithmetic Owl");
}

TEST(EnglishDialogsTest, TickerWithoutItsFeedListSaysSoInEnglish)
{
    QTemporaryDir folder;
    platform::paths::SetExeDirOverride(folder.path());
    const platform::ScopedRecordingDesktop desktop;
    CRssDlg ticker;
    EXPECT_FALSE(ticker.OnInitDialog());
    platform::paths::SetExeDirOverride({});
    ASSERT_EQ(desktop->messageBoxes.size(), 1u);
    EXPECT_EQ(desktop->messageBoxes.front().text, "Could not read the feed list lmd_rss.ini.");
}

// The settings file's troubles, told in English, the system's reason too (the
// C library speaks the program's language): the clock installed for a user
// whose config folder is a temporary one.
class EnglishSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(root_.filePath("bin")));
        platform::paths::SetExeDirOverride(root_.filePath("bin"));
        // An English locale alone, as a user's session often has it: no
        // LANGUAGE list to name the language of the C library's texts.
        environment_.emplace(std::map<const char*, std::optional<QByteArray>>{
            {"XDG_CONFIG_HOME", QFile::encodeName(root_.filePath("config"))}, {"LANGUAGE", std::nullopt}});
    }
    void TearDown() override
    {
        if (mainWindow_) {
            theApp.ExitInstance();
            mainWindow_.reset();
        }
        environment_.reset();
        platform::paths::SetExeDirOverride(QString());
    }
    void Start()
    {
        mainWindow_ = theApp.InitInstance();
        ASSERT_TRUE(mainWindow_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow_.get()));
    }
    // The one box shown since the last call: English through and through.
    void ExpectOneEnglishBox(const char* reason)
    {
        ASSERT_EQ(desktop_->messageBoxes.size(), 1u);
        const QString text = desktop_->messageBoxes.front().text;
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        desktop_->messageBoxes.clear();
    }

    QTemporaryDir root_;
    std::optional<ScopedEnvironment> environment_;
    platform::ScopedRecordingDesktop desktop_;
    std::unique_ptr<CLumidial> mainWindow_;
};

TEST_F(EnglishSettingsFileTest, AFolderThatCannotBeMadeIsToldAtStart)
{
    QFile inTheWay(root_.filePath("config"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    Start();
    ExpectOneEnglishBox("Not a directory");
}

TEST_F(EnglishSettingsFileTest, ASaveThatFailsAtTheSessionsEndIsTold)
{
    Start();
    EXPECT_TRUE(desktop_->messageBoxes.empty());
    {
        const lmd::test::FileSizeLimit limit;
        mainWindow_->OnEndSession();
    }
    ExpectOneEnglishBox("File too large");
}

} // namespace
