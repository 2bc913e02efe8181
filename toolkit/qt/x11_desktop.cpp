// SPDX-License-Identifier: MIT
#include "x11_desktop.h"

#include "xcb/xcb_support.h"

#include <xcb/xcb.h>

#include <array>
#include <string_view>

namespace sayac::qt {

namespace {

// The error of a request with a reply comes with the reply; taken here, it never reaches Qt.
template <typename Reply, typename Cookie, typename ReplyFunction>
XcbOwned<Reply> replyTo(xcb_connection_t* connection, Cookie cookie, ReplyFunction reply)
{
    // On failure the answer is null and the error is freed here, so callers test only the answer.
    xcb_generic_error_t* error = nullptr;
    XcbOwned<Reply> answer(reply(connection, cookie, &error));
    const XcbOwned<xcb_generic_error_t> discarded(error);
    return answer;
}

}  // namespace

// Nullptr also when the server does not know the window: the geometry request then fails and
// root() stays 0.
std::unique_ptr<X11Desktop> X11Desktop::ofWindow(WId window)
{
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection)
        return nullptr;
    auto desktop = std::make_unique<X11Desktop>(connection, static_cast<std::uint32_t>(window));
    return desktop->root() != 0 ? std::move(desktop) : nullptr;
}

// All asked at once: one wait for the answers, before the first frame.
X11Desktop::X11Desktop(xcb_connection_t* connection, std::uint32_t window) : connection_(connection)
{
    constexpr std::array<std::string_view, 4> names{"_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
                                                    "_NET_WM_STATE_DEMANDS_ATTENTION"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    // The 0 (only_if_exists) makes the server create a missing atom, so a name no client has used
    // yet still gets one.
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection_, window);
    // In the order of names, as the index pairs each reply with its member. An atom whose request
    // failed stays 0, which hasState() answers with false.
    std::array<std::uint32_t*, names.size()> atoms{&activeWindow_, &state_, &fullscreen_, &demandsAttention_};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const auto reply = replyTo<xcb_intern_atom_reply_t>(connection_, cookies[i], xcb_intern_atom_reply))
            *atoms[i] = reply->atom;
    if (const auto geometry = replyTo<xcb_get_geometry_reply_t>(connection_, geometryCookie, xcb_get_geometry_reply))
        root_ = geometry->root;
}

std::uint32_t X11Desktop::activeWindow() const
{
    const auto reply = replyTo<xcb_get_property_reply_t>(
        connection_, xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1),
        xcb_get_property_reply);
    // A missing property comes back with format 0 and no bytes. The check keeps the read below
    // within the reply.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

bool X11Desktop::hasState(std::uint32_t window, std::uint32_t state) const
{
    // activeWindow() may give 0, which is answered here without asking the server.
    if (window == 0 || state == 0)
        return false;
    // Counted in 32-bit units, so at most 256 bytes are read; a state past the 64th is not seen.
    constexpr std::uint32_t enoughStates = 64;
    const auto reply = replyTo<xcb_get_property_reply_t>(
        connection_, xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, enoughStates),
        xcb_get_property_reply);
    if (!reply || reply->format != 32)
        return false;
    const auto* states = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes hold 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (states[i] == state)
            return true;
    return false;
}

std::optional<QRect> X11Desktop::placeOnScreen(std::uint32_t window) const
{
    const auto geometry =
        replyTo<xcb_get_geometry_reply_t>(connection_, xcb_get_geometry(connection_, window), xcb_get_geometry_reply);
    // The geometry's own x and y are relative to the parent, often the window manager's frame, so
    // the corner is translated to the root instead. A borderless window at (4,28) in a frame whose
    // inside starts at (100,200) gives (104,228).
    const auto origin = replyTo<xcb_translate_coordinates_reply_t>(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), xcb_translate_coordinates_reply);
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::uint32_t X11Desktop::topLevelOf(std::uint32_t window) const
{
    // Climbs one parent per round trip. For a framed window the first step finds the frame, whose
    // parent is the root, and the second returns it.
    while (window != 0) {
        const auto tree =
            replyTo<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, window), xcb_query_tree_reply);
        if (!tree)
            return 0;
        // Only a root window has no parent, so a root passed in is returned itself.
        if (tree->parent == root_ || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return 0;
}

bool X11Desktop::isMapped(std::uint32_t window) const
{
    const auto attributes = replyTo<xcb_get_window_attributes_reply_t>(
        connection_, xcb_get_window_attributes(connection_, window), xcb_get_window_attributes_reply);
    // A window that is mapped inside an unmapped ancestor is "unviewable" and counts as mapped
    // here.
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

std::uint32_t X11Desktop::atom(std::string_view name) const
{
    const auto reply = replyTo<xcb_intern_atom_reply_t>(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        xcb_intern_atom_reply);
    return reply ? reply->atom : 0;
}

void X11Desktop::selectEvents(std::uint32_t window, std::uint32_t mask, bool selected) const
{
    const auto attributes = replyTo<xcb_get_window_attributes_reply_t>(
        connection_, xcb_get_window_attributes(connection_, window), xcb_get_window_attributes_reply);
    if (!attributes)
        return;
    // The request replaces this connection's whole mask, so the present one is read first and
    // merged. Taking 0b0010 from 0b0110 leaves 0b0100, and the events Qt selected outside mask
    // stay.
    const std::uint32_t events = selected ? attributes->your_event_mask | mask : attributes->your_event_mask & ~mask;
    // Checked, so that a window gone meanwhile costs no error report.
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &events)));
}

// The state of a managed window is changed by a message to the root, not by writing the property,
// which the window manager maintains.
void X11Desktop::declineAttention(std::uint32_t window) const
{
    constexpr std::uint32_t removeState = 0;
    constexpr std::uint32_t fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state_;
    message.data.data32[0] = removeState;
    message.data.data32[1] = demandsAttention_;
    // data32[2], the place for a second state, stays 0 from the initialisation, so only one state
    // is named.
    message.data.data32[3] = fromApplication;
    // These masks deliver the message to the window manager, which selects substructure
    // redirection on the root.
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited that would send the buffered request, so it is flushed here.
    xcb_flush(connection_);
}

void X11Desktop::moveTo(std::uint32_t window, QPoint place) const
{
    // The server reads the values in the order of the mask's bits, x before y. They are signed,
    // since a place left of or above the root's origin is negative.
    const std::array<std::int32_t, 2> values{place.x(), place.y()};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values.data());
    xcb_flush(connection_);
}

}  // namespace sayac::qt
