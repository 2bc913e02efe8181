#pragma once

#include <memory>

struct ca_context;

namespace sayac::qt {

// The desktop's alert sound: the sound theme's "bell" event played by the sound server, or the
// X bell where no sound server answers. Playing never waits for the sound.
class AlertSound {
public:
    // Connects to the sound server once, at start-up, so that a beep costs no connection.
    AlertSound();
    AlertSound(const AlertSound&) = delete;
    AlertSound& operator=(const AlertSound&) = delete;
    ~AlertSound();

    void play();
    bool hasSoundServer() const { return context_ != nullptr; }

private:
    struct ContextRelease {
        void operator()(ca_context* context) const;
    };
    std::unique_ptr<ca_context, ContextRelease> context_;
};

}  // namespace sayac::qt
