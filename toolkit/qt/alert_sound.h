#pragma once

#include <QString>

#include <memory>
#include <optional>

struct ca_context;

namespace sayac::qt {

// The desktop's alert sound: the sound theme's "bell" event played by the sound server, or the
// X bell where no sound server answers or the theme has no bell. Playing never waits for the
// sound, and a new beep replaces one still sounding. Nothing is written anywhere: the theme's
// file is found here, and libcanberra streams it to the sound server.
class AlertSound {
public:
    // Connects to the sound server and finds the theme's sound once, at start-up, so that a beep
    // costs neither.
    AlertSound();
    AlertSound(const AlertSound&) = delete;
    AlertSound& operator=(const AlertSound&) = delete;
    AlertSound(AlertSound&&) = delete;
    AlertSound& operator=(AlertSound&&) = delete;
    ~AlertSound();

    void play();
    bool hasSoundServer() const { return context_ != nullptr; }

private:
    struct ContextRelease {
        void operator()(ca_context* context) const;
    };
    std::unique_ptr<ca_context, ContextRelease> context_;
    // nullopt: no sound file, the X bell stands in; empty: the theme turns the bell off.
    std::optional<QByteArray> file_;
};

}  // namespace sayac::qt
