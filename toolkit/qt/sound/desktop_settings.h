// SPDX-License-Identifier: MIT
#pragma once

// The sound theme the desktop has chosen, as its settings daemon publishes it on X11: the
// Net/SoundThemeName of the XSETTINGS the owner of the screen's _XSETTINGS_S<n> selection keeps
// in its _XSETTINGS_SETTINGS property. Any client may own that selection, so the property is
// read as untrusted bytes, within fixed bounds.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

struct xcb_connection_t;

namespace sayac::qt {

// The string setting of that name in XSETTINGS data; nullopt where there is none, the data is
// malformed, or the value cannot name a theme folder (empty, ".", "..", a "/", longer than a
// folder's name may be, or not UTF-8).
std::optional<QString> soundThemeSetting(QByteArrayView data, QByteArrayView name);

// Net/SoundThemeName from the settings owner of screen on connection; nullopt where there is no
// connection, no owner or no such setting.
std::optional<QString> desktopSoundTheme(xcb_connection_t* connection, int screen);
// The same on Qt's own X connection, for the screen of DISPLAY.
std::optional<QString> desktopSoundTheme();

}  // namespace sayac::qt
