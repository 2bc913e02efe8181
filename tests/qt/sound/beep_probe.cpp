// SPDX-License-Identifier: MIT
// Sounds the program's alert through the backend a few times, a second apart, and prints how long
// each request kept the calling thread (the first one opens the sound), for the end-to-end sound
// checks. Exit status 2: the last beep found no sound server.

#include "toolkit/qt/sound/alert_sound.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 3;

    sayac::qt::AlertSound sound;
    if (sound.hasSoundServer().has_value())
        std::printf("the sound is open before the first beep\n");
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sound.play();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("beep %d: %.3f ms in the caller\n", i + 1, took.count());
        std::fflush(stdout);
        // The event loop runs meanwhile: a beep that cannot reach the server rings the X bell
        // from it.
        QDeadlineTimer gap(1000);
        while (!gap.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(gap.remainingTime()));
        std::printf("  sound server: %s\n", sound.hasSoundServer().value_or(false) ? "yes" : "no (X bell)");
    }
    return sound.hasSoundServer().value_or(false) ? 0 : 2;
}
