// SPDX-License-Identifier: MIT
#pragma once

// A STATIC control's centred line of text in a face that lacks some of its letters: those the
// face has come from it, the others from a fallback font, on one baseline. GDI has no fallback
// of its own for a face that no font link names, and draws a box for each missing letter.

#include "win32_api.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sayac::win32 {

struct TextRun {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool fallback = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Consecutive letters that the face has (present[i]) or lacks, in order.
std::vector<TextRun> splitRuns(const std::vector<bool>& present);

// Which letters of text the font selected into dc has.
std::vector<bool> glyphsPresent(HDC dc, std::wstring_view text);

// As the control draws it (SS_CENTER with SS_CENTERIMAGE): centred on one line, clipped to the
// box, vertically centred by the face's height.
void drawCentredLine(HDC dc, const RECT& box, std::wstring_view text, HFONT face, HFONT fallback);

// Which letters a face has, asked of the control's DC once for each letter and remembered: the
// counts repaint every second, and under Wine each DC and each font selected into it reads the
// X resource files again.
class FaceGlyphs {
public:
    explicit FaceGlyphs(HFONT face) : face_(face) {}

    HFONT face() const { return face_; }
    // False, remembering nothing, where the control's DC cannot be had: the control then paints
    // itself, as it would anyway.
    bool lacksAny(HWND control, std::wstring_view text);

private:
    HFONT face_;
    // A handful of letters each: the digits, a title's.
    std::wstring present_;
    std::wstring missing_;
};

// The control's WM_PAINT with the text drawn by drawCentredLine; false, painting nothing, when
// the face has every letter of the control's text and the control can paint itself.
bool paintWithFallback(HWND control, FaceGlyphs& face, HFONT fallback);

// The same into dc, for WM_PRINTCLIENT: the window draws its labels that way when its
// background changes.
bool printWithFallback(HWND control, HDC dc, FaceGlyphs& face, HFONT fallback);

}  // namespace sayac::win32
