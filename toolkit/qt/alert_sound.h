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
    // Opens nothing yet: the sound library's driver and the sound server's client libraries
    // take a good part of the program's memory and start-up, and many runs never beep.
    AlertSound();
    AlertSound(const AlertSound&) = delete;
    AlertSound& operator=(const AlertSound&) = delete;
    AlertSound(AlertSound&&) = delete;
    AlertSound& operator=(AlertSound&&) = delete;
    ~AlertSound();

    // The first beep connects to the sound server and finds the theme's sound, once; the later
    // ones cost neither.
    void play();
    // Whether the beeps go to the sound server; nullopt before the first beep has found out.
    std::optional<bool> hasSoundServer() const;

private:
    void open();

    struct ContextRelease {
        void operator()(ca_context* context) const;
    };
    bool opened_ = false;
    std::unique_ptr<ca_context, ContextRelease> context_;
    // nullopt: no sound file, the X bell stands in; empty: the theme turns the bell off.
    std::optional<QByteArray> file_;
};

}  // namespace sayac::qt
