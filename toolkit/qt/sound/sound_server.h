// SPDX-License-Identifier: MIT
#pragma once

// Where the sound server is, found as libpulse looks for it but without what it does on the way:
// asked to find a server itself, libpulse first makes the folder its own server's socket would
// be in ($XDG_RUNTIME_DIR/pulse, or ~/.config/pulse with a link to a new folder in the temporary
// directory) and leaves it there, server or none. Given the server's address, it makes nothing.

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace sayac::qt {

struct SoundServerPlaces {
    QByteArray environment{};    // PULSE_SERVER
    QByteArray rootProperty{};   // the X root window's PULSE_SERVER, which the server publishes
    QByteArray configured{};     // default-server of the client configuration
    QByteArray runtimePath{};    // PULSE_RUNTIME_PATH
    QByteArray xdgRuntimeDir{};  // XDG_RUNTIME_DIR
    // Without either: the folders the server links from its per-user folders (~/.pulse,
    // ~/.config/pulse) as <machine-id>-runtime, where libpulse follows the link, as it must: a
    // socket's path is at most 107 bytes long.
    QList<QByteArray> linkedRuntimeDirs{};
};

// The address to connect to: the first server named, in libpulse's order (the environment, the
// X root window, the client configuration), as it is named; else the first local socket that
// exists of the user's server (the one place libpulse would look) and the system's, as
// "unix:PATH"; nullopt where there is none.
std::optional<QByteArray> soundServerAddress(const SoundServerPlaces& places,
                                             const std::function<bool(const QByteArray& path)>& isSocket);

// default-server as the client configuration files say it, in the order libpulse reads them,
// the last one winning; empty where none says it.
QByteArray configuredServer(const QList<QByteArray>& files);

// From the environment, the configuration files and Qt's X connection; on Qt's thread.
SoundServerPlaces currentSoundServerPlaces();

// Whether a socket is at path, a link to one included.
bool socketExists(const QByteArray& path);

}  // namespace sayac::qt
