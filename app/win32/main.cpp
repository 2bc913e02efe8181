// The Windows program's entry point: it hands over to the toolkit at once. The window is made
// hidden, Form1 builds its controls on it, Load runs, and only then is the window shown.

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/runtime_error.h"
#include "toolkit/steady_clock.h"
#include "toolkit/win32/error_box.h"
#include "toolkit/win32/win32_host.h"
#include "toolkit/win32/win32_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    using namespace sayac;
    SteadyClock clock;
    win32::Win32Host host;
    try {
        win32::Win32Window window(instance, design::form1, design::programName, clock);
        Form1 form(window, host);
        if (!window.load())
            return window.exitStatus().value_or(0);
        window.show(showCommand);
        return window.run();
    } catch (const RuntimeError& error) {
        // Making the window or its controls failed: nothing has been shown yet.
        win32::showErrorBox(nullptr, design::programName, error);
        return error.number();
    }
}
