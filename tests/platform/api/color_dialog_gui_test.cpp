// The colour dialog on the test display: its layout at the desktop's scale,
// and a user making a colour with the swatches, the field, the bar, typed
// values and the custom colours, then ending it every way there is.
#include "platform/api/color_dialog.h"
#include "platform/x11/owned_windows.h"
#include "platform/api/ui_scale.h"
#include "tests/rss/qt_test_helpers.h"
#include "tests/support/color_dialog_input.h"
#include "tests/support/window_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::CColorDialog;
using platform::COLORREF;
using platform::HlsColour;
using platform::Rgb;
using namespace lmd::test;

// The dialog's client area at 96 dpi: 332 by 190 dialog units.
constexpr QSize kSizeAt96(498, 309);

class ColorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = CColorDialog::CustomColors(); }
    void TearDown() override { CColorDialog::CustomColors() = saved; }

    // A dialog shown as a user sees it, drawn, placed and active.
    static void Show(CColorDialog& dialog)
    {
        platform::KeepRealWindowPositions();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlacedAsQtSeesIt(dialog); }));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static QString Text(const CColorDialog& dialog, int id)
    {
        return dialog.Controls().ItemAs<QLineEdit>(id)->text();
    }

    // The six value fields, hue to blue.
    static QStringList Values(const CColorDialog& dialog)
    {
        QStringList values;
        for (const int id :
             {CColorDialog::IDC_HUE, CColorDialog::IDC_SATURATION, CColorDialog::IDC_LUMINANCE_VALUE,
              CColorDialog::IDC_RED, CColorDialog::IDC_GREEN, CColorDialog::IDC_BLUE})
            values << Text(dialog, id);
        return values;
    }

    static QStringList ValuesOf(COLORREF colour, HlsColour hls)
    {
        QStringList values;
        for (const int value : {hls.hue, hls.saturation, hls.luminance, platform::GetRValue(colour),
                                platform::GetGValue(colour), platform::GetBValue(colour)})
            values << QString::number(value);
        return values;
    }

    // Every part shows the colour: the values, the field's cross, the bar's
    // arrow. (Made from hue, saturation and luminance, the colour keeps them.)
    static void ExpectShows(const CColorDialog& dialog, COLORREF colour)
    {
        ExpectShows(dialog, colour, platform::HlsFromRgb(colour));
    }
    static void ExpectShows(const CColorDialog& dialog, COLORREF colour, HlsColour hls)
    {
        EXPECT_EQ(dialog.GetColor(), colour);
        EXPECT_EQ(dialog.GetHls(), hls);
        EXPECT_EQ(Values(dialog), ValuesOf(colour, hls));
        EXPECT_EQ(dialog.Field().Hue(), hls.hue);
        EXPECT_EQ(dialog.Field().Saturation(), hls.saturation);
        EXPECT_EQ(dialog.Bar().Luminance(), hls.luminance);
    }

    static void ClickButton(const CColorDialog& dialog, int id)
    {
        const auto* button = dialog.Controls().ItemAs<QPushButton>(id);
        ASSERT_NE(button, nullptr);
        ClickAt(*button, button->rect().center());
    }

    std::array<COLORREF, CColorDialog::kCustomCount> saved;
};

// At the desktop's scale: the template's size, every text whole, one font,
// the swatches and the field's cross at the scale and the field drawn one
// colour per device pixel.
TEST_F(ColorDialogTest, ShowsAtTheDesktopsScaleWithItsTextsWhole)
{
    CColorDialog dialog(platform::RgbFromHls({120, 120, 120}));
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("色の設定"));
    EXPECT_TRUE(SizeAtScale(dialog.size(), kSizeAt96)) << dialog.width() << "x" << dialog.height();
    EXPECT_EQ(TextFitProblems(dialog), QStringList());
    EXPECT_TRUE(FontsAtScale(dialog, {11})) << *FontPixelSizes(dialog).begin();
    // 140 by 84 dialog units in 8 by 6 swatches, and 2 rows of custom ones.
    EXPECT_TRUE(SizeAtScale(dialog.BasicGrid().CellRect(0).size(), {26, 22}, 2))
        << dialog.BasicGrid().CellRect(0).width() << "x" << dialog.BasicGrid().CellRect(0).height();
    EXPECT_TRUE(SizeAtScale(dialog.CustomGrid().CellRect(0).size(), {26, 23}, 2));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    EXPECT_EQ(texts, QStringList({"基本色(&B):", "作成した色(&C):", "色|純色(O)",
                                  "色合い(&E):", "鮮やかさ(&S):", "明るさ(&L):", "赤(&R):", "緑(&G):",
                                  "青(&U):", "色の作成(&D) >>", "OK", "キャンセル", "色の追加(&A)"}));
    const QString path = SaveWindowScreen(dialog, QStringLiteral("color_dialog"));
    EXPECT_FALSE(path.isEmpty());

    // The field as the screen shows it: the top row (saturation 240) changes
    // from every device pixel to the next, as a picture drawn for fewer
    // pixels and enlarged would not; the cross's arms are 3 pixels thick at
    // 96 dpi.
    const platform::HueSaturationField& field = dialog.Field();
    const QImage shown = ScreenOnceDrawn(field);
    const QRect area = field.ColourArea();
    int same = 0;
    for (int x = area.left() + area.width() / 4; x < area.right(); ++x)
        same += shown.pixel(x, area.top()) == shown.pixel(x + 1, area.top());
    EXPECT_EQ(same, 0);
    const QPoint cross = field.PointOf(field.Hue(), field.Saturation());
    int thick = 0;
    for (int y = cross.y() - platform::Scaled(10); y <= cross.y() + platform::Scaled(10); ++y)
        thick += (shown.pixel(cross.x() + platform::Scaled(6), y) & 0xFFFFFF) == 0;
    EXPECT_EQ(thick, platform::Scaled(3));

    // A swatch as the screen shows it: its colour inside a one-pixel edge,
    // 3 pixels in from its cell at 96 dpi.
    const platform::ColourGrid& basic = dialog.BasicGrid();
    const QImage swatches = ScreenOnceDrawn(basic);
    const QRect cell = basic.CellRect(0);
    int coloured = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        coloured += (swatches.pixel(x, cell.center().y()) & 0xFFFFFF) ==
                    (platform::ToPixel(basic.Colour(0)) & 0xFFFFFF);
    EXPECT_EQ(coloured, cell.width() - 2 * platform::Scaled(3) - 2 * platform::Scaled(1));
}

// The colour it opens with is the one every part shows, its swatch marked.
TEST_F(ColorDialogTest, TheInitialColourIsShownSelected)
{
    CColorDialog::CustomColors()[5] = 0x123456;
    struct Case
    {
        COLORREF initial;
        int basic; // the marked swatch, -1 none
        int custom;
    };
    const Case cases[] = {
        {CColorDialog::BasicColors()[19], 19, -1},
        {0x123456, -1, 5},
        {0xFFFFFF, 47, -1}, // white is a basic colour and the custom colours' start: the basic one
        {0x010203, -1, -1},
    };
    for (const Case& c : cases) {
        CColorDialog dialog(c.initial);
        Show(dialog);
        ExpectShows(dialog, c.initial);
        EXPECT_EQ(dialog.BasicGrid().Selected(), c.basic) << std::hex << c.initial;
        EXPECT_EQ(dialog.CustomGrid().Selected(), c.custom) << std::hex << c.initial;
        // The focus on the marked swatch's grid, else on the field.
        const QWidget* focus = c.basic >= 0    ? static_cast<QWidget*>(&dialog.BasicGrid())
                               : c.custom >= 0 ? static_cast<QWidget*>(&dialog.CustomGrid())
                                               : static_cast<QWidget*>(&dialog.Field());
        EXPECT_EQ(dialog.focusWidget(), focus) << std::hex << c.initial;
    }
}

TEST_F(ColorDialogTest, ABasicColourIsChosenWithTheMouseAndTheKeys)
{
    CColorDialog dialog(0x010203);
    Show(dialog);
    platform::ColourGrid& grid = dialog.BasicGrid();
    ClickAt(grid, grid.CellRect(10).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Selected() == 10; }));
    ExpectShows(dialog, CColorDialog::BasicColors()[10]);
    EXPECT_TRUE(grid.hasFocus());
    // The cursor keys walk the grid, Left and Right on to the row before or
    // after; a key that would leave the grid does nothing.
    struct Step
    {
        Qt::Key key;
        int selected;
    };
    const Step steps[] = {{Qt::Key_Right, 11}, {Qt::Key_Down, 19}, {Qt::Key_Left, 18}, {Qt::Key_Up, 10},
                          {Qt::Key_Up, 2},     {Qt::Key_Up, 2},    {Qt::Key_Left, 1},  {Qt::Key_Left, 0},
                          {Qt::Key_Left, 0},   {Qt::Key_Down, 8},  {Qt::Key_Left, 7}};
    for (const Step& step : steps) {
        QTest::keyClick(&grid, step.key);
        EXPECT_EQ(grid.Selected(), step.selected) << step.key;
    }
    ExpectShows(dialog, CColorDialog::BasicColors()[7]);
    // A custom swatch takes the mark from the basic one.
    ClickAt(dialog.CustomGrid(), dialog.CustomGrid().CellRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.CustomGrid().Selected() == 3; }));
    EXPECT_EQ(grid.Selected(), -1);
    ExpectShows(dialog, 0xFFFFFF);
    // Enter in the grid is the dialog's OK.
    QTest::keyClick(&dialog.CustomGrid(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ColorDialogTest, DraggingInTheFieldAndTheBarMakesAColour)
{
    CColorDialog dialog(Rgb(128, 128, 128));
    Show(dialog);
    platform::HueSaturationField& field = dialog.Field();
    const auto crossAt = [&](QPoint point) {
        return field.ValuesAt(point) == std::pair(field.Hue(), field.Saturation());
    };
    const QRect area = field.ColourArea();
    const QPoint end = area.topLeft() + QPoint(area.width() / 3, area.height() / 4);
    DragIn(field, area.center(), end, crossAt);
    const auto [hue, saturation] = field.ValuesAt(end);
    EXPECT_NEAR(hue, 80, 2); // a third of the way: green
    EXPECT_NEAR(saturation, 180, 2);
    EXPECT_EQ(dialog.GetHls(), (HlsColour{hue, saturation, 120}));
    EXPECT_EQ(dialog.GetColor(), platform::RgbFromHls(dialog.GetHls()));
    EXPECT_EQ(Values(dialog).mid(0, 3),
              QStringList({QString::number(hue), QString::number(saturation), "120"}));
    // A drag past the field's edge stops at its edge.
    DragIn(field, end, QPoint(-50, area.bottom() + 50), crossAt);
    EXPECT_EQ(dialog.GetHls(), (HlsColour{0, 0, 120}));

    // The bar: its arrow follows the pointer, from the arrow's strip or the
    // bar itself; the hue and saturation stay.
    DragIn(field, area.center(), end, crossAt);
    platform::LuminanceBar& bar = dialog.Bar();
    DragIn(bar, QPoint(bar.ArrowStrip().center().x(), bar.YOf(200)),
           QPoint(bar.BarArea().center().x(), bar.YOf(60)),
           [&](QPoint point) { return bar.Luminance() == bar.LuminanceAt(point.y()); });
    EXPECT_EQ(dialog.GetHls(), (HlsColour{hue, saturation, 60}));
    EXPECT_EQ(Text(dialog, CColorDialog::IDC_LUMINANCE_VALUE), "60");
    EXPECT_EQ(dialog.GetColor(), platform::RgbFromHls({hue, saturation, 60}));
    // The keys move the cross and the arrow a step.
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Right);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(dialog.GetHls(), (HlsColour{hue + 1, saturation - 1, 60}));
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_PageUp);
    QTest::keyClick(&bar, Qt::Key_Up);
    EXPECT_EQ(dialog.GetHls(), (HlsColour{hue + 1, saturation - 1, 71}));
    ExpectShows(dialog, platform::RgbFromHls({hue + 1, saturation - 1, 71}), {hue + 1, saturation - 1, 71});
}

TEST_F(ColorDialogTest, TypedValuesMakeAColour)
{
    CColorDialog dialog(0x000000);
    Show(dialog);
    TypeValue(dialog, CColorDialog::IDC_HUE, "40");
    TypeValue(dialog, CColorDialog::IDC_SATURATION, "240");
    TypeValue(dialog, CColorDialog::IDC_LUMINANCE_VALUE, "120");
    EXPECT_EQ(dialog.GetColor(), Rgb(255, 255, 0)); // yellow
    ExpectShows(dialog, Rgb(255, 255, 0));
    EXPECT_EQ(dialog.BasicGrid().Selected(), 18); // its basic swatch
    // Too large a value becomes the largest; letters are not taken.
    TypeValue(dialog, CColorDialog::IDC_BLUE, "300");
    EXPECT_EQ(Text(dialog, CColorDialog::IDC_BLUE), "255");
    TypeValue(dialog, CColorDialog::IDC_GREEN, "1x2");
    EXPECT_EQ(Text(dialog, CColorDialog::IDC_GREEN), "12");
    EXPECT_EQ(dialog.GetColor(), Rgb(255, 12, 255));
    ExpectShows(dialog, Rgb(255, 12, 255));
    EXPECT_EQ(dialog.BasicGrid().Selected(), -1);
    // A field left empty shows the value in force again.
    TypeValue(dialog, CColorDialog::IDC_RED, "");
    EXPECT_EQ(dialog.GetColor(), Rgb(255, 12, 255));
    QTest::keyClick(dialog.Controls().Item(CColorDialog::IDC_RED), Qt::Key_Tab);
    EXPECT_EQ(Text(dialog, CColorDialog::IDC_RED), "255");
    // Enter in a field is the dialog's OK.
    TypeValue(dialog, CColorDialog::IDC_SATURATION, "0");
    QTest::keyClick(dialog.Controls().Item(CColorDialog::IDC_SATURATION), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    HlsColour grey = platform::HlsFromRgb(Rgb(255, 12, 255));
    grey.saturation = 0;
    EXPECT_EQ(dialog.GetColor(), platform::RgbFromHls(grey));
}

// "色の追加(A)" fills the custom swatches one after the other, or the one
// clicked; they are there at the next opening, however this one ended.
TEST_F(ColorDialogTest, AddedCustomColoursAreKeptForTheNextOpening)
{
    {
        CColorDialog dialog(0x000000);
        Show(dialog);
        TypeValue(dialog, CColorDialog::IDC_RED, "17");
        ClickButton(dialog, CColorDialog::IDC_ADD);
        platform::ColourGrid& custom = dialog.CustomGrid();
        ASSERT_TRUE(QTest::qWaitFor([&] { return custom.Colour(0) == Rgb(17, 0, 0); }));
        EXPECT_EQ(custom.Selected(), 0); // the colour's swatch now
        TypeValue(dialog, CColorDialog::IDC_GREEN, "34");
        ClickButton(dialog, CColorDialog::IDC_ADD);
        ASSERT_TRUE(QTest::qWaitFor([&] { return custom.Colour(1) == Rgb(17, 34, 0); }));
        // A clicked swatch is the next one filled.
        ClickAt(custom, custom.CellRect(12).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return custom.Selected() == 12; }));
        TypeValue(dialog, CColorDialog::IDC_BLUE, "51");
        ClickButton(dialog, CColorDialog::IDC_ADD);
        ASSERT_TRUE(QTest::qWaitFor([&] { return custom.Colour(12) == Rgb(255, 255, 51); }));
        ClickButton(dialog, CColorDialog::IDCANCEL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    CColorDialog again(Rgb(17, 34, 0));
    Show(again);
    std::vector<COLORREF> shown;
    for (int i = 0; i < again.CustomGrid().Count(); ++i)
        shown.push_back(again.CustomGrid().Colour(i));
    std::vector<COLORREF> expected(CColorDialog::kCustomCount, 0xFFFFFF);
    expected[0] = Rgb(17, 0, 0);
    expected[1] = Rgb(17, 34, 0);
    expected[12] = Rgb(255, 255, 51);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(again.CustomGrid().Selected(), 1); // the colour it opened with
    // The next one added goes after the marked one.
    TypeValue(again, CColorDialog::IDC_BLUE, "68");
    ClickButton(again, CColorDialog::IDC_ADD);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.CustomGrid().Colour(1) == Rgb(17, 34, 68); }));
}

// Run modally as the program runs it: OK and Enter give the colour,
// キャンセル, Escape and the window's close box give nothing.
TEST_F(ColorDialogTest, EveryEndingOfTheModalRun)
{
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    struct Ending
    {
        const char* name;
        std::function<void(CColorDialog&)> end;
        int result;
    };
    const Ending endings[] = {
        {"OK", [](CColorDialog& d) { ClickButton(d, CColorDialog::IDOK); }, QDialog::Accepted},
        {"Enter", [](CColorDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted},
        {"キャンセル", [](CColorDialog& d) { ClickButton(d, CColorDialog::IDCANCEL); }, QDialog::Rejected},
        {"Escape", [](CColorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](CColorDialog& d) { d.close(); }, QDialog::Rejected},
    };
    for (const Ending& ending : endings) {
        CColorDialog dialog(0x00FFFF);
        int result = -1;
        const bool ran = WithColorDialog(
            [&] { result = platform::RunModal(dialog, &owner); },
            [&](CColorDialog& shown) {
                ASSERT_EQ(&shown, &dialog);
                ClickAt(shown.BasicGrid(), shown.BasicGrid().CellRect(20).center());
                ASSERT_TRUE(QTest::qWaitFor([&] { return shown.BasicGrid().Selected() == 20; }));
                ending.end(shown);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isVisible(); }));
            });
        EXPECT_TRUE(ran) << ending.name;
        EXPECT_EQ(result, ending.result) << ending.name;
        EXPECT_EQ(dialog.GetColor(), CColorDialog::BasicColors()[20]) << ending.name;
        EXPECT_TRUE(owner.isEnabled()) << ending.name;
    }
}

} // namespace
