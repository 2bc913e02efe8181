// SPDX-License-Identifier: MIT
// Runs the backend's timers on the real clock and prints how late their ticks come against the
// tick schedule's grid, and whether the grid drifts: figures, not a test.
//   tick_probe [SECONDS]

#include "toolkit/qt/event_gate.h"
#include "toolkit/qt/qt_timer.h"
#include "toolkit/steady_clock.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono;

struct Lateness {
    std::vector<double> ms;

    // Prints nothing for a timer that never ticked, which also keeps the mean's division and the
    // median's index valid.
    void print(const char* name, milliseconds interval) const
    {
        if (ms.empty())
            return;
        // Sorts a copy, since ms must stay in order of arrival for ms.back() to be the last tick's
        // lateness. With an even number of ticks the median is the upper middle one: of four, the
        // third.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double late : sorted)
            sum += late;
        std::printf("%-8s every %4lld ms: %4zu ticks, late by mean %.3f ms, median %.3f, max %.3f; last tick %.3f ms "
                    "after its grid point\n",
                    name, static_cast<long long>(interval.count()), sorted.size(),
                    sum / static_cast<double>(sorted.size()), sorted[sorted.size() / 2], sorted.back(), ms.back());
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Text that is not a number gives 0, and the run then ends after 50 ms.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;

    sayac::SteadyClock clock;
    sayac::qt::EventGate gate({});
    sayac::qt::TimerQueue queue(clock, gate);
    sayac::qt::QtTimer second(sayac::TimerDesign{"KaosT", 1000ms, false}, queue);
    sayac::qt::QtTimer tenth(sayac::TimerDesign{"Esit", 100ms, false}, queue);

    Lateness secondLate;
    Lateness tenthLate;
    // Read before the timers are enabled, so the time taken to enable them counts as lateness too.
    const auto start = steady_clock::now();
    const auto track = [start](Lateness& lateness, milliseconds interval) {
        const auto now = steady_clock::now();
        // The tick's number comes from how many were recorded before it: a third 100 ms tick at
        // 302 ms is 2 ms late. A grid point without a tick would therefore raise all later figures
        // by a whole interval.
        const auto k = static_cast<long long>(lateness.ms.size()) + 1;
        lateness.ms.push_back(duration<double, std::milli>(now - (start + k * interval)).count());
    };
    second.setTimerHandler([&] { track(secondLate, 1000ms); });
    tenth.setTimerHandler([&] { track(tenthLate, 100ms); });
    (void)second.setEnabled(true);
    (void)tenth.setEnabled(true);

    // The extra 50 ms lets the tick due exactly at the end arrive before the loop quits.
    QTimer::singleShot(seconds * 1000 + 50, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    QApplication::exec();

    secondLate.print("KaosT", 1000ms);
    tenthLate.print("Esit", 100ms);
    return 0;
}
