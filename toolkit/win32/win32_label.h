// SPDX-License-Identifier: MIT
#pragma once

// A label as a child STATIC control: the system draws its text on one line (a wider
// substitute font is cut off at the right instead of wrapping). SS_NOTIFY makes it take the
// mouse; a hidden one gets no mouse input, so its clicks fall through to whatever lies below.
// The control's own STN_CLICKED comes on the press; this label's procedure, put in front of the
// control's, sends it to the parent on the release instead, and only when the press was on the
// label too and the release is over it, as a button's click. The parent picks its colours in
// WM_CTLCOLORSTATIC through colours(). Where the design's face is missing the label draws the
// stand-in (font_family.h), and paints a text with letters the stand-in lacks itself
// (fallback_text.h). Its fonts ask for the quality of the system's font smoothing
// (font_quality.h). The control's DC is its own (CS_OWNDC) and keeps the label's font between
// paints: under Wine a DC from the shared cache starts and ends each paint with the stock font,
// of the default quality, and each of those selections would read the X resource files again.

#include "fallback_text.h"
#include "font_family.h"
#include "handles.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <optional>
#include <string>

namespace sayac::win32 {

class Win32Label final : public Label {
public:
    // nullptr when the control cannot be made.
    static std::unique_ptr<Win32Label> create(HWND parent, int id, const LabelDesign& design, int dpi,
                                              BYTE fontQuality);

    std::string_view name() const override { return name_; }
    std::optional<std::string> text() const override;
    Status setText(std::string_view utf8) override;
    Status setTextColour(Colour colour) override;
    Status setVisible(bool visible) override;
    void setClickHandler(EventHandler handler) override { click_ = std::move(handler); }

    HWND hwnd() const { return window_.get(); }
    const EventHandler& clickHandler() const { return click_; }
    // A label without a background of its own shows the window's.
    bool hasOwnBackground() const { return ownBrush_ != nullptr; }
    // Sets up dc for the control's painting and returns the brush for its background.
    HBRUSH colours(HDC dc, Colour windowColour, HBRUSH windowBrush) const;
    // Places the control and makes its font for a new DPI.
    void applyDpi(int dpi);
    // Makes its font again in another quality and repaints it.
    void applyFontQuality(BYTE quality);

private:
    Win32Label(const LabelDesign& design, BYTE fontQuality, UniqueBrush ownBrush);
    // False, keeping the fonts it has, when a font cannot be made.
    bool makeFonts();

    static LRESULT CALLBACK controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    static void onButtonDown(HWND control);
    static void onButtonUp(HWND control, LPARAM position);
    LRESULT onNcDestroy(HWND control, WPARAM wParam, LPARAM lParam);

    std::string name_;
    TwipRect bounds_;
    FontDesign font_;
    FontChoice choice_;
    BYTE fontQuality_;
    int dpi_ = 0;  // the fonts'
    Colour textColour_;
    std::optional<Colour> background_;
    UniqueBrush ownBrush_;
    UniqueFont fontHandle_;
    UniqueFont fallbackHandle_;             // with the stand-in: the letters it lacks
    std::optional<FaceGlyphs> faceGlyphs_;  // with the fallback: which letters the face has
    // The STATIC class's procedure, which this label's hands every other message on to.
    WNDPROC controlProc_ = nullptr;
    UniqueWindow window_;  // after the font: the control goes before the font it uses
    EventHandler click_;
    int textWrites_ = 0;
};

}  // namespace sayac::win32
