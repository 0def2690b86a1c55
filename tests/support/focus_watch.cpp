/*
 * Counts how many times the input focus enters one X window, using its own xcb connection. The
 * constructor selects focus events on the window and property changes on the root, and counts one
 * entry if the focus or the active window is already there. It then starts a thread that drains
 * events and polls the connection. A FocusIn on the window, or a root _NET_ACTIVE_WINDOW change
 * that names the window, adds one entry. The jthread is stopped and joined when the watch is
 * destroyed.
 */
#include "tests/support/focus_watch.h"

#include <cstdlib>
#include <poll.h>

namespace lmd::test {

namespace {

// xcb replies and events are allocated with malloc, so they are released with free.
struct Free
{
    void operator()(void* reply) const { std::free(reply); }
};

template <typename T> using Reply = std::unique_ptr<T, Free>;

} // namespace

void FocusWatch::Disconnect::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

FocusWatch::FocusWatch(unsigned long window) : window_(window), connection_(xcb_connect(nullptr, nullptr))
{
    xcb_connection_t* const connection = connection_.get();
    // A failed connection leaves watching_ false, and no thread is started.
    if (xcb_connection_has_error(connection))
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // sizeof includes the terminating NUL, which the atom name length must not include.
    const char name[] = "_NET_ACTIVE_WINDOW";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    // If the atom cannot be interned, property changes never match it.
    active_ = atom ? atom->atom : XCB_ATOM_NONE;
    const uint32_t focusChanges = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &focusChanges);
    const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &propertyChanges);
    // Where the focus is now, once the server watches for the changes (the
    // questions are answered after the selections are made).
    if (FocusInside() || ActiveWindow() == window_)
        ++entries_;
    watching_ = true;
    // Started last, once the initial count is set.
    thread_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

FocusWatch::~FocusWatch() = default;

void FocusWatch::Watch(const std::stop_token& stop)
{
    xcb_connection_t* const connection = connection_.get();
    pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!stop.stop_requested() && !xcb_connection_has_error(connection)) {
        // Events that xcb has already read are not visible to poll, so the queue is drained before
        // each wait.
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)})
            Take(*event);
        constexpr int kStopCheckMs = 20;
        // The timeout lets a stop request be seen within 20 ms even when no events come.
        poll(&ready, 1, kStopCheckMs);
    }
}

void FocusWatch::Take(const xcb_generic_event_t& event)
{
    // The top bit only marks events sent with SendEvent, so it is cleared before the type is
    // compared.
    switch (event.response_type & 0x7F) {
    case XCB_FOCUS_IN:
        // Into the window itself or one inside it, or through it.
        if (reinterpret_cast<const xcb_focus_in_event_t&>(event).event == window_)
            ++entries_;
        break;
    case XCB_PROPERTY_NOTIFY:
        // Only a change of the active window to this window counts; a change to any other window
        // does not.
        if (const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            change.window == root_ && change.atom == active_ && ActiveWindow() == window_)
            ++entries_;
        break;
    default:
        break;
    }
}

bool FocusWatch::FocusInside() const
{
    xcb_connection_t* const connection = connection_.get();
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Walks up from the focused window through its parents and stops at none, the root or
    // PointerRoot.
    for (xcb_window_t window = focus ? focus->focus : XCB_WINDOW_NONE;
         window != XCB_WINDOW_NONE && window != root_ && window != XCB_INPUT_FOCUS_POINTER_ROOT;) {
        if (window == window_)
            return true;
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        window = tree ? tree->parent : XCB_WINDOW_NONE;
    }
    return false;
}

unsigned long FocusWatch::ActiveWindow() const
{
    xcb_connection_t* const connection = connection_.get();
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(root_),
                                                static_cast<xcb_atom_t>(active_), XCB_ATOM_WINDOW, 0, 1),
                               nullptr));
    // A missing reply or a value shorter than one window id reads as no active window.
    if (!reply || xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace lmd::test
