// SPDX-License-Identifier: MIT
#pragma once

// Finds an event's sound file in an XDG sound theme the way the desktop does: the theme, the
// themes it inherits, the freedesktop theme, then the unthemed sounds, each through the data
// directories in order. Reading the theme this way keeps the sound library's own lookup, and the
// cache file it keeps in the user's home for it, out of the program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

namespace sayac::qt {

// The theme of every desktop, and the last one searched.
inline const QString fallbackSoundTheme = QStringLiteral("freedesktop");

struct SoundFile {
    QString path;
};
// The theme turns the event off with a NAME.disabled file: no sound at all.
struct SoundDisabled {};
struct SoundMissing {};
using SoundLookup = std::variant<SoundFile, SoundDisabled, SoundMissing>;

// Whether a sound file found can be played; one that cannot is passed over for the next.
using SoundCheck = std::function<bool(const QString& path)>;

// eventId in theme, stereo output, searching dataDirs in order; without usable, every regular
// file of the name is taken.
SoundLookup findThemeSound(const QString& eventId, const QString& theme, const QStringList& dataDirs,
                           const SoundCheck& usable = {});

// XDG_DATA_HOME (or ~/.local/share), then XDG_DATA_DIRS (or /usr/local/share:/usr/share).
QStringList soundDataDirs(const QByteArray& home, const QByteArray& dataHome, const QByteArray& dataDirs);

}  // namespace sayac::qt
