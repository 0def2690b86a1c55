#pragma once
// How long a test waits for what the X server, the window manager or a
// compositing manager does for it: a window shown, exposed, activated or
// painted on the screen. A fraction of a second on a quiet machine, seconds on
// a loaded one, where the suites of several developers run at once; a wait
// that runs out means it never happened.
namespace lmd::test {

inline constexpr int kWindowSystemMs = 30000;

} // namespace lmd::test
