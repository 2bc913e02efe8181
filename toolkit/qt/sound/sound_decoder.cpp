// SPDX-License-Identifier: MIT
#include "sound_decoder.h"

#include "desktop_file.h"
#include "run_time_library.h"

#include <sndfile.h>

#include <memory>

namespace sayac::qt {

std::optional<DecodedSound> decodeSound(const QString& path)
{
    const std::optional<DesktopFile> source = DesktopFile::open(path);
    if (!source || source->size() > maxSoundFileBytes)
        return std::nullopt;

    QLibrary library(QStringLiteral("sndfile"), 1);
    decltype(&sf_open_fd) open = nullptr;
    decltype(&sf_readf_short) read = nullptr;
    decltype(&sf_close) close = nullptr;
    if (!resolve(library, open, "sf_open_fd") || !resolve(library, read, "sf_readf_short") ||
        !resolve(library, close, "sf_close"))
        return std::nullopt;

    SF_INFO info{};
    const auto release = [close](SNDFILE* file) { close(file); };
    const std::unique_ptr<SNDFILE, decltype(release)> file(open(source->descriptor(), SFM_READ, &info, SF_FALSE),
                                                           release);
    // The header's rate and channels are taken only where the sound server takes them; its
    // length not at all: the samples are read up to the limit, and a sound longer than that is
    // not a bell.
    if (!file || info.channels <= 0 || info.channels > maxSoundChannels || info.samplerate <= 0 ||
        info.samplerate > maxSoundRate)
        return std::nullopt;
    const auto channels = static_cast<std::size_t>(info.channels);
    const std::size_t maxFrames = maxSoundBytes / sizeof(std::int16_t) / channels;

    DecodedSound sound{info.samplerate, info.channels, {}};
    sound.samples.resize((maxFrames + 1) * channels);
    const sf_count_t frames = read(file.get(), sound.samples.data(), static_cast<sf_count_t>(maxFrames + 1));
    if (frames <= 0 || static_cast<std::size_t>(frames) > maxFrames)
        return std::nullopt;
    sound.samples.resize(static_cast<std::size_t>(frames) * channels);
    sound.samples.shrink_to_fit();
    return sound;
}

}  // namespace sayac::qt
