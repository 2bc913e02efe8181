// SPDX-License-Identifier: MIT
// settings_churn settings|random BYTES PER_SECOND
//
// A desktop settings owner that never rests: owns screen 0's _XSETTINGS_S0 selection, says
// "ready" on standard output, and rewrites its window's _XSETTINGS_SETTINGS property PER_SECOND
// times a second until it is ended (SIGTERM). "settings" writes well-formed XSETTINGS data of
// about BYTES bytes (a sound theme and as many integer settings as fit, the serial counting up),
// "random" random bytes of 1 to BYTES each time. It announces itself as an owner does, with a
// MANAGER message on the root window.

#include "x_connection.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

// XSETTINGS data in the server's usual order: little-endian.
class SettingsData {
public:
    explicit SettingsData(std::size_t bytes)
    {
        put(1, 0);
        put(3, 0);
        put(4, 0);  // serial, set by withSerial
        put(4, 0);  // the number of settings, set below
        string("Net/SoundThemeName", "freedesktop");
        std::uint32_t settings = 1;
        // The rest of BYTES as integer settings of 24 bytes each, as a desktop's many are.
        constexpr std::size_t integerBytes = 24;
        for (; data_.size() + integerBytes <= bytes; ++settings) {
            char name[13];
            std::snprintf(name, sizeof name, "Churn/%06u", settings);
            integer(name, settings);
        }
        for (int i = 0; i < 4; ++i)
            data_[8 + static_cast<std::size_t>(i)] = static_cast<char>((settings >> (8 * i)) & 0xFFU);
    }

    const std::string& withSerial(std::uint32_t serial)
    {
        for (int i = 0; i < 4; ++i)
            data_[4 + static_cast<std::size_t>(i)] = static_cast<char>((serial >> (8 * i)) & 0xFFU);
        return data_;
    }

private:
    static std::size_t padded(std::size_t n) { return (n + 3) / 4 * 4; }
    void put(int size, std::uint32_t value)
    {
        for (int i = 0; i < size; ++i)
            data_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
    void text(const std::string& value)
    {
        data_ += value;
        data_.append(padded(value.size()) - value.size(), '\0');
    }
    void integer(const std::string& name, std::uint32_t value)
    {
        put(1, 0);
        put(1, 0);
        put(2, static_cast<std::uint32_t>(name.size()));
        text(name);
        put(4, 0);  // last change
        put(4, value);
    }
    void string(const std::string& name, const std::string& value)
    {
        put(1, 1);
        put(1, 0);
        put(2, static_cast<std::uint32_t>(name.size()));
        text(name);
        put(4, 0);  // last change
        put(4, static_cast<std::uint32_t>(value.size()));
        text(value);
    }

    std::string data_;
};

// The atom of that name, made if the server has none yet.
xcb_atom_t madeAtom(const xwatch::Connection& x, const std::string& name)
{
    xwatch::Owned<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        x.get(), xcb_intern_atom(x.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr)};
    if (!reply)
        throw xwatch::Failure("cannot make the atom " + name);
    return reply->atom;
}

void sync(const xwatch::Connection& x)
{
    xwatch::Owned<xcb_get_input_focus_reply_t> reply{
        xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr)};
}

int run(const std::string& kind, std::size_t bytes, int perSecond)
{
    const xwatch::Connection x;
    const xcb_window_t window = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = madeAtom(x, "_XSETTINGS_SETTINGS");
    const xcb_atom_t selection = madeAtom(x, "_XSETTINGS_S0");
    SettingsData settings(bytes);
    std::mt19937 random(26);
    std::uniform_int_distribution<std::size_t> length(1, bytes);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uint32_t serial = 0;
    const auto write = [&] {
        std::string data;
        if (kind == "settings") {
            data = settings.withSerial(++serial);
        } else {
            data.resize(length(random));
            for (char& c : data)
                c = static_cast<char>(byte(random));
        }
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            static_cast<std::uint32_t>(data.size()), data.data());
    };
    write();
    xcb_set_selection_owner(x.get(), window, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = x.root();
    manager.type = madeAtom(x, "MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection;
    manager.data.data32[2] = window;
    xcb_send_event(x.get(), 0, x.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
    sync(x);
    std::printf("ready\n");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / perSecond);
    auto next = Clock::now() + period;
    for (long written = 1;; ++written) {
        std::this_thread::sleep_until(next);
        next += period;
        write();
        // Never more than a few writes ahead of the server.
        if (written % 16 == 0)
            sync(x);
        else
            xcb_flush(x.get());
        if (xcb_connection_has_error(x.get()) != 0)
            return 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 4 ? argv[1] : "";
    if (kind != "settings" && kind != "random") {
        std::fprintf(stderr, "usage: settings_churn settings|random BYTES PER_SECOND\n");
        return 2;
    }
    try {
        const auto bytes = std::stoul(argv[2]);
        const int perSecond = std::stoi(argv[3]);
        if (bytes < 1 || perSecond < 1)
            throw xwatch::Failure("BYTES and PER_SECOND must be at least 1");
        return run(kind, bytes, perSecond);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings_churn: %s\n", e.what());
        return 1;
    }
}
