#pragma once
// Checks that a shown window is drawn at the desktop's scale
// (platform/api/ui_scale.h), for the window tests that run on the test desktops at
// 96, 144 and 192 dpi (lmd_add_dpi_tests):
//   - SizeAtScale: the window's size is its 96-dpi size times the scale;
//   - TextFitProblems: every text of its labels, buttons, check boxes, radio
//     buttons, combo boxes and tabs fits its control;
//   - FontsAtScale: its fonts are the 96-dpi ones at the scale, none left at
//     96-dpi size beside scaled ones;
//   - SaveWindowScreen: its screenshot, <build>/screens/<name>_<desktop>.png
//     on a test desktop (<name>.png on the main display), to look at.
//
// To add a window: in its gui test, once it is shown, check
//     EXPECT_TRUE(SizeAtScale(window.size(), kSizeAt96));
//     EXPECT_THAT(TextFitProblems(window), IsEmpty());
//     EXPECT_TRUE(FontsAtScale(window, {12, 13}));
//     SaveWindowScreen(window, "hint_dialog");
// and name the test in the lmd_add_dpi_tests filter in tests/CMakeLists.txt.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>

class QWidget;

namespace lmd::test {

// Whether size is size96 at the scale, within the rounding a 96-dpi size
// carries (half a 96-dpi pixel, times the scale) plus slack pixels for the
// parts that were scaled and rounded separately (a dialog's frame, caption and
// client, say). Exactly size96 at scale 1.
bool SizeAtScale(QSize size, QSize size96, int slack = 1);

// Where a control draws its text, for owner-drawn controls that draw it
// elsewhere than their style does; nullopt leaves the style's contents
// rectangle.
using TextArea = std::function<std::optional<QRect>(const QWidget& control)>;

// For each shown label, push button, check box, radio button, combo box (each
// of its items) and tab of the window (the window itself too) whose text does not fit its control, one
// line that says which and by how much: the text's extent in the control's
// font against the control's contents rectangle, less the style's indicator
// and margins; a word-wrapped label by its wrapped height. Empty when all fit.
QStringList TextFitProblems(const QWidget& window, const TextArea& textArea = {});

// The distinct pixel sizes of the fonts of the window's shown controls that
// show text (the window's own font included).
std::set<int> FontPixelSizes(const QWidget& window);

// Whether every font of the window is one of sizes96 (the window's font pixel
// sizes at 96 dpi) at the scale, within a pixel of rounding.
bool FontsAtScale(const QWidget& window, const std::set<int>& sizes96);

// A widget's pixels as the screen shows them, once they are what the widget
// draws (a window shown a moment ago may not have been painted yet), or as
// they are after a few seconds or once the widget is gone.
QImage ScreenOnceDrawn(const QWidget& widget);

// The window as the screen shows it (its frame included), saved for people
// to look at once the screen shows what the window draws (or after a few
// seconds, or where it stood when it closed meanwhile); returns the file's path.
QString SaveWindowScreen(const QWidget& window, const QString& name);

} // namespace lmd::test
