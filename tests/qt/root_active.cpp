// SPDX-License-Identifier: MIT
// Names a window in the root's _NET_ACTIVE_WINDOW, as a window manager does, whatever the window
// manager thinks: the root itself, or none.
//   root_active root|none
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view which = argc == 2 ? argv[1] : "";
    if (which != "root" && which != "none") {
        std::fprintf(stderr, "usage: root_active root|none\n");
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* const c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "root_active: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    constexpr std::string_view name = "_NET_ACTIVE_WINDOW";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr), &std::free);
    if (!atom)
        return 1;
    const xcb_window_t active = which == "root" ? root : XCB_NONE;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &active);
    // Returns once the server has it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}
