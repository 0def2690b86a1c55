// The desktop's scale on the test displays: openbox at 96 dpi, and the test
// desktops at 144 and 192 dpi (lmd_add_dpi_tests).
#include "platform/desktop/desktop.h"
#include "platform/api/dialog.h"
#include "platform/api/resources.h"
#include "platform/api/ui_scale.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace platform;
using namespace lmd::test;

// The scale the test desktop was started at.
double DesktopScale()
{
    const QByteArray desktop = qgetenv("LMD_TEST_DESKTOP");
    // Any other value, unset included, is the 96-dpi desktop; 144 and 192 dpi divided by 96 give
    // 1.5 and 2.0.
    return desktop == "dpi144" ? 1.5 : desktop == "dpi192" ? 2.0 : 1.0;
}

// UiScale must equal the desktop's scale while Qt's device pixel ratio stays 1, so every size
// below is scaled by the program's helpers or the style, not by Qt.
TEST(UiScaleTest, TheDesktopsScaleWithQtsOwnScalingOff)
{
    EXPECT_EQ(UiScale(), DesktopScale());
    EXPECT_EQ(QApplication::primaryScreen()->devicePixelRatio(), 1.0); // the clock keeps device pixels

    // The style's indicators and text sized in points follow the scale by
    // themselves; fonts in pixels and fixed sizes through the helpers.
    const QStyle* style = QApplication::style();
    EXPECT_EQ(style->pixelMetric(QStyle::PM_IndicatorWidth), Scaled(14));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth), Scaled(14));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SmallIconSize), Scaled(16));
    // The application font may be one pixel either side of 12 times the scale: 18 at 1.5, 24 at
    // 2.0.
    EXPECT_NEAR(QFontInfo(QApplication::font()).pixelSize(), 12 * UiScale(), 1);
    // An 8-point dialog font is 11 pixels at 96 dpi; scaled, its pixel size is truncated, so at
    // 1.5 it is 16, not 16.5 rounded to 17.
    EXPECT_EQ(ScaledFont(WindowsFont("MS Shell Dlg", 8)).pixelSize(),
              static_cast<int>(11 * UiScale())); // rounded down
    EXPECT_EQ(ScaledFont(QFont("Sans", 9)).pointSize(), 9);
    EXPECT_EQ(Scaled(QRect(3, 5, 7, 9)), QRect(Scaled(3), Scaled(5), Scaled(7), Scaled(9)));
    EXPECT_EQ(ScaledPicture(QImage(16, 10, QImage::Format_RGB32)).size(), QSize(Scaled(16), Scaled(10)));
    // Dialog units are quarters of a 6-pixel character width and eighths of a 13-pixel line, times
    // the scale: at 1.5, 181 gives lround(407.25) = 407 and 85 gives lround(207.1875) = 207.
    EXPECT_EQ(DluToPixelsX(181), std::lround(181 * 6 * UiScale() / 4));
    EXPECT_EQ(DluToPixelsY(85), std::lround(85 * 13 * UiScale() / 8));
}

// The environment the program was started with (setenv leaves this copy alone).
std::map<QByteArray, QByteArray> StartingEnvironment()
{
    QFile file("/proc/self/environ");
    std::map<QByteArray, QByteArray> variables;
    if (!file.open(QIODevice::ReadOnly))
        return variables;
    // Entries are NUL-separated NAME=value pairs; the empty piece after the last NUL and entries
    // with no '=' or a leading one fail equals > 0, and only the first '=' splits, so "A=b=c" maps
    // A to "b=c".
    for (const QByteArray& entry : file.readAll().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            variables[entry.left(equals)] = entry.mid(equals + 1);
    }
    return variables;
}

// The live environment, which child processes inherit, must hold each Qt scaling variable as at
// start: present only if it was then, with the same value.
TEST(UiScaleTest, ProgramsStartedLaterSeeTheUsersOwnEnvironment)
{
    const std::map<QByteArray, QByteArray> starting = StartingEnvironment();
    ASSERT_FALSE(starting.empty());
    for (const char* name : {"QT_QPA_PLATFORM", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS"}) {
        SCOPED_TRACE(name);
        const auto user = starting.find(name);
        ASSERT_EQ(qEnvironmentVariableIsSet(name), user != starting.end());
        if (user != starting.end())
            EXPECT_EQ(qgetenv(name), user->second);
    }
}

TEST(UiScaleTest, PicturesAreTheOnesDrawnAtTheScale)
{
    const QImage plain = LoadBitmap("MENU_SETTING");
    const QImage scaled = LoadScaledBitmap("MENU_SETTING");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(scaled.size(), Scaled(plain.size()));
    // The scale as a percentage picks the resource folder: 1.5 gives 150, so the expected picture
    // comes from bitmap@150, converted to the scaled picture's format so only pixels are compared.
    const int percent = static_cast<int>(std::lround(UiScale() * 100));
    if (percent == 100)
        EXPECT_EQ(scaled, plain);
    else // drawn at 150 % and 200 %, not resampled
        EXPECT_EQ(scaled, QImage(ResourcePath(QStringLiteral("bitmap@%1").arg(percent), "MENU_SETTING"))
                              .convertToFormat(scaled.format()));
    // Asked again, the same picture, made once.
    EXPECT_EQ(LoadScaledBitmap("MENU_SETTING").constBits(), scaled.constBits());
    EXPECT_TRUE(LoadScaledBitmap("NO_SUCH_BITMAP").isNull());
    const QPixmap icon =
        ScaledIconPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), 32);
    // The pixmap asked for at 32 pixels must come back at Scaled(32) on each side.
    EXPECT_EQ(icon.size(), Scaled(QSize(32, 32)));
}

TEST(UiScaleTest, ATemplateDialogKeepsItsProportionsWithEveryTextWhole)
{
    QDialog dialog;
    const DialogControls controls(
        &dialog,
        {"サンプル設定",
         {200, 110},
         {
             {-1, ControlKind::GroupBox, {7, 7, 90, 50}, WS_GROUP, "文字盤"},
             {1010, ControlKind::RadioButton, {14, 18, 70, 10}, WS_GROUP | WS_TABSTOP, "クラシック"},
             {1011, ControlKind::RadioButton, {14, 30, 70, 10}, 0, "モダン"},
             {1001, ControlKind::CheckBox, {104, 18, 90, 10}, WS_GROUP | WS_TABSTOP, "次回から表示しない"},
             {-1, ControlKind::Static, {104, 34, 90, 20}, 0, "表示倍率を変えるとウィンドウも変わります"},
             {1002, ControlKind::ComboBox, {7, 64, 70, 60}, WS_TABSTOP | CBS_DROPDOWNLIST, ""},
             {1, ControlKind::DefPushButton, {143, 89, 50, 14}, WS_TABSTOP, "閉じる"},
         }});
    controls.ItemAs<QComboBox>(1002)->addItems({"5 分後", "1 時間後", "半日後"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The template is in dialog units: 200 by 110 at 96 dpi is 200*6/4 = 300 by 110*13/8 = 178.75,
    // rounded to 179 pixels.
    EXPECT_TRUE(SizeAtScale(dialog.size(), {300, 179})) << dialog.width() << "x" << dialog.height();
    EXPECT_EQ(TextFitProblems(dialog).join("; ").toStdString(), "");
    // 11 is the 96-dpi pixel size of the 8-point dialog font checked above.
    EXPECT_TRUE(FontsAtScale(dialog, {11}));
    SaveWindowScreen(dialog, "platform_dialog_scaled");
}

TEST(UiScaleTest, AMessageBoxShowsAtTheScale)
{
    // A small frameless owner is shown and exposed first, since OpenMessageBox takes a window to
    // open the box for.
    QWidget owner(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    owner.setGeometry(100, 100, 130, 130);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    bool answered = false;
    OpenMessageBox(owner, QStringLiteral("シェーダーを読み込めませんでした。\nファイルを確かめてください。"),
                   QStringLiteral("Lumidial"), MB_ICONWARNING | MB_OK, [&](int) { answered = true; });
    QMessageBox* box = nullptr;
    // OpenMessageBox returns before the box shows and answers through its callback, so the box is
    // found by polling top-level widgets for a visible QMessageBox.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                box = shown;
        return box != nullptr && QTest::qWaitForWindowExposed(box);
    }));
    EXPECT_EQ(TextFitProblems(*box).join("; ").toStdString(), "");
    EXPECT_TRUE(FontsAtScale(*box, {12}));
    const auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), Scaled(QSize(32, 32)));
    SaveWindowScreen(*box, "platform_message_box");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }));
}

// Message boxes keep their 96-dpi size in proportion, and their texts no more
// lines than at 96 dpi: QMessageBox's own width limits are pixels that do not
// follow the scale. (Text runs a little narrower or wider at other sizes of
// the font: the boxes' widths follow their texts within a few pixels.)
TEST(UiScaleTest, MessageBoxesKeepTheirProportionsAndTheirLines)
{
    QWidget owner(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    owner.setGeometry(100, 100, 130, 130);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    struct Case
    {
        const char* name;
        QString text;
        unsigned style;
        QSize size96;
        int lines96;
    };
    // Each case's size96 and lines96 are the box's size and the label's line count at 96 dpi.
    const Case cases[] = {
        {"a download that failed, its URL on one line",
         QStringLiteral("Failed to download https://news.example.org/feeds/latest-rss.xml"),
         MB_OK,
         {435, 72},
         1},
        {"a long text, wrapped",
         QStringLiteral(
             "設定ファイルを保存できませんでした。ディスクの空き容量と書き込みの権限を確かめてから、"
             "もう一度保存してください。変更はまだ保存されていません。"),
         MB_ICONWARNING | MB_OK,
         {500, 112},
         3},
        {"a word wider than the widest box, broken where the box ends",
         QStringLiteral("Failed to download https://news.example.org/") + QString(140, u'x'),
         MB_OK,
         {500, 100},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        OpenMessageBox(owner, c.text, QStringLiteral("Lumidial"), c.style, [&](int) { answered = true; });
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = ShownWindow<QMessageBox>()) != nullptr; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // (Once the window manager has answered the box's last change of size.)
        const double scale = UiScale();
        const double width = c.size96.width() * scale;
        // The width may still change while the window manager answers, so it is polled; at 1.5 the
        // 435-pixel box is 652.5 wide, within 4 + 13.05 pixels.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(box->width() - width) <= 4 + 0.02 * width; }))
            << box->width() << " for " << width;
        // Integer division of the label's height by its line spacing counts its whole lines.
        const int lines = label->height() / label->fontMetrics().lineSpacing();
        EXPECT_LE(lines, c.lines96) << label->height();
        // Fewer lines than at 96 dpi make the box lower by as many. (The
        // style's margins and buttons are a little lower than in proportion.)
        const int fewerLines = (c.lines96 - lines) * label->fontMetrics().lineSpacing();
        EXPECT_NEAR(box->height() + fewerLines, c.size96.height() * scale,
                    4 + 0.07 * c.size96.height() * scale);
        EXPECT_EQ(TextFitProblems(*box).join("; ").toStdString(), "");
        // &c - cases is the case's index, 0 to 2, naming each saved picture apart.
        SaveWindowScreen(*box, QStringLiteral("platform_message_box_%1").arg(&c - cases));
        // Return answers the box; the callback must run before the next case opens its own box.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }));
    }
}

} // namespace
