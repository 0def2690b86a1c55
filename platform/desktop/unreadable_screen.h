#pragma once
// Captures on a desktop whose pixels cannot be read (platform/desktop/session.h): the
// picture comes from the desktop backdrop (platform/desktop/desktop_backdrop.h), one
// for the application, made at the first capture. Each capture hands out the
// latest picture at once and asks the backdrop for a new one; when a new one is
// in, the main window is sent WM_RECAPTURE_BACKGROUND, so that it captures
// again. While the backdrop's source takes a screenshot of the desktop, the
// main window shows no pixels (HideMainWindowForShot).
#include "platform/api/surface.h"

#include <QRect>

namespace platform {

Surface CaptureUnreadableScreen(const QRect& area);

// Takes the main window's pixels away (true) while a screenshot of the desktop
// may be taken, and gives them back (false): its window, which has alpha
// there, is painted wholly transparent meanwhile (SetPixelsHidden in
// platform/x11/window_painter.h).
void HideMainWindowForShot(bool pixelsAway);

} // namespace platform
