#pragma once
// A window of another program on the test display, for tests of how the
// program's windows stack among others: made over an X connection of its own,
// it shares nothing with the program's windows (a window manager groups a
// program's windows and may keep some of them above the rest of the group).
// It stays mapped while it lives; its picture is the X server's background.
#include <QRect>
#include <memory>

struct _XDisplay; // Xlib's Display

namespace lmd::test {

class ForeignWindow
{
public:
    // Maps a plain top-level window at the rectangle of the screen.
    explicit ForeignWindow(const QRect& rect);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    unsigned long Id() const { return id_; }

private:
    struct CloseDisplay
    {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, CloseDisplay> display_;
    unsigned long id_ = 0;
};

} // namespace lmd::test
