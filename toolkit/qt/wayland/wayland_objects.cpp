// SPDX-License-Identifier: MIT
#include "wayland_objects.h"

#include "relative-pointer-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace sayac::qt::wayland {

// Ends Wayland objects with the requests their protocols define; where such a request came later
// than its interface, the object's bound version decides. Destroyer's overloads for the extension
// protocols are defined here, where the generated headers are included, so the header gets by with
// forward declarations.
void releasePointer(wl_pointer* pointer)
{
    // Release exists from version 3 on. On a pointer of version 2 only the client's proxy is
    // destroyed, as the compositor would not know the request.
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

void Destroyer::operator()(xdg_wm_base* wmBase) const { xdg_wm_base_destroy(wmBase); }
// A popup made from this surface has to be ended first; xdg-shell forbids the other order.
void Destroyer::operator()(xdg_surface* surface) const { xdg_surface_destroy(surface); }
void Destroyer::operator()(xdg_popup* popup) const { xdg_popup_destroy(popup); }
void Destroyer::operator()(xdg_positioner* positioner) const { xdg_positioner_destroy(positioner); }

void Destroyer::operator()(zwlr_layer_shell_v1* layerShell) const
{
    // Before version 3 the shell had no destroy request: only the proxy goes.
    if (zwlr_layer_shell_v1_get_version(layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(layerShell);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell));
}

void Destroyer::operator()(zwlr_layer_surface_v1* layer) const { zwlr_layer_surface_v1_destroy(layer); }

void Destroyer::operator()(zwp_relative_pointer_manager_v1* manager) const
{
    zwp_relative_pointer_manager_v1_destroy(manager);
}

void Destroyer::operator()(zwp_relative_pointer_v1* pointer) const { zwp_relative_pointer_v1_destroy(pointer); }

}  // namespace sayac::qt::wayland
