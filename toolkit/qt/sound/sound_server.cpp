// SPDX-License-Identifier: MIT
#include "sound_server.h"

#include "toolkit/qt/xcb/xcb_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <string_view>

namespace sayac::qt {

namespace {

// An address is a few names; a longer property or file is not read past this.
constexpr qint64 maxRead = qint64{64} * 1024;
// Where Debian's libpulse has the system-wide server's socket.
constexpr std::string_view systemSocket = "/var/run/pulse/native";

// At most maxRead bytes come back, so a longer file gives only its first 64 KiB. A file that
// cannot be opened gives an empty array, the same as an empty file.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxRead);
}

// The client configuration as libpulse picks it: the file PULSE_CLIENTCONFIG names, else the
// user's, else the system's; then the files of its ".d" folder, by name.
QList<QByteArray> clientConfiguration()
{
    QStringList candidates;
    // A file named here is the sole candidate: if it cannot be opened, the result is empty and
    // neither the user's file nor the system's is tried.
    if (const QByteArray named = qgetenv("PULSE_CLIENTCONFIG"); !named.isEmpty()) {
        candidates << QFile::decodeName(named);
    } else {
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME counts as unset, and HOME is asked instead. With neither
        // absolute, only the system's file is left.
        if (configHome.startsWith('/'))
            candidates << QFile::decodeName(configHome) + QStringLiteral("/pulse/client.conf");
        else if (const QByteArray home = qgetenv("HOME"); home.startsWith('/'))
            candidates << QFile::decodeName(home) + QStringLiteral("/.config/pulse/client.conf");
        candidates << QStringLiteral("/etc/pulse/client.conf");
    }
    for (const QString& candidate : candidates) {
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first candidate that opens ends the search. Its own text goes in before the ".d"
        // files because configuredServer lets the last setting win, so a file in the folder
        // overrides the main one.
        QList<QByteArray> files{file.read(maxRead)};
        const QDir more(candidate + QStringLiteral(".d"));
        for (const QString& name : more.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name))
            files << readSmallFile(more.filePath(name));
        return files;
    }
    return {};
}

QByteArray rootWindowServer()
{
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Without a screen, screens.data points at no root window to ask.
    if (screens.rem == 0)
        return {};
    constexpr std::string_view name = "PULSE_SERVER";
    // The 1 asks only for an atom that exists already. If there is none, no window can have a
    // property of that name, and nothing is created on the server.
    const XcbOwned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    // The length is counted in units of four bytes: 65536 / 4 = 16384 units are the 64 KiB of
    // maxRead. A missing property answers with format 0, which the next test turns away.
    const XcbOwned<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screens.data->root, atom->atom, XCB_ATOM_STRING, 0, maxRead / 4),
        nullptr));
    if (!property || property->format != 8)
        return {};
    // The value points into the reply, so its bytes are copied out before the reply goes.
    return {static_cast<const char*>(xcb_get_property_value(property.get())),
            xcb_get_property_value_length(property.get())};
}

// The first file with anything but whitespace in it wins, and the host name stands in when neither
// has. Trimming matters because the result becomes part of a file name.
QByteArray machineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (QByteArray id = readSmallFile(QString::fromLatin1(path)).trimmed(); !id.isEmpty())
            return id;
    return QByteArray(QSysInfo::machineHostName().toLocal8Bit());
}

}  // namespace

bool socketExists(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

std::optional<QByteArray> soundServerAddress(const SoundServerPlaces& places,
                                             const std::function<bool(const QByteArray& path)>& isSocket)
{
    // The order of this list is the precedence. A value of nothing but whitespace counts as not
    // named.
    for (const QByteArray& named : {places.environment, places.rootProperty, places.configured})
        if (!named.trimmed().isEmpty())
            return named;
    QList<QByteArray> sockets;
    // One kind of place shuts out the next, even if no socket is there: with runtimePath "/run/p",
    // only "/run/p/native" and the system's socket are tried.
    if (!places.runtimePath.isEmpty())
        sockets << places.runtimePath + "/native";
    else if (!places.xdgRuntimeDir.isEmpty())
        sockets << places.xdgRuntimeDir + "/pulse/native";
    else
        for (const QByteArray& linked : places.linkedRuntimeDirs)
            sockets << linked + "/native";
    sockets << QByteArray(systemSocket.data(), static_cast<qsizetype>(systemSocket.size()));
    for (const QByteArray& socket : sockets)
        if (socket.startsWith('/') && isSocket(socket))
            return "unix:" + socket;
    return std::nullopt;
}

QByteArray configuredServer(const QList<QByteArray>& files)
{
    QByteArray server;
    for (const QByteArray& file : files)
        for (const QByteArray& line : file.split('\n')) {
            const QByteArray setting = line.trimmed();
            // The first "=" divides the line, so "default-server = unix:/a=b" gives "unix:/a=b".
            const qsizetype equals = setting.indexOf('=');
            if (setting.startsWith('#') || setting.startsWith(';') || equals < 0)
                continue;
            // A later "default-server =" with no value clears an earlier one, and
            // soundServerAddress then goes on to the sockets.
            if (setting.first(equals).trimmed() == "default-server")
                server = setting.sliced(equals + 1).trimmed();
        }
    return server;
}

SoundServerPlaces currentSoundServerPlaces()
{
    SoundServerPlaces places;
    places.environment = qgetenv("PULSE_SERVER");
    places.rootProperty = rootWindowServer();
    places.configured = configuredServer(clientConfiguration());
    places.runtimePath = qgetenv("PULSE_RUNTIME_PATH");
    places.xdgRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray home = qgetenv("HOME");
    // soundServerAddress uses the linked folders only when both variables are empty, so the
    // machine id is read only then.
    if (places.runtimePath.isEmpty() && places.xdgRuntimeDir.isEmpty() && home.startsWith('/')) {
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const QByteArray runtime = '/' + machineId() + "-runtime";
        // For home "/home/u" and id "abc" this tries "/home/u/.pulse/abc-runtime", then
        // "/home/u/.config/pulse/abc-runtime". The canonical path is empty for a missing or
        // dangling link, which drops that folder.
        for (const QByteArray& folder :
             {home + "/.pulse", (configHome.startsWith('/') ? configHome : home + "/.config") + "/pulse"})
            if (const QString linked = QFileInfo(QFile::decodeName(folder + runtime)).canonicalFilePath();
                !linked.isEmpty())
                places.linkedRuntimeDirs << QFile::encodeName(linked);
    }
    return places;
}

}  // namespace sayac::qt
