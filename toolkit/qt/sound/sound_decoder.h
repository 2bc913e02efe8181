#pragma once

#include <QString>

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

// Decodes an Ogg Vorbis or WAV file (the formats of sound themes) with libsndfile, opened here
// rather than linked: the sound server's client library loads it anyway, and only at the first
// beep. nullopt when the library or the file does not read, or the file holds no samples.
std::optional<DecodedSound> decodeSound(const QString& path);

}  // namespace sayac::qt
