#pragma once
// The desktop's scale, for every window of the program but the clock.
//
// The clock works in device pixels: its size is its zoom in pixels, its face is
// the desktop behind it pixel for pixel, and its capture, shapes, drag, wheel
// and menu position are exact. So Qt's own device-independent scaling stays off
// for the whole process (a device pixel ratio of 1 everywhere), and the other
// windows (dialogs, popups, message boxes, menus, the tooltip, the splash, the
// tickers) are drawn at the desktop's scale by the program itself.
//
// The scale is Qt's logical dpi of the screen / 96. It comes from the X
// server's Xft.dpi (144 at 150 %, 192 at 200 %), as Qt reads it, times the
// user's QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS, never below 1.
// QtStartEnvironment, made before the QApplication exists, folds them into one
// logical dpi that it hands to Qt in QT_FONT_DPI, and takes the two factors
// out of the environment while Qt starts: with Qt's scaling off Qt would still
// apply them as a device pixel ratio to every window, the clock too (measured
// on Qt 6.4: QT_SCALE_FACTOR=1.5 makes a 200x100 window 300x150 device
// pixels, and QT_SCREEN_SCALE_FACTORS=2 doubles it and halves the logical
// dpi). Qt reads them once, as it starts; then the user's own values go back.
//
// What follows the logical dpi by itself, in Qt:
//   - text sized in points (the application's default font, message boxes,
//     menus, tooltips);
//   - the style's metrics and indicators (check boxes, radio circles, scroll
//     bars, slider handles, tab bars, menu and icon sizes, layout margins),
//     which the style scales by the dpi of the widget's font metrics; the few
//     it keeps in pixels for menus are scaled by InstallScaledStyle. (Left in
//     pixels: progress bar chunks, focus frame margins, frame widths of 1.)
//   - Icons do not grow past their largest drawing: take them with
//     ScaledIconPixmap.
// What the program scales itself, with the helpers here:
//   - dialog units and dialog fonts (platform/api/dialog.h), so every
//     template-built dialog keeps its 96-dpi proportions;
//   - fonts sized in pixels: ScaledFont;
//   - fixed pixel sizes, positions and rectangles: Scaled;
//   - pictures: LoadScaledBitmap (platform/api/resources.h) picks one drawn at the
//     scale, else scales the 96-dpi one smoothly, once; ScaledPicture scales
//     any other picture smoothly (call it once, never per frame);
//     ScaledIconPixmap takes an icon at its size at the scale.
// At scale 1 every helper returns its argument unchanged, so a desktop at 96
// dpi shows exactly what it showed before.
#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace platform {

// What decides the logical dpi: the X server's Xft.dpi (none when unset or not
// an integer, as Qt reads it) and the environment's values (null when unset).
struct UiScaleInputs
{
    std::optional<int> xftDpi;
    const char* fontDpi = nullptr;       // QT_FONT_DPI, the user's own logical dpi
    const char* scaleFactor = nullptr;   // QT_SCALE_FACTOR
    const char* screenFactors = nullptr; // QT_SCREEN_SCALE_FACTORS
};

// The logical dpi for those inputs: the user's QT_FONT_DPI, else Xft.dpi, else
// 96; times QT_SCALE_FACTOR and the QT_SCREEN_SCALE_FACTORS entry of the
// program's screen (the first entry, "name=factor" or a bare factor: the
// primary screen is the first, and X11 has one Xft.dpi for all screens);
// rounded, from 96 up to 9600. Values that are not positive numbers are ignored, as
// Qt ignores them.
int ChooseUiDpi(const UiScaleInputs& inputs);

// The environment the program's QApplication starts in. Made before the
// QApplication exists, it sets QT_QPA_PLATFORM=xcb (the program reads the
// desktop and other programs' windows, which only X11 shows it) and
// QT_ENABLE_HIGHDPI_SCALING=0, reads Xft.dpi from the display in DISPLAY, sets
// QT_FONT_DPI to ChooseUiDpi's answer and removes QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS. Once the QApplication exists, RestoreUsers puts
// each of these variables back as the user had it (set or not), so that the
// programs the clock starts (a browser, an editor, the lock command) see the
// desktop as every other program does; Qt keeps what it read.
class QtStartEnvironment
{
public:
    QtStartEnvironment();
    QtStartEnvironment(const QtStartEnvironment&) = delete;
    QtStartEnvironment& operator=(const QtStartEnvironment&) = delete;

    void RestoreUsers() const;

private:
    struct Variable
    {
        const char* name;
        std::optional<QByteArray> value; // unset: none
    };
    std::vector<Variable> m_users;
};

// After the QApplication exists: at a scale other than 1, wraps the
// application's style in one that gives the few sizes the style keeps in fixed
// pixels whatever the dpi their size at the scale: a menu item's text margin
// (8 pixels) and a menu separator (2 pixels), so a menu keeps its 96-dpi
// proportions. At scale 1 the style stays as it is.
void InstallScaledStyle();

// The scale of every window but the clock: the primary screen's logical dpi /
// 96, at least 1; 1 without a QGuiApplication or a screen.
double UiScale();

// 96-dpi pixels at the scale, rounded to the nearest (halves away from zero).
// A rectangle's position and size are scaled separately.
int Scaled(int pixels);
QPoint Scaled(QPoint point);
QSize Scaled(QSize size);
QRect Scaled(const QRect& rect);

// A font sized in pixels as at 96 dpi, at the scale, rounded down (so that
// text never outgrows the controls scaled around it); a font sized in points
// is returned as it is (Qt sizes it by the logical dpi already).
QFont ScaledFont(QFont font);

// A picture drawn for 96 dpi, at the scale: smoothly resampled, the same
// picture at scale 1. Costly: call it once per picture, never per frame.
QImage ScaledPicture(const QImage& picture);

// An icon for a window, side96 pixels square at 96 dpi, at the scale: the
// icon's own drawing at that size, else its largest smaller one resampled
// smoothly (icons of the style and of the theme often stop at 32 or 48).
QPixmap ScaledIconPixmap(const QIcon& icon, int side96);

} // namespace platform
