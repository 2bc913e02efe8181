#include "alert_sound.h"

#include "sample_player.h"
#include "sound_decoder.h"
#include "sound_theme.h"

#include <QApplication>

namespace sayac::qt {

AlertSound::AlertSound() = default;

AlertSound::~AlertSound() = default;

std::optional<bool> AlertSound::hasSoundServer() const
{
    if (!opened_)
        return std::nullopt;
    if (!player_)
        return false;
    return player_->reachesServer();
}

void AlertSound::open()
{
    opened_ = true;
    const SoundLookup found =
        findThemeSound(QStringLiteral("bell"), QStringLiteral("freedesktop"),
                       soundDataDirs(qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS")));
    if (std::holds_alternative<SoundDisabled>(found)) {
        silent_ = true;
        return;
    }
    const auto* file = std::get_if<SoundFile>(&found);
    if (file == nullptr)
        return;
    std::optional<DecodedSound> sound = decodeSound(file->path);
    if (!sound)
        return;
    std::unique_ptr<const PulseLibrary> pulse = PulseLibrary::open();
    if (!pulse)
        return;
    player_ = SamplePlayer::create(std::move(pulse), std::move(*sound), [] { QApplication::beep(); });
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
