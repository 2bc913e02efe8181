// SPDX-License-Identifier: MIT
#include "win32_window.h"

#include "background_repaint.h"
#include "close_menu.h"
#include "colorref.h"
#include "error_box.h"
#include "font_quality.h"
#include "placement.h"
#include "toolkit/event_dispatch.h"
#include "toolkit/runtime_error.h"
#include "toolkit/texts.h"
#include "utf16.h"

#include <algorithm>

namespace sayac::win32 {

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// No activation by clicks, so the game keeps the keyboard; on the taskbar all the same, which
// such a window would otherwise leave, so that a user finds it there and closes it.
constexpr DWORD windowExStyle = WS_EX_NOACTIVATE | WS_EX_APPWINDOW;
constexpr WORD iconResource = 1;

LPCWSTR resourceId(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }

HICON loadIcon(HINSTANCE instance, int widthMetric, int heightMetric)
{
    return static_cast<HICON>(::LoadImageW(instance, resourceId(iconResource), IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric), 0));
}

bool registerClass(HINSTANCE instance, LPCWSTR className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, resourceId(32512));  // IDC_ARROW
    windowClass.lpszClassName = className;
    // No class background: WM_ERASEBKGND paints the colour the program set.
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

Win32Window::Win32Window(HINSTANCE instance, const WindowDesign& design, std::string_view programName,
                         const Clock& clock)
    : instance_(instance),
      name_(design.name),
      programName_(programName),
      className_(toUtf16(std::string(programName) + "." + std::string(design.name))),
      closeCommand_(toUtf16(design.closeCommand)),
      clock_(clock),
      fontQuality_(fontQuality(systemFontSmoothing())),
      background_(design.background),
      backgroundBrush_(::CreateSolidBrush(toColorRef(design.background))),
      largeIcon_(loadIcon(instance, SM_CXICON, SM_CYICON)),
      smallIcon_(loadIcon(instance, SM_CXSMICON, SM_CYSMICON)),
      tickQueue_(clock)
{
    if (!backgroundBrush_ || !registerClass(instance, className_.c_str(), &Win32Window::windowProc))
        throw creationFailure(design.name);
    const std::wstring caption = toUtf16(design.caption);
    ::CreateWindowExW(windowExStyle, className_.c_str(), caption.c_str(), windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_)
        throw creationFailure(design.name);
    if (largeIcon_)
        ::SendMessageW(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_.get()));
    if (smallIcon_)
        ::SendMessageW(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    const TwipRect client{design.screenLeft, design.screenTop, design.clientWidth, design.clientHeight};
    dpi_ = placeAtDesignPosition(window_.get(), client, windowStyle, windowExStyle, dpiFunctions_);
    heldHotkeys_.emplace(window_.get());
    topmostGuard_.emplace(window_.get());
}

Win32Window::~Win32Window()
{
    // Hotkeys, timers, controls and the guard go while the window they live on still exists.
    topmostGuard_.reset();
    hotkeys_.clear();
    heldHotkeys_.reset();
    timers_.clear();
    labels_.clear();
    window_.reset();
    ::UnregisterClassW(className_.c_str(), instance_);
}

Status Win32Window::setBackground(Colour colour)
{
    // The monitor writes ten times a second; only a real change is worth a repaint.
    if (colour == background_)
        return Status::ok;
    UniqueBrush brush(::CreateSolidBrush(toColorRef(colour)));
    if (!brush)
        return Status::failed;
    background_ = colour;
    backgroundBrush_ = std::move(brush);
    // Painted once the event is over, as an invalidated window would be.
    backgroundChanged_ = true;
    if (!dispatching_)
        paintBackground();
    return Status::ok;
}

void Win32Window::paintBackground()
{
    backgroundChanged_ = false;
    repaintBackground(window_.get(), backgroundBrush_.get(), labels_);
}

std::optional<NativeHandle> Win32Window::handle() const
{
    if (!window_)
        return std::nullopt;
    return reinterpret_cast<NativeHandle>(window_.get());
}

Label* Win32Window::addLabel(const LabelDesign& design)
{
    const int id = firstLabelId + static_cast<int>(labels_.size());
    auto label = Win32Label::create(window_.get(), id, design, dpi_, fontQuality_);
    if (!label)
        return nullptr;
    return labels_.emplace_back(std::move(label)).get();
}

Timer* Win32Window::addTimer(const TimerDesign& design)
{
    const UINT_PTR id = firstTimerId + timers_.size();
    return timers_.emplace_back(std::make_unique<Win32Timer>(window_.get(), id, design, tickQueue_)).get();
}

HotkeyOutcome Win32Window::addHotkey(const Chord& chord, Label& first, Label& second)
{
    const Win32Label* firstLabel = ownLabel(first);
    const Win32Label* secondLabel = ownLabel(second);
    if (!firstLabel || !secondLabel)
        return HotkeyOutcome::heldElsewhere;
    // Windows registers a virtual key whether or not the keyboard has it, so a refusal is always
    // another program's hold.
    UniqueHotkey registration(window_.get(), firstHotkeyId + static_cast<int>(hotkeys_.size()), chord);
    if (!registration)
        return HotkeyOutcome::heldElsewhere;
    hotkeys_.push_back({std::move(registration), firstLabel, secondLabel});
    return HotkeyOutcome::taken;
}

bool Win32Window::load()
{
    dispatch(load_);
    return !exitStatus_;
}

void Win32Window::show(int showCommand)
{
    ::ShowWindow(window_.get(), showCommand);
    ::UpdateWindow(window_.get());
    // A topmost game that came before us is watched from the start.
    if (topmostGuard_)
        topmostGuard_->check();
}

int Win32Window::run()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return exitStatus_.value_or(static_cast<int>(message.wParam));
}

void Win32Window::dispatch(const EventHandler& handler)
{
    if (exitStatus_)
        return;
    dispatching_ = true;
    deliverEvent(handler, [this](const RuntimeError& error) { endProgram(error); });
    dispatching_ = false;
    if (backgroundChanged_ && !catchingUp_)
        paintBackground();
}

void Win32Window::endProgram(const RuntimeError& error)
{
    exitStatus_ = error.number();
    // The report waits for the user: the window shows and sounds what the event had done by then.
    if (beeps_)
        beeps_->soundHeldBeep();
    if (backgroundChanged_)
        paintBackground();
    // The message box runs a message loop of its own: nothing may tick meanwhile.
    for (const auto& timer : timers_)
        timer->halt();
    const HWND owner = ::IsWindowVisible(window_.get()) ? window_.get() : nullptr;
    showErrorBox(owner, programName_, error);
    ::PostQuitMessage(error.number());
}

const Win32Label* Win32Window::ownLabel(const Label& label) const
{
    const auto found = std::ranges::find_if(labels_, [&](const auto& l) { return l.get() == &label; });
    return found == labels_.end() ? nullptr : found->get();
}

Win32Label* Win32Window::labelById(int id) const
{
    const int index = id - firstLabelId;
    if (index < 0 || index >= static_cast<int>(labels_.size()))
        return nullptr;
    return labels_[static_cast<std::size_t>(index)].get();
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_.reset(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The system has destroyed it: nothing is left for the owner to destroy.
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        (void)self->window_.release();
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: onCommand(wParam); return 0;
    case WM_HOTKEY: onHotkey(wParam); return 0;
    // Also what active window tracking asks before it would activate the window under the mouse.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CTLCOLORSTATIC: return onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND: onEraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    case WM_TIMER: onTimer(wParam); return 0;
    case WM_DPICHANGED: onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    // The screen's size or the monitors changed, or a taskbar moved: the title bar stays in reach.
    case WM_DISPLAYCHANGE: keepOnScreen(window_.get()); return 0;
    case WM_SETTINGCHANGE: onSettingChange(wParam); return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    case WM_CONTEXTMENU: return onContextMenu(wParam, lParam);
    case WM_DESTROY: onDestroy(); return 0;
    default: return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    }
}

void Win32Window::onCommand(WPARAM wParam)
{
    // The labels send STN_CLICKED on a release that ends a press on them; a double click's second
    // press brings STN_DBLCLK, which like every other notification is not an event.
    if (HIWORD(wParam) != STN_CLICKED)
        return;
    if (const Win32Label* label = labelById(LOWORD(wParam)))
        click(*label);
}

void Win32Window::onHotkey(WPARAM id)
{
    const auto found = std::ranges::find_if(
        hotkeys_, [id](const Hotkey& h) { return static_cast<WPARAM>(h.registration.id()) == id; });
    if (found == hotkeys_.end() || !heldHotkeys_ ||
        !heldHotkeys_->take(found->registration.id(), found->registration.virtualKey()))
        return;
    click(::IsWindowVisible(found->first->hwnd()) ? *found->first : *found->second);
}

void Win32Window::onDestroy()
{
    topmostGuard_.reset();
    hotkeys_.clear();
    heldHotkeys_.reset();
    ::PostQuitMessage(exitStatus_.value_or(0));
}

// From the window itself or, through DefWindowProc, from a label on it; the title bar keeps
// the window menu that DefWindowProc shows there.
LRESULT Win32Window::onContextMenu(WPARAM wParam, LPARAM lParam)
{
    const HWND window = window_.get();
    // Signed screen coordinates: a monitor left of or above the main one has negative ones.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT client;
    ::GetClientRect(window, &client);
    POINT inClient = at;
    ::ScreenToClient(window, &inClient);
    if (!::PtInRect(&client, inClient))
        return ::DefWindowProcW(window, WM_CONTEXTMENU, wParam, lParam);
    // The window goes once the menu's loop is over, not from inside a label's message.
    if (closeChosen(window, at, closeCommand_))
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
}

void Win32Window::click(const Win32Label& label)
{
    if (::IsWindowVisible(label.hwnd()))
        dispatch(label.clickHandler());
}

LRESULT Win32Window::onControlColour(HDC dc, HWND control)
{
    Win32Label* label = labelById(::GetDlgCtrlID(control));
    if (!label)
        return ::DefWindowProcW(window_.get(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<LRESULT>(label->colours(dc, background_, backgroundBrush_.get()));
}

void Win32Window::onEraseBackground(HDC dc)
{
    RECT client;
    ::GetClientRect(window_.get(), &client);
    ::FillRect(dc, &client, backgroundBrush_.get());
}

void Win32Window::onTimer(UINT_PTR id)
{
    if (id == HeldHotkeys::pollTimerId) {
        if (heldHotkeys_)
            heldHotkeys_->poll();
        return;
    }
    const auto found = std::ranges::find_if(timers_, [id](const auto& t) { return t->id() == id; });
    if (found == timers_.end())
        return;
    if (exitStatus_) {
        (*found)->halt();
        return;
    }
    const QueuedTimer* failed = nullptr;
    const auto now = tickQueue_.clock().now();
    (*found)->woke(now);
    {
        std::optional<Win32Host::BeepHold> oneBeep;
        if (beeps_)
            oneBeep.emplace(*beeps_);
        catchingUp_ = true;
        failed = tickQueue_.deliverDue(now, [this](const EventHandler& handler) {
            dispatch(handler);
            return !exitStatus_;
        });
        catchingUp_ = false;
    }
    if (backgroundChanged_ && !exitStatus_)
        paintBackground();
    if (failed)
        endProgram(stepFailure(failed->name(), texts::writingEnabled));
}

void Win32Window::onDpiChanged(int dpi, const RECT& suggested)
{
    dpi_ = dpi;
    for (const auto& label : labels_)
        label->applyDpi(dpi);
    ::SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The font smoothing setting is asked again whatever the change: its own announcements name it
// (SPI_SETFONTSMOOTHING, SPI_SETFONTSMOOTHINGTYPE), but a program that writes it may announce
// no more than that something changed.
void Win32Window::onSettingChange(WPARAM wParam)
{
    if (wParam == SPI_SETWORKAREA)
        keepOnScreen(window_.get());
    const BYTE quality = fontQuality(systemFontSmoothing());
    if (quality == fontQuality_)
        return;
    fontQuality_ = quality;
    for (const auto& label : labels_)
        label->applyFontQuality(quality);
}

}  // namespace sayac::win32
