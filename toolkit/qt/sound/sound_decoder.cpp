#include "sound_decoder.h"

#include "run_time_library.h"

#include <QFile>

#include <sndfile.h>

#include <memory>

namespace sayac::qt {

std::optional<DecodedSound> decodeSound(const QString& path)
{
    QLibrary library(QStringLiteral("sndfile"), 1);
    decltype(&sf_open) open = nullptr;
    decltype(&sf_readf_short) read = nullptr;
    decltype(&sf_close) close = nullptr;
    if (!resolve(library, open, "sf_open") || !resolve(library, read, "sf_readf_short") ||
        !resolve(library, close, "sf_close"))
        return std::nullopt;

    SF_INFO info{};
    const auto release = [close](SNDFILE* file) { close(file); };
    const std::unique_ptr<SNDFILE, decltype(release)> file(open(QFile::encodeName(path).constData(), SFM_READ, &info),
                                                           release);
    // A bell is a fraction of a second; a minute is plenty and keeps a wrong file from filling
    // the memory.
    constexpr sf_count_t maxSeconds = 60;
    if (!file || info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > maxSeconds * info.samplerate || info.channels > 8)
        return std::nullopt;

    DecodedSound sound{info.samplerate, info.channels, {}};
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = read(file.get(), sound.samples.data(), info.frames);
    if (frames <= 0)
        return std::nullopt;
    sound.samples.resize(static_cast<std::size_t>(frames * info.channels));
    return sound;
}

}  // namespace sayac::qt
