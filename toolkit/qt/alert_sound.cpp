#include "alert_sound.h"

#include "sound_theme.h"

#include <QApplication>

#include <canberra.h>

#include <cstdint>
#include <type_traits>

namespace sayac::qt {

namespace {

// Every beep plays under this id, so that the next one can cancel it.
constexpr std::uint32_t beepId = 1;

std::optional<QByteArray> bellFile()
{
    const SoundLookup found =
        findThemeSound(QStringLiteral("bell"), QStringLiteral("freedesktop"),
                       soundDataDirs(qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS")));
    return std::visit(
        [](const auto& result) -> std::optional<QByteArray> {
            using Result = std::decay_t<decltype(result)>;
            if constexpr (std::is_same_v<Result, SoundFile>)
                return result.path.toLocal8Bit();
            else if constexpr (std::is_same_v<Result, SoundDisabled>)
                return QByteArray();
            else
                return std::nullopt;
        },
        found);
}

}  // namespace

void AlertSound::ContextRelease::operator()(ca_context* context) const { ca_context_destroy(context); }

AlertSound::AlertSound() = default;

std::optional<bool> AlertSound::hasSoundServer() const
{
    if (!opened_)
        return std::nullopt;
    return context_ != nullptr;
}

void AlertSound::open()
{
    opened_ = true;
    file_ = bellFile();
    ca_context* made = nullptr;
    if (ca_context_create(&made) != CA_SUCCESS)
        return;
    std::unique_ptr<ca_context, ContextRelease> context(made);
    ca_context_change_props(context.get(), CA_PROP_APPLICATION_NAME, "SaYaCoMaNYa", CA_PROP_APPLICATION_ID,
                            "sayacomanya", CA_PROP_APPLICATION_ICON_NAME, "sayacomanya", nullptr);
    if (ca_context_open(context.get()) != CA_SUCCESS)
        return;
    context_ = std::move(context);
}

AlertSound::~AlertSound() = default;

void AlertSound::play()
{
    if (!opened_)
        open();
    if (file_ && file_->isEmpty())
        return;
    // By file name alone: given an event id, libcanberra looks the sound up in the theme itself,
    // whatever else it is told, and keeps a lookup cache file under ~/.cache for it. A beep that
    // comes while the last one sounds replaces it, as the Windows alert sound does.
    if (context_ && file_) {
        ca_context_cancel(context_.get(), beepId);
        if (ca_context_play(context_.get(), beepId, CA_PROP_MEDIA_FILENAME, file_->constData(),
                            CA_PROP_EVENT_DESCRIPTION, "Geri sayım uyarısı", nullptr) == CA_SUCCESS)
            return;
    }
    QApplication::beep();
}

}  // namespace sayac::qt
