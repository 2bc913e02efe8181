// SPDX-License-Identifier: MIT
#include "fallback_text.h"

#include "handles.h"

#include <algorithm>
#include <string>

namespace sayac::win32 {

namespace {

// Selects a font into a DC for the object's lifetime.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : dc_(dc), previous_(::SelectObject(dc, font)) {}
    ~SelectedFont()
    {
        // A failed SelectObject returns null; then the DC's font never changed and there is
        // nothing to put back.
        if (previous_)
            ::SelectObject(dc_, previous_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A DC of the control's own paint, ended where it began.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~PaintDc() { ::EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    // Declared before dc_ because members initialise in this order: BeginPaint fills paint_ while
    // dc_ is initialised, and a later paint_{} would wipe what EndPaint needs.
    PAINTSTRUCT paint_{};
    HDC dc_;
};

std::wstring windowText(HWND window)
{
    // GetWindowTextW counts the terminating null in the size it is given, hence the extra place;
    // the resize then cuts to the letters copied. "12:30" takes a buffer of 6 and ends at 5.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int width(HDC dc, std::wstring_view text)
{
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
}

}  // namespace

std::vector<TextRun> splitRuns(const std::vector<bool>& present)
{
    std::vector<TextRun> runs;
    for (std::size_t i = 0; i < present.size(); ++i) {
        const bool fallback = !present[i];
        // A run opens with length 0 and the increment below counts its first letter too. Present,
        // present, missing, present gives {0, 2, false}, {2, 1, true}, {3, 1, false}.
        if (runs.empty() || runs.back().fallback != fallback)
            runs.push_back({i, 0, fallback});
        ++runs.back().length;
    }
    return runs;
}

bool FaceGlyphs::lacksAny(HWND control, std::wstring_view text)
{
    // Collects each letter not yet sorted into present_ or missing_, once even if the text repeats
    // it. When it stays empty, no DC is fetched.
    std::wstring unknown;
    for (const wchar_t letter : text)
        if (present_.find(letter) == std::wstring::npos && missing_.find(letter) == std::wstring::npos &&
            unknown.find(letter) == std::wstring::npos)
            unknown.push_back(letter);
    if (!unknown.empty()) {
        const WindowDc dc(control);
        if (!dc.get())
            return false;
        // Declared after dc, so it is destroyed first and the old font is back before the DC is
        // released.
        const SelectedFont selected(dc.get(), face_);
        const std::vector<bool> present = glyphsPresent(dc.get(), unknown);
        for (std::size_t i = 0; i < unknown.size(); ++i)
            (present[i] ? present_ : missing_).push_back(unknown[i]);
    }
    return std::ranges::any_of(text, [this](wchar_t letter) { return missing_.find(letter) != std::wstring::npos; });
}

std::vector<bool> glyphsPresent(HDC dc, std::wstring_view text)
{
    std::vector<WORD> glyphs(text.size());
    // Starts as all present, so when the glyph query fails the whole text stays one run in the
    // face.
    std::vector<bool> present(text.size(), true);
    if (text.empty() || ::GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(),
                                           GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return present;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        present[i] = glyphs[i] != 0xFFFF;
    return present;
}

void drawCentredLine(HDC dc, const RECT& box, std::wstring_view text, HFONT face, HFONT fallback)
{
    const SelectedFont selected(dc, face);
    // Read while the face is selected: the loops below switch fonts, and the fallback's height
    // must not move the line.
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const std::vector<TextRun> runs = splitRuns(glyphsPresent(dc, text));
    int total = 0;
    for (const TextRun& run : runs) {
        ::SelectObject(dc, run.fallback ? fallback : face);
        total += width(dc, text.substr(run.begin, run.length));
    }
    // A line wider than the box starts left of it and is clipped on both sides: a total of 120 in
    // a box from 0 to 100 starts at -10.
    int x = box.left + (box.right - box.left - total) / 2;
    // In a box 40 high from 0, a face of height 20 and ascent 16 puts the baseline at 10 + 16 =
    // 26.
    const int baseline = box.top + (box.bottom - box.top - metrics.tmHeight) / 2 + metrics.tmAscent;
    // With TA_BASELINE the y given to ExtTextOutW is the baseline, so runs whose fonts differ in
    // ascent still line up.
    const UINT alignment = ::SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    for (const TextRun& run : runs) {
        ::SelectObject(dc, run.fallback ? fallback : face);
        const std::wstring_view part = text.substr(run.begin, run.length);
        ::ExtTextOutW(dc, x, baseline, ETO_CLIPPED, &box, part.data(), static_cast<UINT>(part.size()), nullptr);
        // Measured with the run's own font still selected, so the steps add up to the total used
        // for centring.
        x += width(dc, part);
    }
    ::SetTextAlign(dc, alignment);
}

namespace {

// The control's look: what it asks its parent for before it paints (the colours and the
// background), then its text.
void drawControl(HWND control, HDC dc, std::wstring_view text, HFONT face, HFONT fallback)
{
    HWND parent = ::GetParent(control);
    // Sent before anything is drawn, since the parent may set the text colour and background mode
    // on dc while answering.
    auto* brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(::DefWindowProcW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                          reinterpret_cast<LPARAM>(control)));
    RECT client{};
    ::GetClientRect(control, &client);
    ::FillRect(dc, &client, brush);
    drawCentredLine(dc, client, text, face, fallback);
}

}  // namespace

bool paintWithFallback(HWND control, FaceGlyphs& face, HFONT fallback)
{
    const std::wstring text = windowText(control);
    if (!face.lacksAny(control, text))
        return false;
    // Begun only once the fallback is known to be needed: BeginPaint clears the update region,
    // which the control needs intact to paint itself after a false.
    const PaintDc dc(control);
    if (dc.get())
        drawControl(control, dc.get(), text, face.face(), fallback);
    return true;
}

bool printWithFallback(HWND control, HDC dc, FaceGlyphs& face, HFONT fallback)
{
    const std::wstring text = windowText(control);
    if (!face.lacksAny(control, text))
        return false;
    // The caller owns dc, so no BeginPaint or EndPaint here; lacksAny looks letters up through the
    // control's own DC instead.
    drawControl(control, dc, text, face.face(), fallback);
    return true;
}

}  // namespace sayac::win32
