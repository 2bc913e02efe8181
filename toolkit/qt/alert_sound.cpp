#include "alert_sound.h"

#include <QApplication>

#include <canberra.h>

namespace sayac::qt {

void AlertSound::ContextRelease::operator()(ca_context* context) const { ca_context_destroy(context); }

AlertSound::AlertSound()
{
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
    // The sound server decodes and plays the sound itself; the call only hands it the event.
    // The sample stays in its cache, so later beeps are a single request.
    if (context_ &&
        ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Geri sayım uyarısı",
                        CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr) == CA_SUCCESS)
        return;
    QApplication::beep();
}

}  // namespace sayac::qt
