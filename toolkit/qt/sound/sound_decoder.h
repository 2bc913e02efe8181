// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sayac::qt {

// A sound as 16-bit samples, channels interleaved.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    double seconds() const
    {
        return rate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0;
    }
};

// A bell is a fraction of a second: the freedesktop theme's is 24 KiB of samples. These limits
// keep whatever a file claims from taking the memory or the user-interface thread.
constexpr std::int64_t maxSoundFileBytes = std::int64_t{1024} * 1024;
constexpr std::size_t maxSoundBytes = std::size_t{512} * 1024;
// The most the sound server plays.
constexpr int maxSoundRate = 384000;
constexpr int maxSoundChannels = 8;

// Decodes an Ogg Vorbis or WAV file (the formats of sound themes) with libsndfile, opened here
// rather than linked: the sound server's client library loads it anyway, and only at the first
// beep. nullopt when the library or the file does not read (not a regular file, larger than
// maxSoundFileBytes), the file holds no samples, or more than maxSoundBytes of them, or its
// rate or channels are out of the bounds above.
std::optional<DecodedSound> decodeSound(const QString& path);

}  // namespace sayac::qt
