// SPDX-License-Identifier: MIT
#include "background_repaint.h"

#include "handles.h"

namespace sayac::win32 {

namespace {

// A window's own rectangle in its parent's client coordinates.
RECT boundsInWindow(HWND parent, HWND child)
{
    RECT bounds{};
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// The labels that show the window's colour: hidden ones and those with a background of their
// own do not.
bool showsBackground(const Win32Label& label) { return !label.hasOwnBackground() && ::IsWindowVisible(label.hwnd()); }

void printLabel(HWND window, HDC dc, const Win32Label& label)
{
    const RECT bounds = boundsInWindow(window, label.hwnd());
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    const UniqueBitmap bitmap(memory ? ::CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (!bitmap) {
        ::InvalidateRect(label.hwnd(), nullptr, TRUE);
        return;
    }
    const HGDIOBJ previous = ::SelectObject(memory.get(), bitmap.get());
    ::SendMessageW(label.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
    ::BitBlt(dc, bounds.left, bounds.top, width, height, memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), previous);
    ::ValidateRect(label.hwnd(), nullptr);
}

void invalidateBackground(HWND window, std::span<const std::unique_ptr<Win32Label>> labels)
{
    ::InvalidateRect(window, nullptr, TRUE);
    for (const auto& label : labels)
        if (showsBackground(*label))
            ::InvalidateRect(label->hwnd(), nullptr, TRUE);
}

}  // namespace

void repaintBackground(HWND window, HBRUSH background, std::span<const std::unique_ptr<Win32Label>> labels)
{
    const WindowDc dc(window, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc.get()) {
        invalidateBackground(window, labels);
        return;
    }
    // Children with a background of their own stay as they are; hidden ones show the window's.
    for (const auto& label : labels)
        if (label->hasOwnBackground() && ::IsWindowVisible(label->hwnd())) {
            const RECT bounds = boundsInWindow(window, label->hwnd());
            ::ExcludeClipRect(dc.get(), bounds.left, bounds.top, bounds.right, bounds.bottom);
        }
    RECT client;
    ::GetClientRect(window, &client);
    ::FillRect(dc.get(), &client, background);
    ::ValidateRect(window, nullptr);
    for (const auto& label : labels)
        if (showsBackground(*label))
            printLabel(window, dc.get(), *label);
}

}  // namespace sayac::win32
