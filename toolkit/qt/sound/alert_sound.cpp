// SPDX-License-Identifier: MIT
#include "alert_sound.h"

#include "desktop_settings.h"
#include "pulse_cookie.h"
#include "sample_player.h"
#include "sound_server.h"

#include <QApplication>

namespace sayac::qt {

Bell findBell(const QString& theme, const QStringList& dataDirs)
{
    std::optional<DecodedSound> sound;
    // The lookup's callback decodes each candidate and keeps the result, so the accepted file
    // isn't decoded a second time.
    const SoundLookup found = findThemeSound(QStringLiteral("bell"), theme, dataDirs, [&sound](const QString& path) {
        sound = decodeSound(path);
        return sound.has_value();
    });
    if (std::holds_alternative<SoundDisabled>(found))
        return SoundDisabled{};
    if (!sound)
        return SoundMissing{};
    return std::move(*sound);
}

AlertSound::AlertSound() = default;

AlertSound::~AlertSound() = default;

std::optional<bool> AlertSound::hasSoundServer() const
{
    if (!opened_)
        return std::nullopt;
    // Also the answer when the theme turns the bell off, since no player is made then.
    if (!player_)
        return false;
    return player_->reachesServer();
}

void AlertSound::open()
{
    // Set before anything can fail, so a failed set-up is not repeated at each beep.
    opened_ = true;
    Bell bell = findBell(desktopSoundTheme().value_or(fallbackSoundTheme),
                         soundDataDirs(qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS")));
    if (std::holds_alternative<SoundDisabled>(bell)) {
        silent_ = true;
        return;
    }
    auto* sound = std::get_if<DecodedSound>(&bell);
    if (sound == nullptr)
        return;
    std::unique_ptr<const PulseLibrary> pulse = PulseLibrary::open();
    if (!pulse)
        return;
    // The player gets its own way to the X bell for when it cannot play. The places are gathered
    // once, here, but which socket exists is checked anew whenever the address is asked for.
    player_ = SamplePlayer::create(
        std::move(pulse), std::move(*sound), [] { QApplication::beep(); },
        cookieStandIn(qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")),
        [places = currentSoundServerPlaces()] { return soundServerAddress(places, socketExists); });
}

void AlertSound::play()
{
    if (!opened_)
        open();
    if (silent_)
        return;
    if (player_)
        player_->play();
    else
        QApplication::beep();
}

}  // namespace sayac::qt
