#include "tests/support/native_wayland_window.h"

#include "xdg-shell-client-protocol.h"

#include <QByteArray>
#include <QSize>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace lmd::test {

namespace {

template <typename T> using Owned = std::unique_ptr<T, void (*)(T*)>;

struct Disconnect
{
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

// A picture in shared memory that the compositor reads: one colour.
class Picture
{
public:
    Picture(wl_shm& shm, QSize size, QRgb colour)
    {
        const int stride = size.width() * 4;
        bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
        const int fd = memfd_create("lmd-native-window", MFD_CLOEXEC);
        if (fd < 0)
            return;
        if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
            void* const memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (memory != MAP_FAILED) {
                pixels_ = static_cast<std::uint32_t*>(memory);
                std::fill_n(pixels_, bytes_ / 4, colour | 0xFF000000u);
                wl_shm_pool* const pool = wl_shm_create_pool(&shm, fd, static_cast<int32_t>(bytes_));
                buffer_.reset(wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                                        WL_SHM_FORMAT_XRGB8888));
                wl_shm_pool_destroy(pool); // the buffer keeps what it needs of it
            }
        }
        close(fd);
    }

    ~Picture()
    {
        if (pixels_)
            munmap(pixels_, bytes_);
    }

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    wl_buffer* Buffer() const { return buffer_.get(); }

private:
    std::size_t bytes_ = 0;
    std::uint32_t* pixels_ = nullptr;
    Owned<wl_buffer> buffer_{nullptr, wl_buffer_destroy};
};

constexpr QSize kOwnSize{320, 240}; // when the compositor leaves the size to the window

} // namespace

struct NativeWaylandWindow::Client
{
    std::unique_ptr<wl_display, Disconnect> display;
    Owned<wl_registry> registry{nullptr, wl_registry_destroy};
    Owned<wl_compositor> compositor{nullptr, wl_compositor_destroy};
    Owned<wl_shm> shm{nullptr, wl_shm_destroy};
    Owned<xdg_wm_base> shell{nullptr, xdg_wm_base_destroy};
    Owned<wl_seat> seat{nullptr, wl_seat_destroy};
    Owned<wl_pointer> pointer{nullptr, wl_pointer_destroy};
    Owned<wl_keyboard> keyboard{nullptr, wl_keyboard_destroy};
    Owned<wl_surface> surface{nullptr, wl_surface_destroy};
    Owned<xdg_surface> shellSurface{nullptr, xdg_surface_destroy};
    Owned<xdg_toplevel> toplevel{nullptr, xdg_toplevel_destroy};
    std::unique_ptr<Picture> picture;
    std::unique_ptr<QSocketNotifier> notifier;
    QRgb colour = 0;
    QSize asked;        // the size of the compositor's last configure (0: the window's own)
    bool shown = false; // a picture committed after the last configure
    bool hasKeyboard = false;
    int buttonEvents = 0;
    int keyPresses = 0;

    Client(const char* title, QRgb colour) : colour(colour)
    {
        const QByteArray name = qgetenv("WAYLAND_DISPLAY");
        display.reset(name.isEmpty() ? nullptr : wl_display_connect(name.constData()));
        if (!display)
            return;
        registry.reset(wl_display_get_registry(display.get()));
        wl_registry_add_listener(registry.get(), &kRegistry, this);
        if (wl_display_roundtrip(display.get()) < 0 || !compositor || !shm || !shell || !seat) {
            display.reset();
            return;
        }
        xdg_wm_base_add_listener(shell.get(), &kShell, this);
        wl_seat_add_listener(seat.get(), &kSeat, this);
        surface.reset(wl_compositor_create_surface(compositor.get()));
        shellSurface.reset(xdg_wm_base_get_xdg_surface(shell.get(), surface.get()));
        xdg_surface_add_listener(shellSurface.get(), &kShellSurface, this);
        toplevel.reset(xdg_surface_get_toplevel(shellSurface.get()));
        xdg_toplevel_add_listener(toplevel.get(), &kToplevel, this);
        xdg_toplevel_set_title(toplevel.get(), title);
        xdg_toplevel_set_app_id(toplevel.get(), title);
        wl_surface_commit(surface.get()); // asks for the first configure
        notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(display.get()), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { Pump(); });
        if (wl_display_roundtrip(display.get()) < 0)
            display.reset();
    }

    ~Client()
    {
        notifier.reset();
        // The window's parts go before the connection, whose end takes the rest.
        toplevel.reset();
        shellSurface.reset();
        surface.reset();
        picture.reset();
        if (display)
            wl_display_roundtrip(display.get());
    }

    // Handles what the compositor has sent, without waiting for more.
    void Pump()
    {
        wl_display* const d = display.get();
        while (wl_display_prepare_read(d) != 0)
            wl_display_dispatch_pending(d);
        wl_display_flush(d);
        if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0)
            notifier->setEnabled(false); // the connection broke
    }

    bool Sync() { return display && wl_display_roundtrip(display.get()) >= 0; }

    void Show()
    {
        const QSize size = asked.isEmpty() ? kOwnSize : asked;
        picture = std::make_unique<Picture>(*shm, size, colour);
        wl_surface_attach(surface.get(), picture->Buffer(), 0, 0);
        wl_surface_damage_buffer(surface.get(), 0, 0, size.width(), size.height());
        wl_surface_commit(surface.get());
        shown = picture->Buffer() != nullptr;
    }

    template <typename T>
    static T* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t version)
    {
        return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* const client = static_cast<Client*>(data);
        const auto is = [interface](const wl_interface& wanted) {
            return std::strcmp(interface, wanted.name) == 0;
        };
        if (is(wl_compositor_interface))
            client->compositor.reset(Bind<wl_compositor>(registry, name, wl_compositor_interface, 4));
        else if (is(wl_shm_interface))
            client->shm.reset(Bind<wl_shm>(registry, name, wl_shm_interface, 1));
        else if (is(xdg_wm_base_interface))
            client->shell.reset(Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, 1));
        else if (is(wl_seat_interface) && !client->seat)
            client->seat.reset(Bind<wl_seat>(registry, name, wl_seat_interface, 1));
    }
    static constexpr wl_registry_listener kRegistry{Global, [](void*, wl_registry*, uint32_t) {}};

    static constexpr xdg_wm_base_listener kShell{
        [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

    static constexpr xdg_surface_listener kShellSurface{
        [](void* data, xdg_surface* shellSurface, uint32_t serial) {
            xdg_surface_ack_configure(shellSurface, serial);
            static_cast<Client*>(data)->Show();
        }};

    static constexpr xdg_toplevel_listener kToplevel{
        [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
            static_cast<Client*>(data)->asked = QSize(width, height);
        },
        [](void*, xdg_toplevel*) {},                   // close
        [](void*, xdg_toplevel*, int32_t, int32_t) {}, // configure_bounds
        [](void*, xdg_toplevel*, wl_array*) {},        // wm_capabilities
    };

    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities)
    {
        auto* const client = static_cast<Client*>(data);
        if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !client->pointer) {
            client->pointer.reset(wl_seat_get_pointer(seat));
            wl_pointer_add_listener(client->pointer.get(), &kPointer, client);
        }
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !client->keyboard) {
            client->keyboard.reset(wl_seat_get_keyboard(seat));
            wl_keyboard_add_listener(client->keyboard.get(), &kKeyboard, client);
        }
    }
    static constexpr wl_seat_listener kSeat{Capabilities, [](void*, wl_seat*, const char*) {}};

    static constexpr wl_pointer_listener kPointer{
        [](void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}, // enter
        [](void*, wl_pointer*, uint32_t, wl_surface*) {},                         // leave
        [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {},              // motion
        [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {
            ++static_cast<Client*>(data)->buttonEvents;
        },
        [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}, // axis
        [](void*, wl_pointer*) {},                                 // frame
        [](void*, wl_pointer*, uint32_t) {},                       // axis_source
        [](void*, wl_pointer*, uint32_t, uint32_t) {},             // axis_stop
        [](void*, wl_pointer*, uint32_t, int32_t) {},              // axis_discrete
        [](void*, wl_pointer*, uint32_t, int32_t) {},              // axis_value120
    };

    static constexpr wl_keyboard_listener kKeyboard{
        [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }, // keymap
        [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
            static_cast<Client*>(data)->hasKeyboard = true;
        },
        [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
            static_cast<Client*>(data)->hasKeyboard = false;
        },
        [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
            static_cast<Client*>(data)->keyPresses += state == WL_KEYBOARD_KEY_STATE_PRESSED;
        },
        [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}, // modifiers
        [](void*, wl_keyboard*, int32_t, int32_t) {},                                 // repeat_info
    };
};

NativeWaylandWindow::NativeWaylandWindow(const char* title, QRgb colour)
    : client_(std::make_unique<Client>(title, colour))
{
}

NativeWaylandWindow::~NativeWaylandWindow() = default;

bool NativeWaylandWindow::IsValid() const
{
    return client_->display != nullptr;
}

bool NativeWaylandWindow::Shown()
{
    return client_->Sync() && client_->shown;
}

bool NativeWaylandWindow::HasKeyboard()
{
    return client_->Sync() && client_->hasKeyboard;
}

int NativeWaylandWindow::ButtonEvents()
{
    client_->Sync();
    return client_->buttonEvents;
}

int NativeWaylandWindow::KeyPresses()
{
    client_->Sync();
    return client_->keyPresses;
}

} // namespace lmd::test
