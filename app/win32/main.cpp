// SPDX-License-Identifier: MIT
// The Windows program's entry point: it hands over to the toolkit at once. A chord list it
// cannot read ends it before anything is made, with a message box and status 11. Otherwise the
// window is made hidden, Form1 builds its controls on it, Load runs, the hotkeys are taken when
// the command line asks for them, and only then is the window shown.

#include "app/control_table.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "toolkit/event_dispatch.h"
#include "toolkit/win32/command_line.h"
#include "toolkit/win32/error_box.h"
#include "toolkit/win32/performance_clock.h"
#include "toolkit/win32/win32_host.h"
#include "toolkit/win32/win32_window.h"

#include <optional>
#include <variant>

// Its parameters are named as <winbase.h> declares them.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, PWSTR /*lpCmdLine*/, int nShowCmd)
{
    using namespace sayac;
    const std::optional<design::ChordRequest> hotkeys =
        design::firstChordRequest(win32::arguments(::GetCommandLineW()));
    if (const auto* error = hotkeys ? std::get_if<design::ChordListError>(&*hotkeys) : nullptr) {
        win32::showErrorBox(nullptr, design::programName, design::chordListProblem(*error));
        return design::chordListStatus;
    }
    win32::PerformanceClock clock;
    win32::Win32Host host;
    int status = 0;
    // Whatever escapes making or running the window ends the program as a failing event does.
    deliverEvent(
        [&] {
            win32::Win32Window window(hInstance, design::form1, design::programName, clock);
            window.soundBeepsThrough(host);
            Form1 form(window, host);
            if (!window.load()) {
                status = window.exitStatus().value_or(0);
                return;
            }
            // A chord another program holds is done without: a GUI program has nowhere to say so.
            if (hotkeys)
                (void)form.enableHotkeys(std::get<design::ChordList>(*hotkeys));
            window.show(nShowCmd);
            status = window.run();
        },
        [&status](const RuntimeError& error) {
            // The window is gone by now, so the report has no owner.
            win32::showErrorBox(nullptr, design::programName, error);
            status = error.number();
        });
    return status;
}
