/*
 * Exercises the platform dialog layer, which turns a template measured in dialog units into placed
 * Qt widgets. DialogControls builds the widgets from a DialogTemplate, titles and sizes the
 * dialog, and then serves lookups by id, radio groups and widget replacement. A DataExchange
 * passed through the DDX_ functions copies values between those widgets and variables, one
 * direction per pass. Further tests pin the fixed dialog-unit scale, the layout of long labels,
 * and the fixed system colours, metrics and font-family mapping.
 */
#include "platform/api/dialog.h"
#include "tests/support/screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// Control ids for the sample template; within each radio run the FACE and SIZE ids are
// consecutive.
enum : int
{
    IDC_ENABLE = 1001,
    IDC_FACE0 = 1010,
    IDC_FACE1,
    IDC_FACE2,
    IDC_SIZE0 = 1020,
    IDC_SIZE1,
    IDC_ZOOM = 1030,
    IDC_NAME = 1031,
    IDC_MESSAGE = 1032,
    IDC_ALPHA = 1033,
    IDC_KIND = 1034,
    IDC_PREVIEW = 1040,
    IDOK_BUTTON = 1,
};

// Gives the title, then the client size in dialog units, then the controls. A WS_GROUP flag starts
// a new run, which is what splits the two radio groups, and id -1 marks controls the tests never
// look up.
DialogTemplate SampleTemplate()
{
    return {"サンプル設定",
            {200, 150},
            {
                {-1, ControlKind::GroupBox, {7, 7, 90, 50}, WS_GROUP, "文字盤"},
                {IDC_FACE0, ControlKind::RadioButton, {14, 18, 70, 10}, WS_GROUP | WS_TABSTOP, "Classic"},
                {IDC_FACE1, ControlKind::RadioButton, {14, 30, 70, 10}, 0, "Modern"},
                {IDC_FACE2, ControlKind::RadioButton, {14, 42, 70, 10}, 0, "Plain"},
                {IDC_SIZE0, ControlKind::RadioButton, {104, 18, 60, 10}, WS_GROUP | WS_TABSTOP, "Small"},
                {IDC_SIZE1, ControlKind::RadioButton, {104, 30, 60, 10}, 0, "Large"},
                {IDC_ENABLE, ControlKind::CheckBox, {7, 62, 90, 10}, WS_GROUP | WS_TABSTOP, "有効にする"},
                {-1, ControlKind::Static, {7, 77, 40, 8}, WS_GROUP, "Zoom:"},
                {IDC_ZOOM, ControlKind::Edit, {50, 75, 40, 14}, WS_TABSTOP | ES_NUMBER, ""},
                {IDC_NAME, ControlKind::Edit, {100, 75, 90, 14}, WS_TABSTOP | WS_DISABLED, ""},
                {IDC_MESSAGE, ControlKind::Edit, {7, 93, 120, 30}, WS_TABSTOP | ES_MULTILINE, ""},
                {IDC_ALPHA, ControlKind::Slider, {130, 93, 63, 15}, WS_TABSTOP, ""},
                {IDC_KIND, ControlKind::ComboBox, {130, 110, 63, 60}, WS_TABSTOP | CBS_DROPDOWNLIST, ""},
                {IDC_PREVIEW, ControlKind::Custom, {170, 7, 23, 23}, 0, ""},
                {IDOK_BUTTON, ControlKind::DefPushButton, {143, 129, 50, 14}, WS_TABSTOP, "OK"},
            }};
}

// A dialog unit is 6/4 pixels across and 13/8 pixels down, rounded to nearest, so 4 and 8 units
// give exactly 6 and 13 pixels.
TEST(DialogUnitsTest, FixedBaseSixByThirteen)
{
    EXPECT_EQ(DluToPixelsX(4), 6);
    EXPECT_EQ(DluToPixelsY(8), 13);
    EXPECT_EQ(DluToPixelsX(7), 11);  // 10.5 rounds up
    EXPECT_EQ(DluToPixelsY(7), 11);  // 11.375
    EXPECT_EQ(DluToPixelsY(14), 23); // 22.75
    EXPECT_EQ(MapDialogRect(QRect(7, 7, 50, 14)), QRect(11, 11, 75, 23));
    // Negative units round away from zero as well: -10.5 becomes -11.
    EXPECT_EQ(DluToPixelsX(-7), -11);
}

TEST(DialogTest, TemplateBecomesPlacedWidgets)
{
    QDialog dialog;
    const DialogControls controls(&dialog, SampleTemplate());
    EXPECT_EQ(dialog.windowTitle(), "サンプル設定");
    // The client size maps like a rectangle: 200 units give 300 pixels, and 150 give 243.75, so
    // 244.
    EXPECT_EQ(dialog.size(), QSize(300, 244));
    // FACE1's rectangle {14, 30, 70, 10} maps to 21, 48.75 rounded to 49, 105, and 16.25 rounded
    // to 16.
    EXPECT_EQ(controls.Item(IDC_FACE1)->geometry(), QRect(21, 49, 105, 16));
    EXPECT_NE(controls.ItemAs<QRadioButton>(IDC_FACE0), nullptr);
    EXPECT_NE(controls.ItemAs<QPlainTextEdit>(IDC_MESSAGE), nullptr);
    EXPECT_NE(controls.ItemAs<QLineEdit>(IDC_ZOOM), nullptr);
    EXPECT_EQ(controls.Item(9999), nullptr);
    // WS_DISABLED in the template yields a disabled widget; the zoom edit lacks that flag and
    // stays enabled.
    EXPECT_FALSE(controls.Item(IDC_NAME)->isEnabled());
    EXPECT_TRUE(controls.Item(IDC_ZOOM)->isEnabled());
    // A combo box is as tall as one line, not its drop-down list.
    EXPECT_LT(controls.Item(IDC_KIND)->height(), DluToPixelsY(60));
    // QFontInfo reports the family actually resolved, so this passes only if that family is
    // installed, not merely requested.
    EXPECT_EQ(QFontInfo(controls.Item(IDC_ENABLE)->font()).family(), "Noto Sans CJK JP");

    // The dialog must be exposed before grab() can capture it; the image is then saved under the
    // given name.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    lmd::test::SaveScreen(dialog.grab().toImage(), "platform_dialog_template");
}

// A label keeps the dialog's font whatever its text's length: a text longer
// than its rectangle takes free room beside the label (towards the side it is
// aligned to first), else below it, never the room of another control or
// beyond the group box around it; and the label is as tall as its lines need.
TEST(DialogTest, LabelsKeepTheDialogsFontAndTakeFreeRoomForLongTexts)
{
    enum Change
    {
        Unchanged,   // its own rectangle (made as tall as its line)
        Wider,       // reaching further right on its line
        Taller,      // on more lines, in its own columns
        WiderToLeft, // reaching further left on its line
    };
    struct Case
    {
        const char* name;
        ControlTemplate label; // id 7
        std::vector<ControlTemplate> around;
        Change change;
    };
    // Every case's label gets id 7, so the lookup below does not depend on the case.
    const auto label = [](QRect dlu, unsigned style, const char* text) {
        return ControlTemplate{7, ControlKind::Static, dlu, style, QString::fromUtf8(text)};
    };
    // The edit spans x 60..100 beside labels that start at x 10, so a label that would cross x 60
    // must wrap or grow left. The group box spans x 60..120 and y 30..60.
    const ControlTemplate edit{8, ControlKind::Edit, {60, 10, 40, 14}, 0, {}};
    const ControlTemplate box{9, ControlKind::GroupBox, {60, 30, 60, 30}, 0, "Box"};
    const Case cases[] = {
        {"fits as it is", label({10, 12, 40, 8}, 0, "Zoom:"), {edit}, Unchanged},
        {"widened to the right", label({10, 12, 25, 8}, 0, "Transparency"), {}, Wider},
        {"kana widened to the right", label({10, 12, 30, 10}, 0, "イメージフォルダ"), {}, Wider},
        {"wrapped onto more lines", label({10, 12, 48, 8}, 0, "Image in the frame"), {edit}, Taller},
        {"a word too long for the right", label({50, 12, 8, 8}, 0, "Transparency"), {edit}, WiderToLeft},
        {"right-aligned", label({45, 12, 14, 8}, SS_RIGHT, "Transparency"), {edit}, WiderToLeft},
        {"in a group box", label({90, 40, 20, 8}, 0, "Transparency"), {box}, WiderToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        std::vector<ControlTemplate> controls{c.label};
        controls.insert(controls.end(), c.around.begin(), c.around.end());
        // Each case gets a fresh dialog of 140 by 70 units holding only the label and its
        // neighbours, so the cases cannot disturb one another.
        const DialogControls built(&dialog, {"", {140, 70}, controls});
        const auto* shown = built.ItemAs<QLabel>(7);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->font(), dialog.font()) << shown->font().toString().toStdString();
        const QRect placed = shown->geometry();
        const QRect own = MapDialogRect(c.label.rect);
        // A label counts as one line while it is shorter than two line spacings; only the Taller
        // cases may exceed that.
        const bool oneLine = placed.height() < 2 * QFontMetrics(shown->font()).lineSpacing();
        EXPECT_EQ(placed.top(), own.top());
        EXPECT_EQ(placed.left() < own.left(), c.change == WiderToLeft) << placed.left() << " " << own.left();
        EXPECT_EQ(placed.width() > own.width(), c.change == Wider || c.change == WiderToLeft)
            << placed.width();
        EXPECT_EQ(!oneLine, c.change == Taller) << placed.height();
        // The whole text in it, every line to the bottom of its lowest letters.
        const int flags = static_cast<int>(shown->alignment()) | (shown->wordWrap() ? Qt::TextWordWrap : 0);
        const QSizeF needed = QFontMetricsF(shown->font())
                                  .boundingRect(QRectF(QPointF(), placed.size()), flags, shown->text())
                                  .size();
        EXPECT_LE(needed.width(), placed.width());
        EXPECT_LE(needed.height(), placed.height());
        // Clear of the other controls, inside its group box and the dialog.
        for (const ControlTemplate& t : c.around) {
            const QRect other = built.Item(t.id)->geometry();
            // A group box must enclose the label rather than avoid it; every other neighbour must
            // not overlap it at all.
            if (t.kind == ControlKind::GroupBox)
                EXPECT_TRUE(other.contains(placed)) << "outside its group box";
            else
                EXPECT_FALSE(other.intersects(placed)) << "over control " << t.id;
        }
        EXPECT_TRUE(dialog.rect().contains(placed));
    }
}

TEST(DialogTest, RadioGroupsFollowWsGroupRuns)
{
    QDialog dialog;
    const DialogControls controls(&dialog, SampleTemplate());
    // The runs split at WS_GROUP flags: FACE0 to FACE2 form one run, then SIZE0 and SIZE1 run up
    // to the check box that starts the next.
    EXPECT_EQ(controls.RadioGroup(IDC_FACE0), (std::vector<int>{IDC_FACE0, IDC_FACE1, IDC_FACE2}));
    EXPECT_EQ(controls.RadioGroup(IDC_SIZE0), (std::vector<int>{IDC_SIZE0, IDC_SIZE1}));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* face2 = controls.ItemAs<QRadioButton>(IDC_FACE2);
    auto* size0 = controls.ItemAs<QRadioButton>(IDC_SIZE0);
    // SIZE0 is clicked first, then FACE2, then FACE1, so the last click should uncheck FACE2 while
    // leaving SIZE0 alone.
    QTest::mouseClick(size0, Qt::LeftButton);
    QTest::mouseClick(face2, Qt::LeftButton);
    QTest::mouseClick(controls.Item(IDC_FACE1), Qt::LeftButton);
    // Exclusive inside a run, independent between runs.
    EXPECT_FALSE(face2->isChecked());
    EXPECT_TRUE(controls.ItemAs<QRadioButton>(IDC_FACE1)->isChecked());
    EXPECT_TRUE(size0->isChecked());
}

TEST(DialogTest, DataExchangeBothWays)
{
    QDialog dialog;
    const DialogControls controls(&dialog, SampleTemplate());
    controls.ItemAs<QComboBox>(IDC_KIND)->addItems({"fixed", "frame", "custom"});
    controls.ItemAs<QSlider>(IDC_ALPHA)->setRange(0, 255);

    bool enable = true;
    int face = 2;
    int size = -1;
    int zoom = 150;
    QString message = "line 1\nline 2";
    int alpha = 200;
    int kind = 1;
    // One lambda drives both directions with the same order of calls: false writes the variables
    // into the widgets, and true reads the widgets back. It returns whether every call succeeded.
    auto exchange = [&](bool save) {
        DataExchange dx(controls, save);
        DDX_Check(dx, IDC_ENABLE, enable);
        DDX_Radio(dx, IDC_FACE0, face);
        DDX_Radio(dx, IDC_SIZE0, size);
        DDX_Text(dx, IDC_ZOOM, zoom);
        DDX_Text(dx, IDC_MESSAGE, message);
        DDX_Slider(dx, IDC_ALPHA, alpha);
        DDX_CBIndex(dx, IDC_KIND, kind);
        return !dx.Failed();
    };
    // Loading face 2 checks the third button counted from IDC_FACE0, so the index is an offset
    // within the run.
    ASSERT_TRUE(exchange(false));
    EXPECT_TRUE(controls.ItemAs<QCheckBox>(IDC_ENABLE)->isChecked());
    EXPECT_TRUE(controls.ItemAs<QRadioButton>(IDC_FACE2)->isChecked());
    EXPECT_EQ(controls.ItemAs<QLineEdit>(IDC_ZOOM)->text(), "150");

    // The user changes everything, then the dialog reads it back.
    controls.ItemAs<QCheckBox>(IDC_ENABLE)->setChecked(false);
    controls.ItemAs<QRadioButton>(IDC_FACE0)->setChecked(true);
    controls.ItemAs<QRadioButton>(IDC_SIZE1)->setChecked(true);
    // Blanks around the number are accepted on reading, so this gives 80.
    controls.ItemAs<QLineEdit>(IDC_ZOOM)->setText(" 80 ");
    controls.ItemAs<QPlainTextEdit>(IDC_MESSAGE)->setPlainText("wake up");
    controls.ItemAs<QSlider>(IDC_ALPHA)->setValue(99);
    controls.ItemAs<QComboBox>(IDC_KIND)->setCurrentIndex(2);
    ASSERT_TRUE(exchange(true));
    EXPECT_FALSE(enable);
    EXPECT_EQ(face, 0);
    // Checking FACE0 cleared FACE2 because buttons in a run are exclusive, so reading back gives
    // index 0.
    EXPECT_FALSE(controls.ItemAs<QRadioButton>(IDC_FACE2)->isChecked());
    EXPECT_EQ(size, 1);
    EXPECT_EQ(zoom, 80);
    EXPECT_EQ(message, "wake up");
    EXPECT_EQ(alpha, 99);
    EXPECT_EQ(kind, 2);

    // Unreadable numbers fail the exchange and keep the variable.
    controls.ItemAs<QLineEdit>(IDC_ZOOM)->setText("");
    DataExchange dx(controls, true);
    DDX_Text(dx, IDC_ZOOM, zoom);
    // Empty text has no digits, so the read fails, and FailedId names the control whose read
    // failed.
    EXPECT_TRUE(dx.Failed());
    EXPECT_EQ(dx.FailedId(), IDC_ZOOM);
    EXPECT_EQ(zoom, 80);
}

TEST(DialogTest, ReplaceTakesThePlaceholdersPlace)
{
    QDialog dialog;
    DialogControls controls(&dialog, SampleTemplate());
    auto* preview = new QLabel("P");
    // Replace files the new widget under the placeholder's id and parents it to the dialog, which
    // then owns the widget allocated here. It also gives the widget the placeholder's rectangle:
    // 170, 7, 23, 23 units map to 255, 11, 35, 37 pixels.
    controls.Replace(IDC_PREVIEW, preview);
    EXPECT_EQ(controls.Item(IDC_PREVIEW), preview);
    EXPECT_EQ(preview->parentWidget(), &dialog);
    EXPECT_EQ(preview->geometry(), MapDialogRect(QRect(170, 7, 23, 23)));
}

TEST(SystemLookTest, Windows10ColoursMetricsAndFonts)
{
    // Colours come back as 0x00BBGGRR with red in the low byte, so RGB(0, 120, 215) reads as
    // 0xD77800; SysQColor returns the same colour as a QColor.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0xA0A0A0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0xD77800u); // RGB(0, 120, 215)
    EXPECT_EQ(SysQColor(COLOR_HIGHLIGHT), QColor(0, 120, 215));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), 0x696969u);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), 0x6D6D6Du);
    // An index of -1 or 31 gives 0 rather than a colour.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(31), 0u);

    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280); // the test display
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);

    // A lower-case name and a full-width name map too, and an unknown family passes through
    // unchanged.
    EXPECT_EQ(MapFontFamily("Meiryo UI"), "Noto Sans CJK JP");
    EXPECT_EQ(MapFontFamily("ms shell dlg"), "Noto Sans CJK JP");
    EXPECT_EQ(MapFontFamily("ＭＳ Ｐゴシック"), "Noto Sans CJK JP");
    EXPECT_EQ(MapFontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFamily("Consolas"), "Liberation Mono");
    EXPECT_EQ(MapFontFamily("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(MapFontFamily("Some Font"), "Some Font");
    // Every mapped family is installed.
    for (const char* face : {"Meiryo UI", "Times New Roman", "Arial", "Courier", "Verdana"})
        EXPECT_EQ(QFontInfo(WindowsFont(face, 10)).family(), MapFontFamily(face)) << face;
    // 10 points at 96 pixels per 72 points is 13.33 pixels, rounded to 13, and weight 600 maps to
    // DemiBold.
    const QFont splash = WindowsFont("Meiryo UI", 10, 600);
    EXPECT_EQ(splash.pixelSize(), 13); // MulDiv(10, 96, 72)
    EXPECT_EQ(splash.weight(), QFont::DemiBold);
}

} // namespace
