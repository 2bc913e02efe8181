// SPDX-License-Identifier: MIT
#pragma once

#include "modifier_keys.h"
#include "xinput_library.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace sayac::qt {

// XInput 2 raw key events of the master keyboards, selected on the root window with a mask of
// this client's own for XIAllMasterDevices, which leaves the selections Qt makes for all devices
// as they are. From XInput 2.1 on the server sends them to every client that selected them, even
// while another client has grabbed the keyboard, which core events never reach past. They come
// on Qt's connection as generic events of the extension. The selection ends when this goes.
class RawKeys {
public:
    struct Event {
        bool press = false;
        std::uint8_t keycode = 0;
        std::uint32_t time = 0;
    };

    // Nullptr where the server has no XInput 2.1, or xcb's XInput library is missing.
    static std::unique_ptr<RawKeys> select(xcb_connection_t* connection, std::uint32_t root);

    RawKeys(std::unique_ptr<const XInputLibrary> input, xcb_connection_t* connection, std::uint32_t root,
            std::uint8_t opcode);
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;
    ~RawKeys();

    // The raw key event in an xcb event from Qt's connection, as Qt's native event filters get
    // it; nullopt for every other event.
    std::optional<Event> read(const void* event) const;

    // What raw events do not tell: each modifier's keys, and which keys are down now.
    std::array<ModifierKeys::Keys, ModifierKeys::modifierCount> modifierMapping() const;
    ModifierKeys::Keys keysDown() const;

private:
    void selectMask(std::uint32_t mask);

    std::unique_ptr<const XInputLibrary> input_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint8_t opcode_;
};

}  // namespace sayac::qt
