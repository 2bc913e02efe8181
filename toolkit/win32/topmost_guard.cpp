// SPDX-License-Identifier: MIT
#include "topmost_guard.h"

#include <array>

namespace sayac::win32 {

namespace {

constexpr const wchar_t* guardProperty = L"sayac.TopmostGuard";
// Well clear of the window's own timer ids, which count up from 1.
constexpr UINT_PTR watchTimerId = 0x7A00;
// Twice a second, so that a restack nobody reports is answered within a second.
constexpr UINT watchMilliseconds = 500;
constexpr const wchar_t* menuClass = L"#32768";

std::wstring classOf(HWND window)
{
    std::array<wchar_t, 256> name{};
    const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return {name.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

bool isTopmost(HWND window) { return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

UniqueWinEventHook hookEvent(DWORD event, WINEVENTPROC procedure)
{
    // Out of context, the callback runs on this thread; our own raises are not reported back.
    return UniqueWinEventHook(
        ::SetWinEventHook(event, event, nullptr, procedure, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
}

TopmostGuard* guardOf(HWND window) { return static_cast<TopmostGuard*>(::GetPropW(window, guardProperty)); }

}  // namespace

TopmostGuard::TopmostGuard(HWND window)
    : window_(window),
      className_(classOf(window)),
      foregroundHook_(hookEvent(EVENT_SYSTEM_FOREGROUND, &TopmostGuard::onWinEvent)),
      createHook_(hookEvent(EVENT_OBJECT_CREATE, &TopmostGuard::onWinEvent)),
      reorderHook_(hookEvent(EVENT_OBJECT_REORDER, &TopmostGuard::onWinEvent))
{
    ::SetPropW(window_, guardProperty, this);
}

TopmostGuard::~TopmostGuard()
{
    watch(false);
    ::RemovePropW(window_, guardProperty);
}

void CALLBACK TopmostGuard::onWinEvent(HWINEVENTHOOK /*hook*/, DWORD /*event*/, HWND window, LONG object,
                                       LONG /*child*/, DWORD /*thread*/, DWORD /*time*/)
{
    // Carets, cursors and child controls come and go all the time; top-level windows matter.
    if (object != OBJID_WINDOW || !window || ::GetAncestor(window, GA_PARENT) != ::GetDesktopWindow())
        return;
    ::EnumThreadWindows(::GetCurrentThreadId(), &TopmostGuard::answerEvent, 0);
}

BOOL CALLBACK TopmostGuard::answerEvent(HWND window, LPARAM /*unused*/)
{
    if (TopmostGuard* guard = guardOf(window)) {
        guard->check();
        // A window just made is not topmost yet: its maker gets a tick's time to make it so.
        if (guard->guarding())
            guard->watch(true);
    }
    return TRUE;
}

void CALLBACK TopmostGuard::onWatchTimer(HWND window, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    if (TopmostGuard* guard = guardOf(window))
        guard->check();
}

// Another program's shown topmost window over ours, or minimised, since it comes back unreported.
// One beside ours (a taskbar, say) does not count, so that it keeps no watch running for as
// long as it is there.
bool TopmostGuard::counts(HWND other) const
{
    if (!::IsWindowVisible(other) || (!::IsIconic(other) && !overlaps(other)))
        return false;
    DWORD process = 0;
    ::GetWindowThreadProcessId(other, &process);
    if (process == ::GetCurrentProcessId())
        return false;
    const std::wstring name = classOf(other);
    return name != className_ && name != menuClass;
}

bool TopmostGuard::overlaps(HWND other) const
{
    RECT ours{};
    RECT theirs{};
    RECT both{};
    return ::GetWindowRect(window_, &ours) && ::GetWindowRect(other, &theirs) && ::IntersectRect(&both, &ours, &theirs);
}

bool TopmostGuard::guarding() const { return isTopmost(window_) && ::IsWindowVisible(window_); }

void TopmostGuard::check()
{
    if (!guarding()) {
        watch(false);
        return;
    }
    bool above = true;
    bool coveredBy = false;
    bool shown = false;
    // The topmost band heads the z-order and ends at its first window outside it.
    for (HWND other = ::GetTopWindow(nullptr); other && isTopmost(other); other = ::GetWindow(other, GW_HWNDNEXT)) {
        if (other == window_) {
            above = false;
        } else if (counts(other)) {
            shown = true;
            coveredBy = coveredBy || above;
        }
    }
    if (coveredBy)
        ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    watch(shown);
}

void TopmostGuard::watch(bool on)
{
    if (on == watching_)
        return;
    watching_ = on && ::SetTimer(window_, watchTimerId, watchMilliseconds, &TopmostGuard::onWatchTimer) != 0;
    if (!on)
        ::KillTimer(window_, watchTimerId);
}

}  // namespace sayac::win32
