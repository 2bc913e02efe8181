// SPDX-License-Identifier: MIT
// What one event costs in the core, on the test double: a panel tick, a monitor check and the
// tick schedule's bookkeeping. Prints numbers; passes or fails nothing.

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/fake/fake_desktop.h"
#include "toolkit/tick_schedule.h"

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;

void PanelTick(benchmark::State& state)
{
    sayac::fake::FakeDesktop desktop{sayac::design::form1};
    sayac::Form1 form(desktop.window(), desktop);
    desktop.load();
    desktop.click("DirencB");
    for (auto _ : state)
        form.DirencT_Timer();
}
BENCHMARK(PanelTick);

void MonitorCheck(benchmark::State& state)
{
    sayac::fake::FakeDesktop desktop{sayac::design::form1};
    sayac::Form1 form(desktop.window(), desktop);
    desktop.load();
    desktop.click("KaosB");
    desktop.click("DepremB");
    for (auto _ : state)
        form.Esit_Timer();
}
BENCHMARK(MonitorCheck);

void ScheduleTakeDueTick(benchmark::State& state)
{
    sayac::TickSchedule schedule(100ms);
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    schedule.enable(now);
    for (auto _ : state) {
        now += 100ms;
        benchmark::DoNotOptimize(schedule.takeDueTick(now));
    }
}
BENCHMARK(ScheduleTakeDueTick);

}  // namespace

BENCHMARK_MAIN();
