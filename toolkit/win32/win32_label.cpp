// SPDX-License-Identifier: MIT
#include "win32_label.h"

#include "colorref.h"
#include "fallback_text.h"
#include "toolkit/dpi_scale.h"
#include "toolkit/fault_injection.h"
#include "utf16.h"

namespace sayac::win32 {

Win32Label::Win32Label(const LabelDesign& design, BYTE fontQuality, UniqueBrush ownBrush)
    : name_(design.name),
      bounds_(design.bounds),
      font_(design.font),
      choice_(chooseFont(design.font)),
      fontQuality_(fontQuality),
      textColour_(design.textColour),
      background_(design.background),
      ownBrush_(std::move(ownBrush))
{
}

namespace {

constexpr const wchar_t* labelClass = L"SayacLabel";

// The STATIC class under a name of its own, with a DC for each control.
bool registerLabelClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!::GetClassInfoExW(nullptr, L"STATIC", &windowClass))
        return false;
    windowClass.style |= CS_OWNDC;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = labelClass;
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<Win32Label> Win32Label::create(HWND parent, int id, const LabelDesign& design, int dpi,
                                               BYTE fontQuality)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!registerLabelClass(instance))
        return nullptr;
    UniqueBrush brush;
    if (design.background) {
        brush.reset(::CreateSolidBrush(toColorRef(*design.background)));
        if (!brush)
            return nullptr;
    }
    std::unique_ptr<Win32Label> label(new Win32Label(design, fontQuality, std::move(brush)));

    const std::wstring text = toUtf16(design.text);
    // Centred on one line, as the Linux program draws them; a text too wide is clipped, not wrapped.
    const DWORD style =
        WS_CHILD | SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY | SS_NOPREFIX | (design.visible ? WS_VISIBLE : 0u);
    const PixelRect rect = DpiScale(dpi).pixels(design.bounds);
    label->window_.reset(::CreateWindowExW(0, labelClass, text.c_str(), style, rect.left, rect.top, rect.width(),
                                           rect.height(), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                           instance, nullptr));
    if (!label->window_)
        return nullptr;
    ::SetWindowLongPtrW(label->hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label.get()));
    label->controlProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(label->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Label::controlProc)));
    if (!label->controlProc_)
        return nullptr;
    label->applyDpi(dpi);
    if (!label->fontHandle_)
        return nullptr;
    return label;
}

namespace {

UniqueFont createFont(const FontDesign& design, const FontFace& face, const DpiScale& scale, BYTE quality)
{
    return UniqueFont(::CreateFontW(scale.fontHeight(design.points), 0, 0, 0, design.weight, FALSE, FALSE, FALSE,
                                    static_cast<DWORD>(face.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                                    DEFAULT_PITCH | FF_DONTCARE, face.family.c_str()));
}

}  // namespace

bool Win32Label::makeFonts()
{
    const DpiScale scale(dpi_);
    UniqueFont font = createFont(font_, choice_.face, scale, fontQuality_);
    if (!font)
        return false;
    UniqueFont fallback;
    if (choice_.fallback) {
        fallback = createFont(font_, *choice_.fallback, scale, fontQuality_);
        if (!fallback)
            return false;
    }
    // The control and its DC keep using the old font until given the new one, so it goes only
    // after.
    ::SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (const WindowDc dc(hwnd()); dc.get())
        ::SelectObject(dc.get(), font.get());
    fontHandle_ = std::move(font);
    fallbackHandle_ = std::move(fallback);
    faceGlyphs_.reset();
    if (fallbackHandle_)
        faceGlyphs_.emplace(fontHandle_.get());
    return true;
}

void Win32Label::applyDpi(int dpi)
{
    dpi_ = dpi;
    if (!makeFonts())
        return;
    const PixelRect rect = DpiScale(dpi).pixels(bounds_);
    ::MoveWindow(hwnd(), rect.left, rect.top, rect.width(), rect.height(), TRUE);
}

void Win32Label::applyFontQuality(BYTE quality)
{
    fontQuality_ = quality;
    if (makeFonts())
        ::InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT CALLBACK Win32Label::controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Win32Label*>(::GetWindowLongPtrW(control, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(control, message, wParam, lParam);
    return self->handleMessage(control, message, wParam, lParam);
}

// The control is passed in: while the label's destructor destroys it, window_ may read empty.
LRESULT Win32Label::handleMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Kept from the STATIC class, which would notify STN_CLICKED here already.
    case WM_LBUTTONDOWN: onButtonDown(control); return 0;
    case WM_LBUTTONUP: onButtonUp(control, lParam); return 0;
    case WM_NCDESTROY: return onNcDestroy(control, wParam, lParam);
    // A WM_PAINT that brings its own DC is a print of the control: the class draws it.
    case WM_PAINT:
        if (wParam == 0 && faceGlyphs_ && paintWithFallback(control, *faceGlyphs_, fallbackHandle_.get()))
            return 0;
        return ::CallWindowProcW(controlProc_, control, message, wParam, lParam);
    case WM_PRINTCLIENT:
        if (faceGlyphs_ &&
            printWithFallback(control, reinterpret_cast<HDC>(wParam), *faceGlyphs_, fallbackHandle_.get()))
            return 0;
        return ::CallWindowProcW(controlProc_, control, message, wParam, lParam);
    // WM_LBUTTONDBLCLK, the second press of a double click, goes on to the STATIC class, whose
    // STN_DBLCLK is no event: a double click is one click, as before.
    default: return ::CallWindowProcW(controlProc_, control, message, wParam, lParam);
    }
}

// While the button is down the mouse is the label's wherever it goes, so the release comes here
// even off the window. Holding the capture is what makes a press pending: losing it to anyone
// else (WM_CAPTURECHANGED) cancels the click.
void Win32Label::onButtonDown(HWND control) { ::SetCapture(control); }

void Win32Label::onButtonUp(HWND control, LPARAM position)
{
    if (::GetCapture() != control)
        return;
    ::ReleaseCapture();
    const POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    RECT client{};
    if (!::GetClientRect(control, &client) || !::PtInRect(&client, point))
        return;
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), STN_CLICKED),
                   reinterpret_cast<LPARAM>(control));
}

LRESULT Win32Label::onNcDestroy(HWND control, WPARAM wParam, LPARAM lParam)
{
    // The control's last message: it goes back to its own procedure and forgets this label.
    const WNDPROC original = controlProc_;
    ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    ::SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    return ::CallWindowProcW(original, control, WM_NCDESTROY, wParam, lParam);
}

std::optional<std::string> Win32Label::text() const
{
    const int length = ::GetWindowTextLengthW(hwnd());
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    ::SetLastError(ERROR_SUCCESS);
    const int copied = ::GetWindowTextW(hwnd(), buffer.data(), length + 1);
    if (copied == 0 && ::GetLastError() != ERROR_SUCCESS)
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(copied));
    return toUtf8(buffer);
}

Status Win32Label::setText(std::string_view utf8)
{
    if (textWriteFails(name_, textWrites_++))
        return Status::failed;
    const std::wstring text = toUtf16(utf8);
    // Rewriting the same text would still repaint the control.
    if (const auto shown = this->text(); shown && *shown == utf8)
        return Status::ok;
    // The static control's own WM_SETTEXT paints the new text at once, inside the handler, so
    // the wrap tick's passing "-1" would reach the screen. Stored by the default procedure, the
    // text waits for the next WM_PAINT, which comes after the handler has finished.
    const bool written = ::DefWindowProcW(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != FALSE;
    if (written)
        ::InvalidateRect(hwnd(), nullptr, TRUE);
    return written ? Status::ok : Status::failed;
}

Status Win32Label::setTextColour(Colour colour)
{
    if (colour == textColour_)
        return Status::ok;
    textColour_ = colour;
    return ::InvalidateRect(hwnd(), nullptr, TRUE) ? Status::ok : Status::failed;
}

Status Win32Label::setVisible(bool visible)
{
    if (!::IsWindow(hwnd()))
        return Status::failed;
    ::ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    return Status::ok;
}

HBRUSH Win32Label::colours(HDC dc, Colour windowColour, HBRUSH windowBrush) const
{
    ::SetTextColor(dc, toColorRef(textColour_));
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, toColorRef(background_.value_or(windowColour)));
    return ownBrush_ ? ownBrush_.get() : windowBrush;
}

}  // namespace sayac::win32
