#include "tests/support/seat_input.h"

#include "virtual-keyboard-v1-client-protocol.h"
#include "virtual-pointer-v1-client-protocol.h"

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>
#include <set>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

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

// A connection of our own to the session's compositor, with the globals the
// devices need: the device managers, the seat and the outputs.
struct SeatConnection
{
    Connection display = Connect();
    Owned<wl_registry> registry{nullptr, wl_registry_destroy};
    std::vector<std::unique_ptr<Output>> outputs;
    Owned<wl_seat> seat{nullptr, wl_seat_destroy};
    Owned<zwlr_virtual_pointer_manager_v1> pointers{nullptr, zwlr_virtual_pointer_manager_v1_destroy};
    Owned<zwp_virtual_keyboard_manager_v1> keyboards{nullptr, zwp_virtual_keyboard_manager_v1_destroy};

    SeatConnection()
    {
        if (!display)
            return;
        registry.reset(wl_display_get_registry(display.get()));
        static constexpr wl_registry_listener kListener{Global, [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(registry.get(), &kListener, this);
        // The globals, then the outputs' descriptions.
        if (!Sync() || !Sync())
            display.reset();
    }

    ~SeatConnection()
    {
        if (display)
            Sync(); // the devices' ends taken before the connection goes
    }

    bool Sync() { return display && wl_display_roundtrip(display.get()) >= 0; }

    // The outputs' layout.
    QRect Layout() const
    {
        QRect layout;
        for (const auto& output : outputs)
            layout |= output->Logical();
        return layout;
    }

    template <typename T>
    static T* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t version)
    {
        return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* const connection = static_cast<SeatConnection*>(data);
        const auto is = [interface](const wl_interface& wanted) { return std::strcmp(interface, wanted.name) == 0; };
        if (is(zwlr_virtual_pointer_manager_v1_interface)) {
            connection->pointers.reset(Bind<zwlr_virtual_pointer_manager_v1>(
                registry, name, zwlr_virtual_pointer_manager_v1_interface, 1));
        } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
            connection->keyboards.reset(Bind<zwp_virtual_keyboard_manager_v1>(
                registry, name, zwp_virtual_keyboard_manager_v1_interface, 1));
        } else if (is(wl_seat_interface) && !connection->seat) {
            connection->seat.reset(Bind<wl_seat>(registry, name, wl_seat_interface, 1));
        } else if (is(wl_output_interface)) {
            auto output = std::make_unique<Output>();
            output->proxy.reset(Bind<wl_output>(registry, name, wl_output_interface, std::min(version, 2U)));
            wl_output_add_listener(output->proxy.get(), &Output::kListener, output.get());
            connection->outputs.push_back(std::move(output));
        }
    }
};

// The text of the US keyboard's keymap, complete in itself, as compositors
// and XWayland read keymaps; with the state that follows its modifiers.
struct Keymap
{
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                 xkb_context_unref};
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap{nullptr, xkb_keymap_unref};
    std::unique_ptr<xkb_state, void (*)(xkb_state*)> state{nullptr, xkb_state_unref};
    QByteArray text;

    Keymap()
    {
        if (!context)
            return;
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            return;
        state.reset(xkb_state_new(keymap.get()));
        const std::unique_ptr<char, decltype(&std::free)> string(
            xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
        if (string)
            text = QByteArray(string.get());
    }
};

// A file in memory with the text and its final 0, as the keymap request takes it.
int MemoryFile(const QByteArray& text)
{
    const int fd = memfd_create("lmd-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const auto size = static_cast<size_t>(text.size()) + 1;
    if (write(fd, text.constData(), size) != static_cast<ssize_t>(size)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

struct SeatPointer::Device
{
    static constexpr int kFine = 4; // steps of a move per pixel
    SeatConnection wayland;
    Owned<zwlr_virtual_pointer_v1> pointer{nullptr, zwlr_virtual_pointer_v1_destroy};
    QRect layout = wayland.Layout();
    std::set<uint32_t> held; // buttons pressed and not yet released

    Device()
    {
        if (!wayland.pointers || layout.isEmpty())
            return;
        pointer.reset(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(wayland.pointers.get(), nullptr));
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
    }

    bool Sync() { return wayland.Sync(); }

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

struct SeatKeyboard::Device
{
    SeatConnection wayland;
    Owned<zwp_virtual_keyboard_v1> keyboard{nullptr, zwp_virtual_keyboard_v1_destroy};
    Keymap keymap;
    std::set<uint32_t> held; // keys pressed and not yet released

    Device()
    {
        if (!wayland.keyboards || !wayland.seat || !keymap.state || keymap.text.isEmpty())
            return;
        const int fd = MemoryFile(keymap.text);
        if (fd < 0)
            return;
        keyboard.reset(
            zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(wayland.keyboards.get(), wayland.seat.get()));
        zwp_virtual_keyboard_v1_keymap(keyboard.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<uint32_t>(keymap.text.size() + 1));
        close(fd); // the request took a copy of it
        // The seat's keyboard from now on, as the keyboard a user types on is
        // (the compositor hands its keymap to the client with the keyboard
        // now, not at the first key).
        if (!SendModifiers() || !wayland.Sync())
            keyboard.reset();
    }

    ~Device()
    {
        if (!keyboard)
            return;
        // No key stays down on the seat after the test.
        for (const uint32_t key : std::set(held))
            Key(key, false);
        keyboard.reset();
        wayland.Sync();
    }

    bool Key(uint32_t key, bool pressed)
    {
        if (!keyboard)
            return false;
        zwp_virtual_keyboard_v1_key(keyboard.get(), Now(), key,
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        if (pressed)
            held.insert(key);
        else
            held.erase(key);
        // The modifiers the key leaves, as a keyboard reports them after a key.
        constexpr uint32_t kEvdevToXkb = 8;
        xkb_state_update_key(keymap.state.get(), key + kEvdevToXkb, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        return SendModifiers() && wayland.Sync();
    }

    bool SendModifiers()
    {
        xkb_state* const state = keymap.state.get();
        zwp_virtual_keyboard_v1_modifiers(keyboard.get(), xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        return true;
    }
};

SeatKeyboard::SeatKeyboard() : device_(std::make_unique<Device>()) {}

SeatKeyboard::~SeatKeyboard() = default;

bool SeatKeyboard::IsValid() const
{
    return device_->keyboard != nullptr;
}

bool SeatKeyboard::Press(unsigned key)
{
    return device_->Key(key, true);
}

bool SeatKeyboard::Release(unsigned key)
{
    return device_->Key(key, false);
}

bool SeatKeyboard::Tap(unsigned key)
{
    return Press(key) && Release(key);
}

} // namespace lmd::test
