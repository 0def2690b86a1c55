#include "tests/support/seat_input.h"

#include "virtual-pointer-v1-client-protocol.h"

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>
#include <set>
#include <vector>
#include <wayland-client.h>

namespace lmd::test {

namespace {

// A Wayland object of ours, destroyed with its own destructor request.
template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

struct Disconnect
{
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using Connection = std::unique_ptr<wl_display, Disconnect>;

Connection Connect()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    return Connection(name.isEmpty() ? nullptr : wl_display_connect(name.constData()));
}

// The time stamp of an input event: the monotonic clock in milliseconds, as
// the compositor's own devices stamp theirs.
uint32_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// An output as the compositor describes it: its place in the layout, its
// current mode and its scale.
struct Output
{
    Owned<wl_output> proxy{nullptr, wl_output_destroy};
    QPoint position;
    QSize mode;
    int scale = 1;

    QRect Logical() const { return {position, mode / std::max(scale, 1)}; }

    static void Geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                         const char*, int32_t)
    {
        static_cast<Output*>(data)->position = {x, y};
    }
    static void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
    {
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<Output*>(data)->mode = {width, height};
    }
    static void Done(void*, wl_output*) {}
    static void Scale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }
    static constexpr wl_output_listener kListener{Geometry, Mode, Done, Scale, nullptr, nullptr};
};

// The evdev code of a mouse button.
uint32_t EvdevButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return BTN_RIGHT;
    case Qt::MiddleButton:
        return BTN_MIDDLE;
    default:
        return BTN_LEFT;
    }
}

} // namespace

struct SeatPointer::Device
{
    static constexpr int kFine = 4; // steps of a move per pixel

    Connection display = Connect();
    Owned<wl_registry> registry{nullptr, wl_registry_destroy};
    std::vector<std::unique_ptr<Output>> outputs;
    Owned<zwlr_virtual_pointer_manager_v1> manager{nullptr, zwlr_virtual_pointer_manager_v1_destroy};
    Owned<zwlr_virtual_pointer_v1> pointer{nullptr, zwlr_virtual_pointer_v1_destroy};
    QRect layout;
    std::set<uint32_t> held; // buttons pressed and not yet released

    Device()
    {
        if (!display)
            return;
        registry.reset(wl_display_get_registry(display.get()));
        static constexpr wl_registry_listener kListener{Global, [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(registry.get(), &kListener, this);
        // The globals, then the outputs' descriptions.
        if (!Sync() || !Sync() || !manager)
            return;
        for (const auto& output : outputs)
            layout |= output->Logical();
        if (layout.isEmpty())
            return;
        pointer.reset(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager.get(), nullptr));
        if (!Sync() || !MoveTo(Corner()))
            pointer.reset();
    }

    // Where the pointer waits (see MoveAway).
    QPoint Corner() const { return layout.bottomRight(); }

    ~Device()
    {
        if (!pointer)
            return;
        // No button stays down on the seat after the test (one that failed
        // half-way through a drag).
        for (const uint32_t button : std::set(held))
            Button(button, WL_POINTER_BUTTON_STATE_RELEASED);
        MoveTo(Corner());
        pointer.reset();
        Sync();
        manager.reset();
        Sync();
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* const device = static_cast<Device*>(data);
        if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
            device->manager.reset(static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1)));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto output = std::make_unique<Output>();
            output->proxy.reset(static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2U))));
            wl_output_add_listener(output->proxy.get(), &Output::kListener, output.get());
            device->outputs.push_back(std::move(output));
        }
    }

    bool Sync() { return wl_display_roundtrip(display.get()) >= 0; }

    // Ends the step's frame and waits until the compositor has taken it.
    bool Frame()
    {
        zwlr_virtual_pointer_v1_frame(pointer.get());
        return Sync();
    }

    bool MoveTo(QPoint point)
    {
        if (!pointer || !layout.contains(point))
            return false;
        // Onto the pixel, then on within it, as a mouse comes to a point:
        // XWayland takes the pointer's entry into a window as no move, and
        // loses the next press where no move followed (the fine extent puts
        // both inside the pixel).
        const QPoint offset = point - layout.topLeft();
        for (const int within : {1, 2}) {
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer.get(), Now(), static_cast<uint32_t>(offset.x() * kFine + within),
                static_cast<uint32_t>(offset.y() * kFine + within), static_cast<uint32_t>(layout.width() * kFine),
                static_cast<uint32_t>(layout.height() * kFine));
            if (!Frame())
                return false;
        }
        return true;
    }

    bool Button(uint32_t button, wl_pointer_button_state state)
    {
        if (!pointer)
            return false;
        zwlr_virtual_pointer_v1_button(pointer.get(), Now(), button, state);
        if (state == WL_POINTER_BUTTON_STATE_PRESSED)
            held.insert(button);
        else
            held.erase(button);
        return Frame();
    }
};

SeatPointer::SeatPointer() : device_(std::make_unique<Device>()) {}

SeatPointer::~SeatPointer() = default;

bool SeatPointer::IsValid() const
{
    return device_->pointer != nullptr;
}

QRect SeatPointer::Layout() const
{
    return device_->layout;
}

bool SeatPointer::MoveTo(QPoint point)
{
    return device_->MoveTo(point);
}

bool SeatPointer::MoveAway()
{
    return device_->MoveTo(device_->Corner());
}

bool SeatPointer::Press(Qt::MouseButton button)
{
    return device_->Button(EvdevButton(button), WL_POINTER_BUTTON_STATE_PRESSED);
}

bool SeatPointer::Release(Qt::MouseButton button)
{
    return device_->Button(EvdevButton(button), WL_POINTER_BUTTON_STATE_RELEASED);
}

bool SeatPointer::Click(QPoint point, Qt::MouseButton button)
{
    return MoveTo(point) && Press(button) && Release(button);
}

bool SeatPointer::Wheel(int notches)
{
    if (!IsValid())
        return false;
    // One notch is 15 degrees; the compositor's vertical axis counts downwards.
    constexpr int kDegreesPerNotch = 15;
    zwlr_virtual_pointer_v1_axis_source(device_->pointer.get(), WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(device_->pointer.get(), Now(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(-kDegreesPerNotch * notches), -notches);
    return device_->Frame();
}

} // namespace lmd::test
