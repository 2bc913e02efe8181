// SPDX-License-Identifier: MIT
#include "wayland_connection.h"

#include "relative-pointer-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sayac::qt::wayland {

namespace {

// The versions the program speaks; a compositor that offers less is met at its own.
constexpr std::uint32_t compositorVersion = 4;  // wl_surface.set_buffer_scale and damage_buffer
constexpr std::uint32_t seatVersion = 5;        // wl_pointer.release
constexpr std::uint32_t outputVersion = 2;      // wl_output.scale and done
constexpr std::uint32_t layerShellVersion = 4;
constexpr std::uint32_t wmBaseVersion = 1;

// Binds at the lower of the offered and wanted versions, since asking for more than the compositor
// offers is a protocol error that ends the connection. An output offered at 4 is bound at 2, a
// seat offered at 3 stays at 3.
template <class Interface>
Interface* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
                std::uint32_t wanted)
{
    return static_cast<Interface*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

WaylandConnection* self(void* data) { return static_cast<WaylandConnection*>(data); }

// The cursor theme's size, as the desktop sets it for its programs.
int cursorSize()
{
    const char* size = std::getenv("XCURSOR_SIZE");
    // Unset, non-numeric, negative and oversized values all end at 24: "48" gives 48, "abc" parses
    // to 0 and gives 24, "512" is over the limit and gives 24.
    const long asked = size ? std::strtol(size, nullptr, 10) : 0;
    return asked > 0 && asked <= 256 ? static_cast<int>(asked) : 24;
}

}  // namespace

// The mode is given in the panel's own orientation, so a quarter turn swaps width and height
// before the scale divides them. A 3840 x 2160 mode turned by 90 degrees at scale 2 gives 1080 x
// 1920.
QSize Output::logicalSize() const
{
    const bool turned = transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
                        transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
    const QSize pixels = turned ? modePixels.transposed() : modePixels;
    return pixels / std::max(scale, 1);
}

const wl_registry_listener WaylandConnection::registryListener = {
    .global = [](void* data, wl_registry*, std::uint32_t name, const char* interface,
                 std::uint32_t version) { self(data)->addGlobal(name, interface, version); },
    .global_remove = [](void* data, wl_registry*, std::uint32_t name) { self(data)->removeGlobal(name); },
};

// Handlers that do nothing still have to be there: libwayland aborts the program when an event
// arrives whose listener entry is null.
const wl_seat_listener WaylandConnection::seatListener = {
    .capabilities = [](void* data, wl_seat*,
                       std::uint32_t capabilities) { self(data)->seatCapabilities(capabilities); },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener WaylandConnection::pointerListener = {
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
            // Wire coordinates are 24.8 fixed point, so a raw 384 becomes 1.5; the fraction is
            // kept in the QPointF.
            self(data)->pointerEntered(serial, surface, {wl_fixed_to_double(x), wl_fixed_to_double(y)});
        },
    .leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) { self(data)->pointerLeft(surface); },
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
            self(data)->pointerMoved({wl_fixed_to_double(x), wl_fixed_to_double(y)});
        },
    .button = [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button,
                 std::uint32_t state) { self(data)->pointerButton(serial, button, state); },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

// Geometry, mode and scale arrive as separate events and are only stored. The signal waits for
// done, which closes the batch, so that nobody sees a new mode combined with an old scale or
// transform.
const wl_output_listener WaylandConnection::outputListener = {
    .geometry =
        [](void* data, wl_output* handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t transform) {
            if (auto* output = const_cast<Output*>(self(data)->output(handle)))
                output->transform = transform;
        },
    .mode =
        [](void* data, wl_output* handle, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
            auto* output = const_cast<Output*>(self(data)->output(handle));
            // An output may list modes it is not using; only the current one counts for its size.
            if (output && (flags & WL_OUTPUT_MODE_CURRENT))
                output->modePixels = QSize(width, height);
        },
    .done = [](void* data, wl_output*) { emit self(data)->outputsChanged(); },
    .scale =
        [](void* data, wl_output* handle, std::int32_t factor) {
            if (auto* output = const_cast<Output*>(self(data)->output(handle)))
                output->scale = std::clamp(factor, 1, 16);
        },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zwp_relative_pointer_v1_listener WaylandConnection::relativePointerListener = {
    .relative_motion =
        [](void* data, zwp_relative_pointer_v1*, std::uint32_t, std::uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
           wl_fixed_t) {
            // Takes the accelerated distance, the one that matches how the cursor travels; the
            // last two arguments, ignored here, are the unaccelerated one.
            self(data)->pointerWent({wl_fixed_to_double(dx), wl_fixed_to_double(dy)});
        },
};

// A client that does not answer is taken for hung.
const xdg_wm_base_listener WaylandConnection::wmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Returns a connection whose globals have been read, or nullptr. Events after that are handled
// only once startDispatching() has hooked the socket into Qt's event loop.
std::unique_ptr<WaylandConnection> WaylandConnection::open()
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // With no name, wl_display_connect would try the default socket wayland-0; an unset or empty
    // variable is taken to mean that there is no Wayland session.
    if (!socket || !*socket)
        return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
    connection->display_.reset(wl_display_connect(nullptr));
    if (!connection->display_ || !connection->readGlobals())
        return nullptr;
    return connection;
}

WaylandConnection::~WaylandConnection()
{
    // The pointer objects go before the managers they came from. The requests this queues are
    // still in the client's buffer, so a last flush sends them, unless the connection is already
    // lost.
    releasePointer();
    relativePointers_.reset();
    wmBase_.reset();
    layerShell_.reset();
    if (display_ && !lost_)
        wl_display_flush(display_.get());
}

bool WaylandConnection::readGlobals()
{
    registry_.reset(wl_display_get_registry(display_.get()));
    // The listener must be in place before the first roundtrip, which delivers the globals to
    // addGlobal(). The objects bound there send their first events during the second one, so
    // seatCapabilities() runs when the relative pointer manager, if offered, is already bound.
    if (!registry_ || wl_registry_add_listener(registry_.get(), &registryListener, this) != 0)
        return false;
    // The globals, then what they tell at once (the outputs' modes, the seat's pointer).
    return wl_display_roundtrip(display_.get()) >= 0 && wl_display_roundtrip(display_.get()) >= 0;
}

// Needs a running QCoreApplication, whose dispatcher it connects to. Flushing at aboutToBlock
// sends the requests made during a turn of the loop before the program sleeps; otherwise they
// could sit in the buffer until something else woke it.
void WaylandConnection::startDispatching()
{
    readable_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_.get()), QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
    connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock, this,
            &WaylandConnection::flush);
    // What came with the last roundtrip before the loop ran.
    wl_display_dispatch_pending(display_.get());
    // Handlers run by the dispatch above may have queued requests of their own.
    flush();
}

void WaylandConnection::readEvents()
{
    if (lost_)
        return;
    // prepare_read refuses while events are still queued, so they are dispatched until the queue
    // is empty. Once it succeeds it must be paired with a read, which wl_display_read_events does;
    // the events read are then dispatched to the listeners.
    while (wl_display_prepare_read(display_.get()) != 0)
        wl_display_dispatch_pending(display_.get());
    if (wl_display_read_events(display_.get()) != 0 || wl_display_dispatch_pending(display_.get()) < 0)
        broken();
    else
        flush();
}

void WaylandConnection::flush()
{
    // A full socket (EAGAIN) is sent at the next turn; anything else is a broken connection.
    if (!lost_ && wl_display_flush(display_.get()) < 0 && errno != EAGAIN)
        broken();
}

// Declares the connection lost once, and only if libwayland reports a fatal error. Returns true
// only for the call that did so.
bool WaylandConnection::broken()
{
    if (lost_ || wl_display_get_error(display_.get()) == 0)
        return false;
    // Set before the signal, so that a slot that ends up in flush() or readEvents() returns at
    // once. The notifier is switched off because a closed socket stays readable and would fire
    // without end.
    lost_ = true;
    readable_->setEnabled(false);
    emit lost();
    return true;
}

// Binds the globals the program uses and passes over the rest. Of each kind the first one is kept,
// except for outputs, which are all collected.
void WaylandConnection::addGlobal(std::uint32_t name, const char* interface, std::uint32_t version)
{
    const std::string_view kind(interface);
    wl_registry* registry = registry_.get();
    if (kind == wl_compositor_interface.name && !compositor_) {
        compositor_.reset(bind<wl_compositor>(registry, name, wl_compositor_interface, version, compositorVersion));
    } else if (kind == wl_shm_interface.name && !shm_) {
        shm_.reset(bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
    } else if (kind == wl_seat_interface.name && !seat_) {
        seat_.reset(bind<wl_seat>(registry, name, wl_seat_interface, version, seatVersion));
        seatName_ = name;
        wl_seat_add_listener(seat_.get(), &seatListener, this);
    } else if (kind == wl_output_interface.name) {
        // Each Output has its own allocation, so its address holds while the vector grows. The
        // name is kept because removeGlobal() is told nothing else.
        auto& output = outputs_.emplace_back(std::make_unique<Output>());
        output->name = name;
        output->handle.reset(bind<wl_output>(registry, name, wl_output_interface, version, outputVersion));
        wl_output_add_listener(output->handle.get(), &outputListener, this);
    } else if (kind == zwp_relative_pointer_manager_v1_interface.name && !relativePointers_) {
        relativePointers_.reset(bind<zwp_relative_pointer_manager_v1>(
            registry, name, zwp_relative_pointer_manager_v1_interface, version, 1));
    } else if (kind == xdg_wm_base_interface.name && !wmBase_) {
        wmBase_.reset(bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, wmBaseVersion));
        xdg_wm_base_add_listener(wmBase_.get(), &wmBaseListener, this);
    } else if (kind == zwlr_layer_shell_v1_interface.name && !layerShell_) {
        layerShell_.reset(
            bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, layerShellVersion));
    }
}

// Names that were never bound match nothing here. With the seat gone, seat_ is empty again and
// addGlobal() can bind the next one offered.
void WaylandConnection::removeGlobal(std::uint32_t name)
{
    if (std::erase_if(outputs_, [name](const auto& o) { return o->name == name; }) != 0)
        emit outputsChanged();
    if (name == seatName_) {
        releasePointer();
        seat_.reset();
    }
}

// Returns nullptr for a handle that is not, or no longer, in the list; callers have to check.
const Output* WaylandConnection::output(const wl_output* handle) const
{
    const auto found = std::ranges::find_if(outputs_, [handle](const auto& o) { return o->handle.get() == handle; });
    return found == outputs_.end() ? nullptr : found->get();
}

// The event carries the full set of capabilities each time one changes. If a keyboard is plugged
// in while the pointer stays, neither branch runs and the existing pointer is kept.
void WaylandConnection::seatCapabilities(std::uint32_t capabilities)
{
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && !pointer_) {
        pointer_.reset(wl_seat_get_pointer(seat_.get()));
        wl_pointer_add_listener(pointer_.get(), &pointerListener, this);
        if (relativePointers_) {
            relativePointer_.reset(
                zwp_relative_pointer_manager_v1_get_relative_pointer(relativePointers_.get(), pointer_.get()));
            zwp_relative_pointer_v1_add_listener(relativePointer_.get(), &relativePointerListener, this);
        }
    } else if (!hasPointer && pointer_) {
        releasePointer();
    }
}

// Clears the focus too, since no leave event can come from a pointer that is gone. The relative
// pointer is released before the pointer it was made from.
void WaylandConnection::releasePointer()
{
    pointerFocus_ = nullptr;
    relativePointer_.reset();
    pointer_.reset();
}

// Relative motion has no position, so the last known one goes along with the distance. It can go
// on while the cursor is held at the screen's edge, where pointerMoved() has nothing new to tell.
void WaylandConnection::pointerWent(QPointF distance)
{
    if (pointerFocus_)
        pointerFocus_->pointerEvent({PointerEvent::Kind::move, pointerPosition_, Qt::NoButton, distance});
}

// The target is kept as a plain pointer, so it must be taken out with removePointerTarget() before
// it is destroyed. A second call for the same surface replaces the target.
void WaylandConnection::setPointerTarget(wl_surface* surface, PointerTarget* target)
{
    pointerTargets_[surface] = target;
}

void WaylandConnection::removePointerTarget(wl_surface* surface)
{
    const auto found = pointerTargets_.find(surface);
    if (found == pointerTargets_.end())
        return;
    // Drops the focus as well; the next motion or button would otherwise be sent to a target that
    // may be gone.
    if (pointerFocus_ == found->second)
        pointerFocus_ = nullptr;
    pointerTargets_.erase(found);
}

void WaylandConnection::pointerEntered(std::uint32_t serial, wl_surface* surface, QPointF position)
{
    const auto found = pointerTargets_.find(surface);
    // A surface without a target clears the focus, so motion and buttons over it are dropped until
    // the pointer enters a registered one.
    pointerFocus_ = found == pointerTargets_.end() ? nullptr : found->second;
    pointerPosition_ = position;
    if (!pointerFocus_)
        return;
    // The compositor accepts a cursor only with the serial of the latest enter, and the cursor is
    // undefined after each enter, so it is set every time.
    showArrow(serial);
    pointerFocus_->pointerEvent({PointerEvent::Kind::enter, position, Qt::NoButton, {}});
}

void WaylandConnection::pointerLeft(wl_surface* surface)
{
    PointerTarget* const target = pointerFocus_;
    // Cleared before the handler runs, so that the target no longer counts as focused. The lookup
    // confirms that the surface is still registered to this target; a surface destroyed meanwhile
    // arrives as null and finds nothing.
    pointerFocus_ = nullptr;
    const auto found = pointerTargets_.find(surface);
    if (target && found != pointerTargets_.end() && found->second == target)
        target->pointerEvent({PointerEvent::Kind::leave, pointerPosition_, Qt::NoButton, {}});
}

void WaylandConnection::pointerMoved(QPointF position)
{
    pointerPosition_ = position;
    if (pointerFocus_)
        pointerFocus_->pointerEvent({PointerEvent::Kind::motion, position, Qt::NoButton, {}});
}

void WaylandConnection::pointerButton(std::uint32_t serial, std::uint32_t button, std::uint32_t state)
{
    if (!pointerFocus_)
        return;
    // Kept for every button, even those that the switch below drops. Only presses count, so a
    // release does not replace the serial.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        pressSerial_ = serial;
    Qt::MouseButton which = Qt::NoButton;
    switch (button) {
    case BTN_LEFT: which = Qt::LeftButton; break;
    case BTN_RIGHT: which = Qt::RightButton; break;
    case BTN_MIDDLE: which = Qt::MiddleButton; break;
    default: return;
    }
    const auto kind =
        state == WL_POINTER_BUTTON_STATE_PRESSED ? PointerEvent::Kind::press : PointerEvent::Kind::release;
    // Button events carry no position; the last one from enter or motion stands in.
    pointerFocus_->pointerEvent({kind, pointerPosition_, which, {}});
}

void WaylandConnection::showArrow(std::uint32_t serial)
{
    if (!cursorLoaded_) {
        // Set before trying, so a theme that fails to load is not searched for again at each
        // enter.
        cursorLoaded_ = true;
        cursorTheme_.reset(wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursorSize(), shm_.get()));
        if (cursorTheme_)
            cursorSurface_.reset(wl_compositor_create_surface(compositor_.get()));
        if (cursorSurface_) {
            // Themes name the arrow differently: "left_ptr" is the traditional X cursor name,
            // "default" the CSS one.
            wl_cursor* arrow = wl_cursor_theme_get_cursor(cursorTheme_.get(), "left_ptr");
            if (!arrow)
                arrow = wl_cursor_theme_get_cursor(cursorTheme_.get(), "default");
            // Only the first image is used, so an animated cursor stands still. The buffer belongs
            // to the theme, which must outlive its use on the surface and is therefore kept in a
            // member.
            wl_buffer* image = arrow && arrow->image_count > 0 ? wl_cursor_image_get_buffer(arrow->images[0]) : nullptr;
            if (image) {
                wl_surface_attach(cursorSurface_.get(), image, 0, 0);
                wl_surface_damage(cursorSurface_.get(), 0, 0, static_cast<std::int32_t>(arrow->images[0]->width),
                                  static_cast<std::int32_t>(arrow->images[0]->height));
                wl_surface_commit(cursorSurface_.get());
                cursorHotspot_ = {static_cast<int>(arrow->images[0]->hotspot_x),
                                  static_cast<int>(arrow->images[0]->hotspot_y)};
            } else {
                // An empty cursor surface would hide the pointer; without one the request below is
                // skipped.
                cursorSurface_.reset();
            }
        }
    }
    // Without a theme the compositor keeps the pointer as it was.
    if (cursorSurface_ && pointer_)
        wl_pointer_set_cursor(pointer_.get(), serial, cursorSurface_.get(), cursorHotspot_.x(), cursorHotspot_.y());
}

}  // namespace sayac::qt::wayland

#include "moc_wayland_connection.cpp"
