#pragma once
// The screen of the Wayland test session as its compositor shows it (the X
// root window of XWayland holds nothing of it): a screenshot by grim over the
// session's Wayland socket (WAYLAND_DISPLAY). Null off such a session.
#include <QImage>

namespace lmd::test {

QImage WaylandScreen();

// The Wayland test session's background colour, where no window stands
// (scripts/lib/desktops.sh).
constexpr QRgb kSessionBackground = 0x204080;

} // namespace lmd::test
