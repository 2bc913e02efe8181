// SPDX-License-Identifier: MIT
#pragma once

// Wayland client objects owned by unique_ptr, each ended by its own destroy request.
//
//   Owned<wl_surface> surface(wl_compositor_create_surface(compositor));

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <memory>

// Ties each kind of Wayland object to the call that ends it: Owned<T> is a unique_ptr whose
// deleter picks the Destroyer overload by pointer type. The extension types are declared at global
// scope, as the generated headers declare them, and may stay incomplete because the deleter calls
// a function instead of using delete. An owner has to end its proxies before their display.
struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;

namespace sayac::qt::wayland {

// Releases the pointer as its version allows.
void releasePointer(wl_pointer* pointer);

struct Destroyer {
    // Disconnecting frees the connection the proxies use, so a class declares its display before
    // them: members are destroyed in reverse order.
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
    void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
    void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
    void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
    void operator()(wl_seat* seat) const { wl_seat_destroy(seat); }
    void operator()(wl_pointer* pointer) const { releasePointer(pointer); }
    void operator()(wl_output* output) const { wl_output_destroy(output); }
    void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
    // Buffers obtained from the theme's cursor images belong to the theme and must not be put in
    // an Owned<wl_buffer>.
    void operator()(wl_cursor_theme* theme) const { wl_cursor_theme_destroy(theme); }
    // The protocols' own objects, ended where their generated code is known.
    void operator()(xdg_wm_base* wmBase) const;
    void operator()(xdg_surface* surface) const;
    void operator()(xdg_popup* popup) const;
    void operator()(xdg_positioner* positioner) const;
    void operator()(zwlr_layer_shell_v1* layerShell) const;
    void operator()(zwlr_layer_surface_v1* layer) const;
    void operator()(zwp_relative_pointer_manager_v1* manager) const;
    void operator()(zwp_relative_pointer_v1* pointer) const;
};

template <class Object>
using Owned = std::unique_ptr<Object, Destroyer>;

}  // namespace sayac::qt::wayland
