// SPDX-License-Identifier: MIT
#pragma once

// Every message of the program's own that a user can read, in the Turkish the program speaks,
// each with what it says in English. The window's caption, the titles and the credit line are
// the design's and stand in its table (app/control_table.h). All are UTF-8; "{}" marks where
// fill() puts a value, in the order given.

#include <initializer_list>
#include <string>
#include <string_view>

namespace sayac::texts {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// Text the user typed, as a message may show it: a terminal or a dialog shows every character
// as what it is and nothing acts on it. Well-formed UTF-8 stays as it is but for the control
// characters, written as \n, \r, \t, \xNN (C0 and DEL) and \uNNNN (C1); a backslash becomes
// \\, and each byte that is no part of a well-formed UTF-8 character \xNN.
std::string shown(std::string_view typed);

// ---- The window's menu
inline constexpr std::string_view closeCommand = "Kapat";  // Close

// ---- The sound server's name for the alert, which a desktop's sound settings may show
inline constexpr std::string_view alertSoundName = "Geri sayım uyarısı";  // Countdown alert

// ---- The run-time error report: its heading, the summary of its kind and the failed step
inline constexpr std::string_view reportHeading = "Çalışma zamanı hatası {}";  // Run-time error {number}

inline constexpr std::string_view toolkitFailure = "Pencere işlemi başarısız oldu";  // A window operation failed
inline constexpr std::string_view invalidOperation = "Geçersiz sayısal işlem";       // Invalid numeric operation
inline constexpr std::string_view divisionByZero = "Sıfıra bölme";                   // Division by zero
inline constexpr std::string_view overflow = "Taşma";                                // Overflow
inline constexpr std::string_view notANumber = "Metin bir sayı değil";               // The text is not a number
inline constexpr std::string_view internalError = "Beklenmeyen hata";                // Unexpected error
inline constexpr std::string_view unknownError = "Bilinmeyen hata";                  // Unknown error

// The step, after the control's name and a ".": "KaosD.Text yazma". The control names and the
// property names (Text, ForeColor, ...) are the design's own, as a developer knows them.
inline constexpr std::string_view creating = "{} oluşturma";              // creating {window or control}
inline constexpr std::string_view readingText = "Text okuma";             // reading Text
inline constexpr std::string_view writingText = "Text yazma";             // writing Text
inline constexpr std::string_view writingTextColour = "ForeColor yazma";  // writing ForeColor
inline constexpr std::string_view writingVisible = "Visible yazma";       // writing Visible
inline constexpr std::string_view readingEnabled = "Enabled okuma";       // reading Enabled
inline constexpr std::string_view writingEnabled = "Enabled yazma";       // writing Enabled
inline constexpr std::string_view writingBackground = "BackColor yazma";  // writing BackColor
inline constexpr std::string_view readingHandle = "hWnd okuma";           // reading hWnd
inline constexpr std::string_view subtracting = "çıkarma";                // subtraction

// ---- A chord list of --hotkeys= that cannot be read: the whole line, then why
// {switch}: "{part}" could not be read ({why}). Accepted: three chords separated by commas
// (KAOS, DEPREM, DİRENÇ), each at least one of the modifiers Ctrl, Shift, Alt, Super and a key,
// joined by +: F1-F24, A-Z, 0-9, Num0-Num9 (F13-F24 also alone); for example: --hotkeys=...
inline constexpr std::string_view chordListProblem =
    "{}: \"{}\" okunamadı ({}). Kabul edilen: virgülle ayrılmış üç kısayol (KAOS, DEPREM, DİRENÇ), her biri Ctrl, "
    "Shift, Alt, Super değiştiricilerinden en az biri ve bir tuş, + ile: F1-F24, A-Z, 0-9, Num0-Num9 (F13-F24 tek "
    "başına da olur); örnek: --hotkeys=Ctrl+Alt+1,Ctrl+Alt+2,Ctrl+Alt+3";
inline constexpr std::string_view chordCount = "üç kısayol gerekir, {} var";          // three chords needed, {n} given
inline constexpr std::string_view chordRepeated = "aynı kısayol iki kez";             // the same chord twice
inline constexpr std::string_view chordEmpty = "boş kısayol";                         // an empty chord
inline constexpr std::string_view keyNotLast = "tuş \"{}\" sonda olmalı";             // the key "{key}" must come last
inline constexpr std::string_view unknownModifier = "bilinmeyen değiştirici \"{}\"";  // unknown modifier "{name}"
inline constexpr std::string_view modifierRepeated = "\"{}\" iki kez";                // "{modifier}" twice
inline constexpr std::string_view keyMissing = "tuş yok";                             // no key
inline constexpr std::string_view unknownKey = "bilinmeyen tuş \"{}\"";               // unknown key "{name}"
inline constexpr std::string_view keyWithoutModifier = "değiştiricisiz tuş";          // a key without a modifier

// ---- The Linux program's lines on its standard error, after "sayacomanya: "
// Hotkeys work only on X11 (on XWayland too); carrying on without them.
inline constexpr std::string_view hotkeysNeedX11 =
    "kısayollar yalnız X11'de (XWayland'de de) çalışır; onlarsız sürüyor.";
// {chord} is held by another program; carrying on without this hotkey.
inline constexpr std::string_view chordTaken = "{} başka bir programda; bu kısayol olmadan sürüyor.";
// {chord} is not on this keyboard; carrying on without this hotkey.
inline constexpr std::string_view chordNotOnKeyboard = "{} bu klavyede yok; bu kısayol olmadan sürüyor.";
// No Wayland display; set WAYLAND_DISPLAY or run it in a desktop session.
inline constexpr std::string_view noWaylandDisplay =
    "Wayland ekranı yok; WAYLAND_DISPLAY'i ayarlayın ya da bir masaüstü oturumunda çalıştırın.";
// The Wayland session has no X display (XWayland) and Qt's Wayland plugin is not installed;
// install the qt6-wayland package or turn XWayland on.
inline constexpr std::string_view noWaylandPlugin = "Wayland oturumunda X ekranı (XWayland) yok ve Qt'nin Wayland "
                                                    "eklentisi kurulu değil; qt6-wayland paketini kurun ya da "
                                                    "XWayland'i açın.";
// No X display; set DISPLAY or run it in a desktop session.
inline constexpr std::string_view noXDisplay =
    "X ekranı yok; DISPLAY'i ayarlayın ya da bir masaüstü oturumunda çalıştırın.";
// The X display {name} cannot be opened; check DISPLAY or run it in a desktop session.
inline constexpr std::string_view xDisplayUnopened =
    "X ekranı {} açılamıyor; DISPLAY'i denetleyin ya da bir masaüstü oturumunda çalıştırın.";
// The Wayland session offers no layer shell, so the window is on XWayland: native Wayland
// fullscreen windows may cover it.
inline constexpr std::string_view coveredByWaylandFullscreen =
    "Wayland oturumunda katman kabuğu yok, pencere XWayland'de; yerel Wayland tam ekran pencereleri onu örtebilir.";
// The window is on native Wayland without a layer shell; it is not kept above the other windows.
inline constexpr std::string_view notKeptOnTop =
    "pencere yerel Wayland'de ve katman kabuğu yok; öbür pencerelerin üstünde tutulmuyor.";
// The Wayland display {name} has gone (the compositor ended or the connection broke); the countdowns end.
inline constexpr std::string_view waylandDisplayLost =
    "Wayland ekranı {} gitti (bileşici kapandı ya da bağlantı koptu); sayaçlar kapanıyor.";
// The X display {name} has gone (the X server ended or the connection broke); the countdowns end.
inline constexpr std::string_view xDisplayLost =
    "X ekranı {} gitti (X sunucusu kapandı ya da bağlantı koptu); sayaçlar kapanıyor.";

}  // namespace sayac::texts
