#pragma once
// Watches, over an X connection and in a thread of its own, whether the
// keyboard focus enters a window (or a window inside it), or the window
// manager calls it the active window, at any moment from the watch's making
// to its end: the X server tells of each change, however short, so a focus
// that only passes over the window shows too.
#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>
#include <xcb/xcb.h>

namespace lmd::test {

class FocusWatch
{
public:
    // Watches the X window (of this program or another) on the display.
    explicit FocusWatch(unsigned long window);
    ~FocusWatch();
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    // Whether the X server takes the watch (the display opened).
    bool Watching() const { return watching_; }
    // How often the focus entered the window, or the window manager made it
    // the active window, so far (once more if it had the focus already).
    int Entries() const { return entries_; }

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const;
    };

    void Watch(const std::stop_token& stop);
    void Take(const xcb_generic_event_t& event);
    bool FocusInside() const;
    unsigned long ActiveWindow() const;

    const unsigned long window_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    unsigned long root_ = 0;
    unsigned long active_ = 0; // the atom _NET_ACTIVE_WINDOW
    bool watching_ = false;
    std::atomic<int> entries_ = 0;
    std::jthread thread_; // last: stopped and joined before the connection closes
};

} // namespace lmd::test
