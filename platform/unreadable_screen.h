#pragma once
// Captures on a desktop whose pixels cannot be read (platform/session.h): the
// picture comes from the desktop backdrop (platform/desktop_backdrop.h), one
// for the application, made at the first capture. Each capture hands out the
// latest picture at once and asks the backdrop for a new one; when a new one is
// in, the main window is sent WM_RECAPTURE_BACKGROUND, so that it captures
// again. While the backdrop's source takes a screenshot of the desktop, the
// main window shows no pixels (its opacity is 0 meanwhile, which a window with
// alpha puts into its pixels).
#include "platform/surface.h"

#include <QRect>

namespace platform {

Surface CaptureUnreadableScreen(const QRect& area);

} // namespace platform
