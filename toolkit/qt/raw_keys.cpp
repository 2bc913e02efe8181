// SPDX-License-Identifier: MIT
#include "raw_keys.h"

#include "xcb/xcb_support.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <string_view>
#include <utility>

namespace sayac::qt {

// Asks the X server for raw key events on the root window and turns those that arrive into plain
// press and release records. Selection starts only once the library, the extension and a high
// enough version are confirmed; the extension's opcode found on the way is what later tells its
// events from others. Two separate queries fetch the modifier table and the keys held down, each
// waiting for the server's reply.
std::unique_ptr<RawKeys> RawKeys::select(xcb_connection_t* connection, std::uint32_t root)
{
    std::unique_ptr<const XInputLibrary> input = XInputLibrary::open();
    if (!input)
        return nullptr;
    constexpr std::string_view name = "XInputExtension";
    const XcbOwned<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, name.size(), name.data()), nullptr));
    if (!extension || !extension->present)
        return nullptr;
    // Qt has announced its version on this connection already; asking for the newest xcb knows
    // is never less than that, which the server would refuse, and the answer is the version in
    // force.
    const XcbOwned<xcb_input_xi_query_version_reply_t> version(input->queryVersionReply(
        connection, input->queryVersion(connection, XCB_INPUT_MAJOR_VERSION, XCB_INPUT_MINOR_VERSION), nullptr));
    // Version 2.0 is turned down; 2.1, 2.2 and any 3.x pass.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return nullptr;
    return std::make_unique<RawKeys>(std::move(input), connection, root, extension->major_opcode);
}

RawKeys::RawKeys(std::unique_ptr<const XInputLibrary> input, xcb_connection_t* connection, std::uint32_t root,
                 std::uint8_t opcode)
    : input_(std::move(input)), connection_(connection), root_(root), opcode_(opcode)
{
    selectMask(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
}

RawKeys::~RawKeys()
{
    // An empty mask withdraws the selection. The flush is needed because xcb only buffers the
    // request, and nothing here sends anything after it.
    selectMask(0);
    xcb_flush(connection_);
}

void RawKeys::selectMask(std::uint32_t mask)
{
    // The request expects the mask words directly behind the header, so the struct lays them out
    // together; the 1 in the header is the number of 32-bit words that follow.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } const masks{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    input_->selectEvents(connection_, root_, 1, &masks.head);
}

std::optional<RawKeys::Event> RawKeys::read(const void* event) const
{
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(event);
    // The top bit of response_type only marks an event sent by another client, so it is masked off
    // before comparing. Event types are numbered per extension, which is why the opcode must match
    // before event_type means anything.
    if ((generic->response_type & ~0x80) != XCB_GE_GENERIC || generic->extension != opcode_ ||
        (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE))
        return std::nullopt;
    // A release has the press's layout.
    const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(event);
    // The detail field is wider than a keycode, but X keycodes end at 255, so the cast loses
    // nothing.
    return Event{raw->event_type == XCB_INPUT_RAW_KEY_PRESS, static_cast<std::uint8_t>(raw->detail), raw->time};
}

std::array<ModifierKeys::Keys, ModifierKeys::modifierCount> RawKeys::modifierMapping() const
{
    std::array<ModifierKeys::Keys, ModifierKeys::modifierCount> keysOf{};
    const XcbOwned<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    // Without a reply every set stays empty, which a caller can't tell from a keyboard with no
    // modifier keys.
    if (!mapping)
        return keysOf;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // The reply is one flat table, a row of perModifier keycodes for each modifier. With 4 per
    // row, modifier 2 has entries 8 to 11. Unused places hold 0, which is no key.
    for (std::size_t modifier = 0; modifier < keysOf.size(); ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (const xcb_keycode_t keycode = keycodes[(static_cast<int>(modifier) * perModifier) + i]; keycode != 0)
                keysOf[modifier].set(keycode);
    return keysOf;
}

ModifierKeys::Keys RawKeys::keysDown() const
{
    ModifierKeys::Keys down;
    const XcbOwned<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
    if (!keymap)
        return down;
    // The reply packs one bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4. It has
    // 32 bytes, so the set must not be larger than 256.
    for (std::size_t keycode = 0; keycode < down.size(); ++keycode)
        if (keymap->keys[keycode / 8] & (1U << (keycode % 8)))
            down.set(keycode);
    return down;
}

}  // namespace sayac::qt
