#pragma once
// Screenshots that tests write for people to look at: <build folder>/screens/<name>.png
// (build/asan/screens after scripts/test).
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace lmd::test {

// Folder for screenshots (LMD_SCREENS_DIR, else ./screens); created on demand.
QString ScreensDir();

// Saves the picture as <ScreensDir>/<name>.png, or <name>_<desktop>.png in a
// run under another test desktop than the main display's, and returns the full path.
QString SaveScreen(const QImage& picture, const QString& name);

// The whole X screen, read back from the display (for pixel checks of real windows).
QImage GrabScreen();
// A part of it: far quicker to read than the whole screen, which matters to a
// test that lets time run between reads.
QImage GrabScreen(const QRect& area);

// The share of the control's pixels that the picture of the screen shows as
// the control draws them, where Qt has the control on the screen (colours
// only; 0 where the picture does not hold the control).
double ShownShareIn(const QImage& screen, QWidget& control);

} // namespace lmd::test
