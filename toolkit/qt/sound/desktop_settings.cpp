// SPDX-License-Identifier: MIT
#include "desktop_settings.h"

#include "toolkit/qt/xcb/xcb_support.h"

#include <QStringDecoder>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace sayac::qt {

namespace {

// A desktop's settings are a few KiB; a longer property is not read past this.
constexpr std::uint32_t maxSettingsBytes = 64 * 1024;

// Reads the data front to back; every read past the end fails, and so do all after it.
class Reader {
public:
    // The view is not copied, so the bytes must outlive the reader.
    explicit Reader(QByteArrayView data) : data_(data) {}

    bool ok() const { return ok_; }
    void setBigEndian(bool big) { big_ = big; }

    // An unsigned integer of the given number of bytes, or 0 once the data has run out. Callers
    // may carry on with that 0 and look at ok() later.
    std::uint32_t card(int bytes)
    {
        if (!has(bytes))
            return 0;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The most significant byte is taken first, whichever end it lies at. The bytes 01 02
            // give 0x0102 = 258 when big-endian; otherwise index 1 is read first, giving 0x0201 =
            // 513.
            const auto byte = static_cast<std::uint8_t>(data_[at_ + (big_ ? i : bytes - 1 - i)]);
            value = (value << 8U) | byte;
        }
        at_ += bytes;
        return value;
    }
    // n bytes, then the padding to a multiple of four.
    QByteArrayView padded(std::uint32_t n)
    {
        const qsizetype length = n;
        // Rounds up to a multiple of four: a length of 14 gives 17 / 4 * 4 = 16, and 16 stays 16.
        // The padding must be present too, or the read fails.
        const qsizetype withPadding = (length + 3) / 4 * 4;
        if (!has(withPadding))
            return {};
        const QByteArrayView bytes = data_.sliced(at_, length);
        at_ += withPadding;
        return bytes;
    }
    void skip(qsizetype n)
    {
        if (has(n))
            at_ += n;
    }

private:
    bool has(qsizetype n)
    {
        // Compares with what is left instead of adding to at_, so a huge n cannot overflow the
        // sum. With 10 bytes and at_ at 8, n = 4 fails because only 2 remain. Once false, ok_
        // stays false.
        ok_ = ok_ && n >= 0 && n <= data_.size() - at_;
        return ok_;
    }

    QByteArrayView data_;
    qsizetype at_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

enum SettingType : std::uint8_t { integerSetting = 0, stringSetting = 1, colourSetting = 2 };

// Accepts a value only if it can stand as a single path component.
std::optional<QString> themeName(QByteArrayView value)
{
    // The longest name a folder may have.
    constexpr qsizetype maxNameBytes = 255;
    // The limit counts encoded bytes, not characters, so it is checked before decoding.
    if (value.size() > maxNameBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8(value);
    // A slash or a dot name would lead out of the folder the name is looked up in, and a NUL would
    // end the path early in C calls.
    if (utf8.hasError() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

}  // namespace

// Walks the settings in order, as they have no index: each must be read or skipped by its exact
// size to find the next.
std::optional<QString> soundThemeSetting(QByteArrayView data, QByteArrayView name)
{
    Reader reader(data);
    // A single byte reads the same in either order, so this works before the order is known. Empty
    // data gives 0 here, but the reader has then failed, the count below is 0 too, and the loop
    // never runs.
    const std::uint32_t order = reader.card(1);
    if (order > 1)
        return std::nullopt;
    reader.setBigEndian(order == 1);
    reader.skip(3);
    reader.card(4);  // serial
    const std::uint32_t settings = reader.card(4);
    // Each setting takes at least twelve bytes, so the count the data claims ends early if it lies.
    for (std::uint32_t i = 0; i < settings && reader.ok(); ++i) {
        const std::uint32_t type = reader.card(1);
        reader.skip(1);
        const QByteArrayView settingName = reader.padded(reader.card(2));
        reader.card(4);  // last change
        // On truncated data the type may be a 0 from a failed read; it is then taken for an
        // integer, the skip fails and the loop ends.
        switch (type) {
        case integerSetting: reader.skip(4); break;
        case colourSetting: reader.skip(8); break;
        case stringSetting: {
            const QByteArrayView value = reader.padded(reader.card(4));
            // A value cut off by the end of the data comes back as an empty view, so ok() is asked
            // before it is used. The first match decides, even if its value is refused.
            if (reader.ok() && settingName == name)
                return themeName(value);
            break;
        }
        // The size of an unknown type is not known, so nothing after it can be located.
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> desktopSoundTheme(xcb_connection_t* connection, int screen)
{
    if (connection == nullptr || screen < 0)
        return std::nullopt;
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(screen);
    const QByteArray propertyName = "_XSETTINGS_SETTINGS";
    const auto intern = [connection](const QByteArray& atomName) {
        // The 1 asks for the atom only if it exists: where no client has ever interned the name,
        // the reply is XCB_ATOM_NONE and the server gains no new atom.
        return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(atomName.size()), atomName.constData());
    };
    // Both requests go out before either reply is awaited, so the two cost one round trip.
    const auto selectionAsked = intern(selectionName);
    const auto propertyAsked = intern(propertyName);
    const XcbOwned<xcb_intern_atom_reply_t> selection(xcb_intern_atom_reply(connection, selectionAsked, nullptr));
    const XcbOwned<xcb_intern_atom_reply_t> property(xcb_intern_atom_reply(connection, propertyAsked, nullptr));
    if (!selection || !property || selection->atom == XCB_ATOM_NONE || property->atom == XCB_ATOM_NONE)
        return std::nullopt;

    const XcbOwned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection->atom), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    // The owner may be gone by now: the error comes back here, not to Qt.
    xcb_generic_error_t* error = nullptr;
    // The length is asked in units of four bytes, so 64 KiB is 16384 of them.
    const XcbOwned<xcb_get_property_reply_t> settings(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, owner->owner, property->atom, XCB_GET_PROPERTY_TYPE_ANY,
                                                0, maxSettingsBytes / 4),
                               &error));
    std::free(error);
    // A property that is not there comes back with format 0, so this covers it as well as data of
    // 16 or 32 bit items.
    if (!settings || settings->format != 8)
        return std::nullopt;
    // The view points into the reply, which settings must keep alive until the name has been
    // decoded into a string of its own.
    const QByteArrayView data(static_cast<const char*>(xcb_get_property_value(settings.get())),
                              xcb_get_property_value_length(settings.get()));
    return soundThemeSetting(data, "Net/SoundThemeName");
}

std::optional<QString> desktopSoundTheme()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // With no name given, xcb reads DISPLAY: ":0.1" gives screen 1, and so the selection
    // _XSETTINGS_S1.
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    if (!parsed)
        return std::nullopt;
    return desktopSoundTheme(qtXcbConnection(), screen);
}

}  // namespace sayac::qt
