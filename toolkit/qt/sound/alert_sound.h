// SPDX-License-Identifier: MIT
#pragma once

#include "sound_decoder.h"
#include "sound_theme.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace sayac::qt {

class SamplePlayer;

// The theme's bell: the first of its files that decodes (the others are passed over as if
// absent), or the theme's word that there is none, or nothing to play.
using Bell = std::variant<DecodedSound, SoundDisabled, SoundMissing>;
Bell findBell(const QString& theme, const QStringList& dataDirs);

// The desktop's alert sound: the sound theme's "bell" played by the sound server, or the X bell
// where no sound server answers or the theme has no bell. Playing never waits for the sound, and
// a new beep cuts short one still sounding. Nothing is written anywhere: the theme's file is
// found and decoded here, and the server keeps the sound in its memory.
class AlertSound {
public:
    // Opens nothing yet: the sound server's client libraries take a good part of the program's
    // memory and start-up, and many runs never beep.
    AlertSound();
    AlertSound(const AlertSound&) = delete;
    AlertSound& operator=(const AlertSound&) = delete;
    AlertSound(AlertSound&&) = delete;
    AlertSound& operator=(AlertSound&&) = delete;
    ~AlertSound();

    // The first beep finds and decodes the theme's sound and connects to the sound server, once;
    // the later ones cost neither.
    void play();
    // Whether the beeps go to the sound server; nullopt until the first beep has found out.
    std::optional<bool> hasSoundServer() const;

private:
    void open();

    bool opened_ = false;
    // The theme turns the bell off.
    bool silent_ = false;
    // nullptr: the X bell stands in.
    std::unique_ptr<SamplePlayer> player_;
};

}  // namespace sayac::qt
