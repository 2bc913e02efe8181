// SPDX-License-Identifier: MIT
#pragma once

// A desktop's settings daemon in small, for the tests: XSETTINGS data written byte by byte, and
// a client that owns screen 0's settings selection with a window that holds such data.

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace sayac::qt::test {

// XSETTINGS data written byte by byte, in either byte order.
class Settings {
public:
    explicit Settings(bool bigEndian = false) : big_(bigEndian)
    {
        bytes_.append(static_cast<char>(big_ ? 1 : 0));
        bytes_.append(3, '\0');
        put(4, 7);  // serial
        countAt_ = bytes_.size();
        put(4, 0);
    }

    Settings& string(const QByteArray& name, const QByteArray& value)
    {
        header(1, name);
        put(4, static_cast<std::uint32_t>(value.size()));
        padded(value);
        return count();
    }
    Settings& integer(const QByteArray& name, std::uint32_t value)
    {
        header(0, name);
        put(4, value);
        return count();
    }
    Settings& colour(const QByteArray& name)
    {
        header(2, name);
        put(2, 0xFFFF);
        put(2, 0);
        put(2, 0x8000);
        put(2, 0xFFFF);
        return count();
    }
    // Claims another number of settings than it holds.
    Settings& claim(std::uint32_t settings)
    {
        claimed_ = settings;
        return *this;
    }

    QByteArray bytes() const
    {
        QByteArray out = bytes_;
        const std::uint32_t settings = claimed_.value_or(settings_);
        for (int i = 0; i < 4; ++i)
            out[countAt_ + i] = static_cast<char>(settings >> (8 * (big_ ? 3 - i : i)) & 0xFFU);
        return out;
    }

private:
    void put(int size, std::uint32_t value)
    {
        for (int i = 0; i < size; ++i)
            bytes_.append(static_cast<char>(value >> (8 * (big_ ? size - 1 - i : i)) & 0xFFU));
    }
    void padded(const QByteArray& text)
    {
        bytes_.append(text);
        bytes_.append((4 - text.size() % 4) % 4, '\0');
    }
    void header(std::uint8_t type, const QByteArray& name)
    {
        bytes_.append(static_cast<char>(type));
        bytes_.append('\0');
        put(2, static_cast<std::uint32_t>(name.size()));
        padded(name);
        put(4, 3);  // last change
    }
    Settings& count()
    {
        ++settings_;
        return *this;
    }

    bool big_;
    QByteArray bytes_;
    qsizetype countAt_ = 0;
    std::uint32_t settings_ = 0;
    std::optional<std::uint32_t> claimed_;
};

struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Owned = std::unique_ptr<T, XcbFree>;

inline xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name)
{
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Where an owner keeps its settings: a window of its own, unmapped as a settings daemon's or
// mapped, or a window that is not its own, which any client may name.
enum class OwnerWindow { unmapped, mapped, existing };

// A client that owns the screen's settings selection with a window whose property holds data.
class SettingsOwner {
public:
    SettingsOwner(const QByteArray& display, const std::optional<QByteArray>& data,
                  OwnerWindow where = OwnerWindow::unmapped, xcb_window_t existing = XCB_WINDOW_NONE)
        : connection_(xcb_connect(display.constData(), nullptr)), property_(atom(connection_, "_XSETTINGS_SETTINGS"))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (where == OwnerWindow::existing) {
            window_ = existing;
        } else {
            window_ = xcb_generate_id(connection_);
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            if (where == OwnerWindow::mapped)
                xcb_map_window(connection_, window_);
        }
        if (data)
            rewrite(*data);
        xcb_set_selection_owner(connection_, window_, atom(connection_, "_XSETTINGS_S0"), XCB_CURRENT_TIME);
        xcb_aux_sync();
    }
    SettingsOwner(const SettingsOwner&) = delete;
    SettingsOwner& operator=(const SettingsOwner&) = delete;
    ~SettingsOwner() { xcb_disconnect(connection_); }

    xcb_window_t window() const { return window_; }

    // Replaces the property's data, as an owner does on every change of a setting.
    void rewrite(const QByteArray& data)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, property_, property_, 8,
                            static_cast<std::uint32_t>(data.size()), data.constData());
        xcb_aux_sync();
    }

    // Leaves the selection owned by a window that no longer exists, as an owner that just ended.
    void destroyWindow()
    {
        xcb_destroy_window(connection_, window_);
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_atom_t property_;
    xcb_window_t window_ = 0;
};

}  // namespace sayac::qt::test
