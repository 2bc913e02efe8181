// SPDX-License-Identifier: MIT
// sayac_stand_in_game TAKEOVERS GAP_MS WATCH_MS [LAST_WATCH_MS]: a game that makes itself
// topmost, as some do, over the whole screen. It takes the foreground and restacks itself above
// every topmost window TAKEOVERS times, GAP_MS apart, and after each one watches the z-order for
// WATCH_MS (after the last, for LAST_WATCH_MS where given), printing
//   takeover=N ours_above_ms=MS|never order_changes=N foreground_kept=1|0
// ours_above_ms: how long until every window of the program (of each copy that runs) was above
// it again; order_changes: how often those windows changed places among themselves meanwhile;
// foreground_kept: the stand-in was the foreground window in every sample. Ends after the last
// watch.

#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* mainCaption = L"SaYaCoMaNYa - MoRPiXeLaT";
constexpr const wchar_t* gameCaption = L"sayac stand-in game";
using Clock = std::chrono::steady_clock;

LRESULT CALLBACK gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The program's windows in z-order, as EnumWindows lists them, and whether all come before game.
struct Ours {
    std::vector<HWND> order;
    bool allAbove = true;
};

Ours oursAround(HWND game)
{
    Ours ours;
    bool below = false;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == game)
            below = true;
        wchar_t caption[64]{};
        if (!IsWindowVisible(window) || GetWindowTextW(window, caption, 64) == 0 ||
            std::wstring(caption) != mainCaption)
            continue;
        ours.order.push_back(window);
        ours.allAbove = ours.allAbove && !below;
    }
    ours.allAbove = ours.allAbove && !ours.order.empty();
    return ours;
}

// Handles what comes for the window until the time is up.
void pumpFor(std::chrono::milliseconds time)
{
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left > 0 ? left : 0), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void takeOver(HWND game, int number, std::chrono::milliseconds watch)
{
    SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(game);
    const auto start = Clock::now();
    long long oursAbove = -1;
    int orderChanges = 0;
    bool foregroundKept = true;
    std::vector<HWND> order = oursAround(game).order;
    while (Clock::now() - start < watch) {
        pumpFor(std::chrono::milliseconds(10));
        foregroundKept = foregroundKept && GetForegroundWindow() == game;
        const Ours ours = oursAround(game);
        if (oursAbove < 0 && ours.allAbove)
            oursAbove = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (ours.order != order)
            ++orderChanges;
        order = ours.order;
    }
    const std::string above = oursAbove < 0 ? "never" : std::to_string(oursAbove);
    std::printf("takeover=%d ours_above_ms=%s order_changes=%d foreground_kept=%d\n", number, above.c_str(),
                orderChanges, foregroundKept ? 1 : 0);
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4 && argc != 5) {
        std::printf("usage: sayac_stand_in_game TAKEOVERS GAP_MS WATCH_MS [LAST_WATCH_MS]\n");
        return 2;
    }
    const int takeovers = _wtoi(argv[1]);
    const std::chrono::milliseconds gap(_wtoi(argv[2]));
    const std::chrono::milliseconds watch(_wtoi(argv[3]));
    const std::chrono::milliseconds lastWatch(argc == 5 ? _wtoi(argv[4]) : watch.count());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &gameProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"SayacStandInGame";
    RegisterClassW(&windowClass);
    HWND game = CreateWindowExW(0, windowClass.lpszClassName, gameCaption, WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    if (!game) {
        std::printf("error=no window\n");
        return 1;
    }
    for (int number = 1; number <= takeovers; ++number) {
        const auto start = Clock::now();
        takeOver(game, number, number == takeovers ? lastWatch : watch);
        if (number < takeovers)
            pumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(start + gap - Clock::now()));
    }
    DestroyWindow(game);
    return 0;
}
