#include "platform/x11/input_stand_in.h"

#include "platform/x11/x11_window.h"
#include "platform/x11/xcb_event_filter.h"

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace platform {

namespace {

// The core pointer events a client may select on a window (the stand-in
// takes those Qt takes on the window's own X window).
constexpr long kCorePointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                    ButtonMotionMask | Button1MotionMask | Button2MotionMask |
                                    Button3MotionMask | Button4MotionMask | Button5MotionMask;
// The same in the X input extension (XI2), which Qt uses where the server has it.
constexpr uint32_t kXiPointerEvents = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS |
                                      XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_MOTION;
constexpr unsigned int kAnyButton = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
// How often the pointer's buttons are looked at while the stand-in waits for their release.
constexpr int kButtonsUpPollMs = 20;

// Core button and motion events share one layout; the forwarding relies on it.
static_assert(offsetof(xcb_button_press_event_t, event) == offsetof(xcb_motion_notify_event_t, event));
static_assert(offsetof(xcb_button_press_event_t, event_x) == offsetof(xcb_motion_notify_event_t, event_x));
static_assert(offsetof(xcb_button_press_event_t, same_screen) ==
              offsetof(xcb_motion_notify_event_t, same_screen));

// The XI2 event masks Qt selected on one X window, kept to the pointer events,
// as the xi_select_events request takes them: per device a header and its mask.
std::vector<uint32_t> PointerSelection(xcb_connection_t* connection, xcb_window_t window, uint16_t& count)
{
    count = 0;
    std::vector<uint32_t> masks;
    const std::unique_ptr<xcb_input_xi_get_selected_events_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_get_selected_events_reply(connection,
                                               xcb_input_xi_get_selected_events(connection, window), nullptr),
        &std::free);
    if (!reply)
        return masks;
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply.get()); it.rem;
         xcb_input_event_mask_next(&it)) {
        if (xcb_input_event_mask_mask_length(it.data) < 1)
            continue;
        const uint32_t pointer = xcb_input_event_mask_mask(it.data)[0] & kXiPointerEvents;
        if (!pointer)
            continue;
        const xcb_input_event_mask_t header{it.data->deviceid, 1};
        uint32_t word = 0;
        static_assert(sizeof(header) == sizeof(word));
        std::memcpy(&word, &header, sizeof(word));
        masks.push_back(word);
        masks.push_back(pointer);
        ++count;
    }
    return masks;
}

// Has the stand-in take the pointer events that Qt takes on the window's X window.
void SelectLikeTheWindow(Display* display, xcb_connection_t* connection, unsigned long window,
                         unsigned long standIn)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes))
        XSelectInput(display, standIn, attributes.your_event_mask & kCorePointerEvents);
    const xcb_query_extension_reply_t* const input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present)
        return;
    uint16_t count = 0;
    const std::vector<uint32_t> masks =
        PointerSelection(connection, static_cast<xcb_window_t>(window), count);
    if (count > 0)
        xcb_input_xi_select_events(connection, static_cast<xcb_window_t>(standIn), count,
                                   reinterpret_cast<const xcb_input_event_mask_t*>(masks.data()));
}

bool ButtonsHeld(Display* display)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int state = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                         &state) &&
           (state & kAnyButton) != 0;
}

} // namespace

// Sees the X events before Qt handles them: a pointer event of the stand-in
// becomes one of the window's X window, which Qt then handles as it stands.
class InputStandIn::Forwarder final : public XcbEventFilter
{
public:
    explicit Forwarder(InputStandIn& owner) : owner_(owner) {}

private:
    bool OnXcbEvent(xcb_generic_event_t& event) override
    {
        switch (event.response_type & 0x7F) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            return ForwardCore(reinterpret_cast<xcb_button_press_event_t&>(event));
        case XCB_GE_GENERIC:
            return ForwardXi(reinterpret_cast<xcb_ge_generic_event_t&>(event));
        default:
            return false;
        }
    }

    bool ForwardCore(xcb_button_press_event_t& event) const
    {
        if (!owner_.Is(event.event))
            return false;
        const unsigned long target = owner_.Target();
        if (!target)
            return true; // the window has gone: nobody else was to have it either
        const QPoint offset = owner_.Offset();
        event.event = static_cast<xcb_window_t>(target);
        event.child = XCB_NONE;
        event.event_x = static_cast<int16_t>(event.event_x + offset.x());
        event.event_y = static_cast<int16_t>(event.event_y + offset.y());
        event.same_screen = 1;
        return false;
    }

    bool ForwardXi(xcb_ge_generic_event_t& generic) const
    {
        xcb_connection_t* const connection = XConnection();
        const xcb_query_extension_reply_t* const input =
            connection ? xcb_get_extension_data(connection, &xcb_input_id) : nullptr;
        if (!input || !input->present || generic.extension != input->major_opcode)
            return false;
        if (generic.event_type != XCB_INPUT_BUTTON_PRESS && generic.event_type != XCB_INPUT_BUTTON_RELEASE &&
            generic.event_type != XCB_INPUT_MOTION)
            return false;
        // Press, release and motion share one layout.
        auto& event = reinterpret_cast<xcb_input_button_press_event_t&>(generic);
        if (!owner_.Is(event.event))
            return false;
        const unsigned long target = owner_.Target();
        if (!target)
            return true;
        const QPoint offset = owner_.Offset();
        constexpr int32_t kOne = 1 << 16; // 16.16 fixed point
        event.event = static_cast<xcb_window_t>(target);
        event.child = XCB_NONE;
        event.event_x += offset.x() * kOne;
        event.event_y += offset.y() * kOne;
        return false;
    }

    InputStandIn& owner_;
};

InputStandIn::InputStandIn(QWidget& window) : window_(&window)
{
    buttonsUp_.setInterval(kButtonsUpPollMs);
    buttonsUp_.callOnTimeout([this] {
        Display* const display = XDisplay();
        if (!display || !ButtonsHeld(display))
            Unmap();
    });
}

InputStandIn::~InputStandIn()
{
    forwarder_.reset();
    Display* const display = XDisplay();
    if (id_ && display) {
        XDestroyWindow(display, id_);
        XFlush(display);
    }
}

unsigned long InputStandIn::Place()
{
    Display* const display = XDisplay();
    xcb_connection_t* const connection = XConnection();
    const unsigned long target = Target();
    if (!display || !connection || !target)
        return 0;
    const Window root = DefaultRootWindow(display);
    if (!id_) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        id_ = XCreateWindow(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect,
                            &attributes);
        forwarder_ = std::make_unique<Forwarder>(*this);
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, target, &attributes))
        return 0;
    if (target != selectedLike_) { // Qt selects its events as it makes an X window
        SelectLikeTheWindow(display, connection, target, id_);
        selectedLike_ = target;
    }
    XWindowChanges place{};
    Window child = 0;
    XTranslateCoordinates(display, target, root, 0, 0, &place.x, &place.y, &child);
    place.width = attributes.width;
    place.height = attributes.height;
    place.sibling = OutermostXWindow(target);
    place.stack_mode = Above;
    XConfigureWindow(display, id_, CWX | CWY | CWWidth | CWHeight | CWSibling | CWStackMode, &place);
    coveredAt_ = window_->geometry().topLeft();
    return id_;
}

void InputStandIn::Cover()
{
    Display* const display = XDisplay();
    if (!id_ || !display)
        return;
    XMapWindow(display, id_);
    XFlush(display);
    buttonsUp_.stop();
    mapped_ = true;
}

void InputStandIn::Uncover()
{
    Display* const display = XDisplay();
    if (!mapped_ || !display)
        return;
    if (ButtonsHeld(display))
        buttonsUp_.start();
    else
        Unmap();
}

void InputStandIn::Unmap()
{
    buttonsUp_.stop();
    Display* const display = XDisplay();
    if (!mapped_ || !display)
        return;
    XUnmapWindow(display, id_);
    XFlush(display);
    mapped_ = false;
}

unsigned long InputStandIn::Target() const
{
    return window_ ? CurrentXWindow(*window_) : 0;
}

QPoint InputStandIn::Offset() const
{
    return window_ ? coveredAt_ - window_->geometry().topLeft() : QPoint();
}

} // namespace platform
