#pragma once
// A window of another program on the test display, for tests of how the
// program's windows stack among others: made over an X connection of its own,
// it shares nothing with the program's windows (a window manager groups a
// program's windows and may keep some of them above the rest of the group).
// It stays mapped while it lives, all of one colour (its X background).
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <memory>

struct _XDisplay; // Xlib's Display

namespace lmd::test {

class ForeignWindow
{
public:
    enum class Kind
    {
        Normal,
        KeptOnTop,        // asks the window manager to keep it above other windows, as it maps
        OverrideRedirect, // no window manager handles it: it stacks and moves as asked
    };

    // Maps a top-level window at the rectangle of the screen, of the colour
    // 0xRRGGBB.
    explicit ForeignWindow(const QRect& rect, QRgb colour = 0xFFFFFF, Kind kind = Kind::Normal);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    unsigned long Id() const { return id_; }
    // Where the window itself stands on the screen (a frame around it aside).
    QRect ScreenRect() const;

    // Asks for the window at another place, or on top of the windows, as its
    // program would: a window manager moves or raises a window it handles.
    void Move(QPoint topLeft);
    void Raise();

    // From now on the window takes the pointer's button presses and releases
    // (wheel steps included) that reach it, as a program that handles clicks
    // does (otherwise they go on to the windows under it: a window manager's
    // frame, the desktop).
    void RecordButtons();
    // The button events it has received since RecordButtons.
    int ButtonEvents();

private:
    struct CloseDisplay
    {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, CloseDisplay> display_;
    unsigned long id_ = 0;
    int buttonEvents_ = 0;
};

} // namespace lmd::test
