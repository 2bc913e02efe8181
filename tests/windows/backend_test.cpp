// SPDX-License-Identifier: MIT
// Unit tests of the Windows backend, cross-built and run under Wine, where the conversions can
// be held against the system's own MulDiv and the labels and hotkeys against user32.

#include "app/control_table.h"
#include "tests/windows/expectations.h"
#include "toolkit/dpi_scale.h"
#include "toolkit/runtime_error.h"
#include "toolkit/steady_clock.h"
#include "toolkit/win32/command_line.h"
#include "toolkit/win32/font_quality.h"
#include "toolkit/win32/held_hotkeys.h"
#include "toolkit/win32/hotkey.h"
#include "toolkit/win32/performance_clock.h"
#include "toolkit/win32/placement.h"
#include "toolkit/win32/utf16.h"
#include "toolkit/win32/win32_api.h"
#include "toolkit/win32/win32_label.h"
#include "toolkit/win32/win32_timer.h"
#include "toolkit/win32/win32_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using sayac::TwipRect;
namespace design = sayac::design;
using sayac::DpiScale;
using sayac::PixelRect;

using sayac::test::expect;

std::string show(const PixelRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Besides the usual scales the list has 72, below the standard 96, where a pixel is 20 twips, and
// values such as 168, where a twip count seldom gives whole pixels and the rounding has to decide.
constexpr int dpis[] = {72, 96, 120, 144, 168, 192, 240, 288};

// The design's window under another name, with no place of its own on the screen.
sayac::WindowDesign designWindow(std::string_view name)
{
    // A copy, so the design table itself stays as it is for the tests that compare against it.
    sayac::WindowDesign window = design::form1;
    window.name = name;
    window.screenLeft = 0;
    window.screenTop = 0;
    return window;
}

// Returns a reference into the design's own table, not a copy. Tests that change a text, colour or
// visibility first copy the label into a variable of their own.
const sayac::LabelDesign& designLabel(std::string_view name)
{
    // The table mixes kinds of control; get_if yields null for one that is not a label, so a
    // control of another kind with the same name is passed over.
    for (const auto& control : design::controls)
        if (const auto* label = std::get_if<sayac::LabelDesign>(&control); label && label->name == name)
            return *label;
    std::abort();  // a name the design does not have
}

void pixelsRoundAsMulDiv()
{
    // An inch is 1440 twips, so pixels are twips * dpi / 1440. MulDiv rounds halves away from
    // zero: at 144 DPI 735 twips are 73.5 and give 74, and -735 give -74. The negative range is
    // there because plain integer rounding tends to go wrong below zero.
    for (int dpi : dpis)
        for (int twips = -3000; twips <= 12000; ++twips)
            if (DpiScale(dpi).pixels(twips) != MulDiv(twips, dpi, 1440)) {
                // The first mismatch ends the test, since a wrong rounding would otherwise print a
                // line for thousands of values.
                expect(false, "pixels(" + std::to_string(twips) + ") at " + std::to_string(dpi) + " DPI");
                return;
            }
}

void designSizes()
{
    struct Case {
        int dpi;
        int twips;
        int pixels;
    };
    const auto& form = design::form1;
    const TwipRect credit = designLabel(design::creditLabel).bounds;
    const TwipRect title = designLabel(design::kaos.titleLabel).bounds;
    // Fixed results, independent of MulDiv. A pixel is 15 twips at 96 DPI, 12 at 120 and 10 at
    // 144, so a client width of 274 pixels becomes 411 when the scale goes from 96 to 144.
    const Case cases[] = {
        {96, form.clientWidth, 274}, {96, form.clientHeight, 88},  {96, form.screenLeft, 743},
        {96, form.screenTop, 492},   {144, form.clientWidth, 411}, {144, form.screenLeft, 1115},
        {144, credit.bottom(), 134}, {120, title.height, 61},
    };
    for (const Case& c : cases)
        expect(DpiScale(c.dpi).pixels(c.twips) == c.pixels,
               std::to_string(c.twips) + " twips at " + std::to_string(c.dpi) + " DPI");
}

void rectanglesConvertEdges()
{
    // 735 twips is 73.5 pixels at 144 DPI: two neighbours must still touch.
    const DpiScale scale(144);
    // The four numbers are left, top, width and height, while the result has edges. Rounding each
    // edge from its own twip position keeps neighbours together: the second rectangle ends at 1470
    // twips, which is 147 pixels, whereas its left and width rounded apart would give 74 + 74 =
    // 148.
    const PixelRect first = scale.pixels(TwipRect{0, 0, 735, 735});
    const PixelRect second = scale.pixels(TwipRect{735, 735, 735, 735});
    expect(first.right == second.left && first.bottom == second.top,
           "neighbours touch: " + show(first) + " " + show(second));
    const TwipRect kaos = designLabel(design::kaos.titleLabel).bounds;
    expect(scale.pixels(kaos) == PixelRect{12, 12, 134, 86}, "KAOS at 144 DPI: " + show(scale.pixels(kaos)));
}

void fontHeights()
{
    struct Case {
        int dpi;
        double points;
        int height;
    };
    // A height is points * dpi / 72, negated because a negative font height asks GDI for the
    // height of the characters without the internal leading. 9.75 pt at 144 DPI is 19.5 and rounds
    // to -20; 14.25 pt at 120 DPI is 23.75 and gives -24.
    const Case cases[] = {
        {96, 9.75, -13}, {96, 14.25, -19}, {96, 26.25, -35}, {144, 9.75, -20}, {120, 14.25, -24}, {192, 26.25, -70},
    };
    for (const Case& c : cases)
        expect(DpiScale(c.dpi).fontHeight(c.points) == c.height,
               std::to_string(c.points) + " pt at " + std::to_string(c.dpi) + " DPI");
    // MulDiv takes integers, so the points go in as hundredths and the divisor grows from 72 to
    // 7200: 9.75 pt becomes 975, and 975 * 144 / 7200 is again 19.5.
    for (int dpi : dpis)
        for (double points : {9.75, 14.25, 26.25})
            expect(DpiScale(dpi).fontHeight(points) == -MulDiv(static_cast<int>(std::lround(points * 100)), dpi, 7200),
                   "font height against MulDiv at " + std::to_string(dpi) + " DPI");
}

// Monitors whose DPI the window reads in turn, one read after each move: the sequence's last
// DPI stays, or with cycle the sequence starts again. Frames have no border.
class SequenceDpi final : public sayac::win32::DpiSource {
public:
    // The sequence must not be empty: dpiFor takes the remainder by its size or subtracts one from
    // it.
    SequenceDpi(std::vector<int> sequence, bool cycle) : dpis_(std::move(sequence)), cycle_(cycle) {}

    int dpiFor(HWND) const override
    {
        // Each call counts as one read, so the answer depends on how often placement asks. The
        // counter is mutable because the interface makes this method const.
        const std::size_t read = reads_++;
        // With {96, 144} the third read gives 144 again when the last DPI stays, and 96 when the
        // sequence cycles.
        return dpis_[cycle_ ? read % dpis_.size() : std::min(read, dpis_.size() - 1)];
    }
    // Notes the DPI of each sizing, so that the test can compare the last one with the DPI
    // placement returns. The client rectangle comes back unchanged, which lets the test expect the
    // window's outer rectangle to equal the client area.
    RECT windowRectFor(RECT client, DWORD, DWORD, int dpi) const override
    {
        lastSizedFor_ = dpi;
        return client;
    }
    int lastSizedFor() const { return lastSizedFor_; }

private:
    std::vector<int> dpis_;
    bool cycle_;
    mutable std::size_t reads_ = 0;
    mutable int lastSizedFor_ = 0;
};

// The window ends sized and placed for the DPI placement returns, also when every move takes it
// onto a monitor of another DPI.
void placementSettlesOnOneDpi()
{
    struct Case {
        const char* what;
        std::vector<int> dpis;
        bool cycle;
        std::optional<int> dpi;  // nullopt: whichever it was last sized for
    };
    // In the cycling cases no DPI ever settles, and where placement stops trying is its own
    // affair. Those cases give no number and check just that the returned DPI, the last sizing and
    // the final rectangle agree.
    const Case cases[] = {
        {"one monitor", {120}, false, 120},
        {"moved onto a monitor of another DPI", {96, 144}, false, 144},
        {"another DPI after the second move too", {96, 144, 120}, false, 120},
        {"another DPI after every move", {96, 144}, true, std::nullopt},
        {"three monitors in turn", {96, 120, 144}, true, std::nullopt},
    };
    // One inch from the left and the top, two inches wide and one high. At a DPI of d the window
    // must lie at d, d, 3d, 2d, for example 120, 120, 360, 240, so a size or place left from
    // another DPI shows at once.
    const TwipRect client{1440, 1440, 2880, 1440};
    for (const Case& c : cases) {
        // A fresh window for each case, so that no case starts from the place where the one before
        // ended. WS_POPUP has no border or caption, in keeping with the frames that SequenceDpi
        // reports.
        const sayac::win32::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"placement", WS_POPUP, 0, 0, 10, 10,
                                                                  nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                                                  nullptr));
        expect(window != nullptr, "a window to place");
        if (!window)
            return;
        const SequenceDpi monitors(c.dpis, c.cycle);
        const int dpi = sayac::win32::placeAtDesignPosition(window.get(), client, WS_POPUP, 0, monitors);
        if (c.dpi)
            expect(dpi == *c.dpi, std::string("the DPI: ") + c.what + " (" + std::to_string(dpi) + ")");
        expect(dpi == monitors.lastSizedFor(),
               std::string("the DPI it was last sized for: ") + c.what + " (" + std::to_string(dpi) + ")");
        RECT placed{};
        ::GetWindowRect(window.get(), &placed);
        // The expected rectangle is worked out from the DPI placement returned, not from the case,
        // so it also holds for the cases without a fixed number.
        const PixelRect expected = DpiScale(dpi).pixels(client);
        const PixelRect got{placed.left, placed.top, placed.right, placed.bottom};
        expect(got == expected, std::string("where it is left: ") + c.what + ": " + show(got));
    }
}

void textsRoundTrip()
{
    struct Case {
        const char* utf8;
        const wchar_t* utf16;
    };
    const Case cases[] = {
        {"", L""},
        {"44", L"44"},
        {"D\xC4\xB0REN\xC3\x87", L"D\u0130REN\u00C7"},
        {"MoRPiXeLaT @ Z\xC3\xBCmr\xC3\xBCtka\xC5\x9F", L"MoRPiXeLaT @ Z\u00FCmr\u00FCtka\u015F"},
    };
    for (const Case& c : cases) {
        expect(sayac::win32::toUtf16(c.utf8) == c.utf16, std::string("to UTF-16: ") + c.utf8);
        expect(sayac::win32::toUtf8(c.utf16) == c.utf8, std::string("to UTF-8: ") + c.utf8);
    }
}

// Counts the colour requests a static control sends its parent each time it paints.
LRESULT CALLBACK countingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        // The parent's user data points to the test's counter. It is null until the test sets it,
        // after CreateWindowExW has returned, so messages that come before then are not counted.
        auto* paints = reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (paints)
            ++*paints;
    }
    // The request is still passed on, because the static control needs the brush that the default
    // procedure returns for its background.
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A text change reaches the screen only at the next repaint, after the handler that made it;
// a hidden label stays hidden.
void textChangesWaitForTheNextRepaint()
{
    // A window class of the test's own, as the count needs a parent whose window procedure sees
    // WM_CTLCOLORSTATIC.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = countingParent;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SayacBackendTestParent";
    ::RegisterClassW(&windowClass);
    sayac::win32::UniqueWindow parent(::CreateWindowExW(0, windowClass.lpszClassName, L"test",
                                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                                        nullptr, windowClass.hInstance, nullptr));
    expect(parent != nullptr, "a parent window for the labels");
    if (!parent)
        return;
    int paints = 0;
    ::SetWindowLongPtrW(parent.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&paints));

    sayac::LabelDesign shown = designLabel(design::kaos.countLabel);
    shown.text = "0";
    shown.visible = true;
    // Unlike the label above, this one keeps the visibility its design gives it, and the test
    // relies on that being hidden.
    sayac::LabelDesign hidden = designLabel(design::deprem.countLabel);
    hidden.text = "5";
    const auto shownLabel =
        sayac::win32::Win32Label::create(parent.get(), 1, shown, DpiScale::standardDpi, ANTIALIASED_QUALITY);
    const auto hiddenLabel =
        sayac::win32::Win32Label::create(parent.get(), 2, hidden, DpiScale::standardDpi, ANTIALIASED_QUALITY);
    expect(shownLabel && hiddenLabel, "two labels");
    if (!shownLabel || !hiddenLabel)
        return;
    ::UpdateWindow(parent.get());
    ::UpdateWindow(shownLabel->hwnd());

    // The two UpdateWindow calls have drawn what creation left pending. Counting from zero after
    // them means that a later paint can come from the text changes alone.
    paints = 0;
    expect(shownLabel->setText("-1") == sayac::Status::ok, "writing -1");
    expect(shownLabel->setText("44") == sayac::Status::ok, "writing 44");
    expect(paints == 0, "no paint while the texts are written (" + std::to_string(paints) + ")");
    expect(shownLabel->text() == "44", "the text reads back");
    expect(::IsWindowVisible(shownLabel->hwnd()) != FALSE, "the shown label stays shown");
    // GetUpdateRect is nonzero while some part still waits to be painted. FALSE keeps it from
    // sending an erase message, so that asking does not itself start any drawing.
    RECT pending{};
    expect(::GetUpdateRect(shownLabel->hwnd(), &pending, FALSE) != FALSE, "the change waits for a repaint");
    ::UpdateWindow(shownLabel->hwnd());
    // UpdateWindow sends WM_PAINT straight to the label when something is pending, so the count
    // has risen by the time it returns and no message loop is needed.
    expect(paints > 0, "the repaint draws it");

    expect(hiddenLabel->setText("39") == sayac::Status::ok, "writing to a hidden label");
    expect(::IsWindowVisible(hiddenLabel->hwnd()) == FALSE, "a hidden label stays hidden");
    expect(hiddenLabel->text() == "39", "a hidden label's text reads back");
}

void chordsMapToRegisterHotKeysCodes()
{
    using sayac::Chord;
    using sayac::win32::HotkeyKeys;
    using enum Chord::Key;
    constexpr unsigned controlShift = Chord::control | Chord::shift;
    constexpr unsigned controlAlt = Chord::control | Chord::alt;
    // Each code expected below carries this flag, with which Windows sends no further WM_HOTKEY
    // for the repeats of a key held down.
    constexpr UINT noRepeat = MOD_NOREPEAT;
    struct Case {
        const char* what;
        Chord chord;
        std::optional<HotkeyKeys> keys;
    };
    // Function keys count from 1 to 24, digits and keypad digits from 0 to 9, and letters are
    // their upper case character codes. That is why digit '1', which is 49, and letter 'a', which
    // is 97 and past 'Z' at 90, give no code. An unknown modifier bit refuses the whole chord
    // rather than being dropped from it.
    const Case cases[] = {
        {"Ctrl+Shift+F1", {controlShift, function, 1}, HotkeyKeys{MOD_CONTROL | MOD_SHIFT | noRepeat, VK_F1}},
        {"Alt+F12", {Chord::alt, function, 12}, HotkeyKeys{MOD_ALT | noRepeat, VK_F12}},
        {"Ctrl+Alt+Shift+F24",
         {controlShift | Chord::alt, function, 24},
         HotkeyKeys{MOD_CONTROL | MOD_ALT | MOD_SHIFT | noRepeat, VK_F24}},
        {"F13 alone", {0, function, 13}, HotkeyKeys{noRepeat, VK_F13}},
        {"Super+F5", {Chord::super, function, 5}, HotkeyKeys{MOD_WIN | noRepeat, VK_F5}},
        {"all four modifiers",
         {controlShift | Chord::alt | Chord::super, letter, 'K'},
         HotkeyKeys{MOD_CONTROL | MOD_SHIFT | MOD_ALT | MOD_WIN | noRepeat, 'K'}},
        {"Ctrl+Alt+A", {controlAlt, letter, 'A'}, HotkeyKeys{MOD_CONTROL | MOD_ALT | noRepeat, 'A'}},
        {"Ctrl+Alt+Z", {controlAlt, letter, 'Z'}, HotkeyKeys{MOD_CONTROL | MOD_ALT | noRepeat, 'Z'}},
        {"Ctrl+Alt+0", {controlAlt, digit, 0}, HotkeyKeys{MOD_CONTROL | MOD_ALT | noRepeat, '0'}},
        {"Ctrl+Alt+9", {controlAlt, digit, 9}, HotkeyKeys{MOD_CONTROL | MOD_ALT | noRepeat, '9'}},
        {"Ctrl+Num0", {Chord::control, keypad, 0}, HotkeyKeys{MOD_CONTROL | noRepeat, VK_NUMPAD0}},
        {"Ctrl+Num9", {Chord::control, keypad, 9}, HotkeyKeys{MOD_CONTROL | noRepeat, VK_NUMPAD9}},
        {"no F0", {controlShift, function, 0}, std::nullopt},
        {"no F25", {controlShift, function, 25}, std::nullopt},
        {"no negative function key", {controlShift, function, -1}, std::nullopt},
        {"no letter before A", {controlAlt, letter, 'A' - 1}, std::nullopt},
        {"no letter after Z", {controlAlt, letter, 'Z' + 1}, std::nullopt},
        {"letters are upper case", {controlAlt, letter, 'a'}, std::nullopt},
        {"a digit is no character code", {controlAlt, digit, '1'}, std::nullopt},
        {"no digit 10", {controlAlt, digit, 10}, std::nullopt},
        {"no negative digit", {controlAlt, digit, -1}, std::nullopt},
        {"no keypad 10", {Chord::control, keypad, 10}, std::nullopt},
        {"no negative keypad digit", {Chord::control, keypad, -1}, std::nullopt},
        {"no key group beyond the four", {Chord::control, static_cast<Chord::Key>(4), 1}, std::nullopt},
        {"no modifier Windows has no flag for", {controlShift | (1u << 4), function, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        expect(sayac::win32::hotkeyKeys(c.chord) == c.keys, std::string("hotkey codes: ") + c.what);
}

void argumentsAreSplitAsTheRuntimeSplitsThem()
{
    using Arguments = std::vector<std::string>;
    struct Case {
        const wchar_t* commandLine;
        Arguments arguments;
    };
    // The first word is the program's name and is left out, quoted or not. Quotes group blanks,
    // also in the middle of an argument, and are themselves removed; a backslash before a quote
    // makes it a plain character, so a\"b gives a"b. An empty pair of quotes is an argument with
    // no text, while several blanks in a row separate just once.
    const Case cases[] = {
        {L"SaYaCoMaNYa_v1.0.exe --hotkeys", {"--hotkeys"}},
        {L"\"C:\\Program Files\\SaYaCoMaNYa\\SaYaCoMaNYa_v1.0.exe\" --hotkeys", {"--hotkeys"}},
        {L"SaYaCoMaNYa_v1.0.exe \"--hotkeys\"", {"--hotkeys"}},
        {L"SaYaCoMaNYa_v1.0.exe /x  --hotkeys\tother", {"/x", "--hotkeys", "other"}},
        {L"SaYaCoMaNYa_v1.0.exe", {}},
        {L"", {}},
        // A list with blanks is one argument only when quoted.
        {L"x.exe \"--hotkeys=Ctrl+Alt+1, Ctrl+Alt+2\"", {"--hotkeys=Ctrl+Alt+1, Ctrl+Alt+2"}},
        {L"x.exe --hotkeys=Ctrl+Alt+1, Ctrl+Alt+2", {"--hotkeys=Ctrl+Alt+1,", "Ctrl+Alt+2"}},
        {L"x.exe --hotkeys=\"Ctrl + Alt + 1\"", {"--hotkeys=Ctrl + Alt + 1"}},
        {L"x.exe \"--hotkeys \"", {"--hotkeys "}},
        {L"x.exe a\\\"b \"\"", {"a\"b", ""}},
        {L"x.exe --hotkeys=Ctrl+\u0130", {"--hotkeys=Ctrl+\u0130"}},
        // The program's own name is no argument, whatever it is called.
        {L"--hotkeys", {}},
        {L"\"C:\\--hotkeys\" x", {"x"}},
    };
    for (const Case& c : cases)
        expect(sayac::win32::arguments(c.commandLine) == c.arguments,
               "the arguments of: " + sayac::win32::toUtf8(c.commandLine));
}

// A window of the backend with one panel's two labels.
struct PanelWindow {
    explicit PanelWindow(const char* name)
        : design{designWindow(name)}, window(::GetModuleHandleW(nullptr), design, "SayacBackendTest", clock)
    {
        // addLabel may give null when a label can't be made. The constructor keeps the null and
        // the tests check both pointers before they use them.
        title = window.addLabel(designLabel(design::kaos.titleLabel));
        count = window.addLabel(designLabel(design::kaos.countLabel));
    }
    // Members are built in the order they are declared, so the clock and the design must stand
    // before the window that is built from them; they are also destroyed after it.
    sayac::SteadyClock clock;
    sayac::WindowDesign design;
    sayac::win32::Win32Window window;
    // Plain pointers that this struct doesn't delete. They are of use as long as the window above
    // exists.
    sayac::Label* title = nullptr;
    sayac::Label* count = nullptr;
};

constexpr sayac::Chord ctrlShiftF1{sayac::Chord::control | sayac::Chord::shift, sayac::Chord::Key::function, 1};
constexpr sayac::Chord ctrlShiftF2{sayac::Chord::control | sayac::Chord::shift, sayac::Chord::Key::function, 2};

// Whether the chord is free for this process to take, given straight back.
bool chordIsFree(UINT virtualKey)
{
    // Asks by trying: registration fails while any window or thread holds the chord. The modifiers
    // are fixed at Ctrl+Shift, so the answer fits the two chords above and no others.
    if (!::RegisterHotKey(nullptr, 0xB000, MOD_CONTROL | MOD_SHIFT, virtualKey))
        return false;
    ::UnregisterHotKey(nullptr, 0xB000);
    return true;
}

// A chord another window holds cannot be had; a window gives its chords back when it goes,
// not when the process ends. Delivery needs real keys: tests/windows/e2e.sh presses them.
void hotkeysAreHeldAndGivenBack()
{
    // On the heap, so that the test can destroy the window at a chosen point with reset and look
    // at its chord afterwards.
    auto panel = std::make_unique<PanelWindow>("HotkeyForm");
    expect(panel->title && panel->count, "a window with two labels");
    if (!panel->title || !panel->count)
        return;
    expect(panel->window.addHotkey(ctrlShiftF1, *panel->title, *panel->count) == sayac::HotkeyOutcome::taken,
           "Ctrl+Shift+F1 taken");
    expect(!chordIsFree(VK_F1), "while the window holds Ctrl+Shift+F1 no one else can take it");
    // A window's own chord counts as held too: a second request for it is refused with the same
    // outcome and does not replace the first.
    expect(panel->window.addHotkey(ctrlShiftF1, *panel->title, *panel->count) == sayac::HotkeyOutcome::heldElsewhere,
           "nor the window itself again");
    {
        // The inner block ends this window's life while the first one lives on. After it F2 must
        // be free and F1 still held, which shows that a window gives back its own chords and not
        // those of another.
        PanelWindow other("HotkeyOtherForm");
        expect(other.title && other.count &&
                   other.window.addHotkey(ctrlShiftF1, *other.title, *other.count) ==
                       sayac::HotkeyOutcome::heldElsewhere,
               "a chord another window holds is not had");
        expect(other.title && other.count &&
                   other.window.addHotkey(ctrlShiftF2, *other.title, *other.count) == sayac::HotkeyOutcome::taken,
               "a free chord is had beside it");
        expect(!chordIsFree(VK_F2), "and held");
    }
    expect(chordIsFree(VK_F2), "the chord is given back when its window goes");
    expect(!chordIsFree(VK_F1), "the first window still holds its own");
    panel.reset();
    expect(chordIsFree(VK_F1), "and gives it back when it goes");
}

// Presses or lets go of a key as the keyboard does, for GetAsyncKeyState to read.
void sendKey(WORD virtualKey, bool down)
{
    // Zeroed first, so that the scan code, time and extra information fields that are not set
    // below hold no chance values.
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
}

// Whether the hold's poll timer ticked in the time of two polls; that also outlasts Wine's
// 50 ms in which a thread's last GetAsyncKeyState answer stands.
bool pollTicked(HWND window)
{
    ::Sleep(120);
    MSG message;
    bool ticked = false;
    // The filter takes WM_TIMER messages alone and leaves others queued. They are removed but not
    // dispatched, so the hold's poll does not run by itself and the test calls it when it wants.
    // Emptying the queue keeps an old tick from being counted by the next call.
    while (::PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE))
        ticked = ticked || message.wParam == sayac::win32::HeldHotkeys::pollTimerId;
    return ticked;
}

// A chord is taken again only once its key has been let go since it was last taken, however
// many WM_HOTKEYs its key repeats bring (Wine posts one for each); the poll that finds out runs
// only while a chord is held.
void aHeldChordIsTakenOnce()
{
    const sayac::win32::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"hold", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                              nullptr, ::GetModuleHandleW(nullptr), nullptr));
    expect(window != nullptr, "a window for the hold's timer");
    if (!window)
        return;
    // Keys no program here acts on.
    constexpr UINT heldKey = VK_F13;
    // No press is ever sent for this key, so it reads as up at every poll.
    constexpr UINT tappedKey = VK_F14;
    // Declared after the window, and so destroyed before it, while the window its timer belongs to
    // still exists.
    sayac::win32::HeldHotkeys held(window.get());
    expect(!pollTicked(window.get()), "with no chord taken nothing polls");
    sendKey(heldKey, true);
    expect(held.take(1, heldKey), "a press is taken");
    expect(!held.take(1, heldKey), "its key's repeats are not");
    expect(held.take(2, tappedKey), "another chord meanwhile is");
    // The hold goes by the chord's number, the first argument, and not by the key: chords 1 and 3
    // share F13, as two chords with different modifiers would.
    expect(held.take(3, heldKey), "and so is another chord on the same key");
    expect(pollTicked(window.get()), "while chords are held their keys are polled");
    // At this poll F13 is down and F14 is up, so chords 1 and 3 stay held and chord 2 is let go.
    // Taking chord 2 below holds it once more.
    held.poll();
    expect(!held.take(1, heldKey), "a key still down at the poll keeps its chord held");
    expect(held.take(2, tappedKey), "a chord whose key was up at the poll is taken again");
    sendKey(heldKey, false);
    expect(pollTicked(window.get()), "the poll goes on while any is held");
    // Now neither key is down and the poll lets go of all three chords, which is why chord 1 can
    // be taken again.
    held.poll();
    expect(held.take(1, heldKey), "once its key is let go, the chord is taken again");
    // Chord 1 was taken a moment ago with its key already up. This poll lets it go, and with
    // nothing held the timer must stop.
    held.poll();
    expect(!pollTicked(window.get()), "with every key up the poll ends, and the program sleeps");
}

// What the mouse sends a label, and whether it makes a click: only a press and a release both
// over the label do, as with a button. The release comes to the label wherever it happens, since
// the press captured the mouse.
void aClickIsAPressAndAReleaseOverTheLabel()
{
    enum class Step {
        press,
        releaseInside,
        releaseLeftOf,
        releaseAtRightEdge,
        releaseFarOff,
        secondPress,
        loseCapture
    };
    struct Case {
        const char* what;
        bool onHidden;
        std::vector<Step> steps;
        int clicks;
    };
    using enum Step;
    // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN
    // and starts no click, so the double click counts once. Two ordinary presses, each with its
    // release, count twice.
    const Case cases[] = {
        {"press and release on it", false, {press, releaseInside}, 1},
        {"a press alone", false, {press}, 0},
        {"released left of it", false, {press, releaseLeftOf}, 0},
        {"released just past its right edge", false, {press, releaseAtRightEdge}, 0},
        {"released far off the window", false, {press, releaseFarOff}, 0},
        {"a release without a press", false, {releaseInside}, 0},
        {"the press loses the mouse to another window", false, {press, loseCapture, releaseInside}, 0},
        {"a double click", false, {press, releaseInside, secondPress, releaseInside}, 1},
        {"two clicks", false, {press, releaseInside, press, releaseInside}, 2},
        {"on a hidden label", true, {press, releaseInside}, 0},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that a press left open, as in the case of a press alone,
        // can't pair with a release in the next one.
        PanelWindow panel("ClickForm");
        expect(panel.title && panel.count, "a window with two labels");
        if (!panel.title || !panel.count)
            return;
        panel.window.show(SW_SHOWNA);
        int clicks = 0;
        // Both labels add to the same counter, so a click that reached the wrong label would be
        // counted as well.
        panel.title->setClickHandler([&clicks] { ++clicks; });
        panel.count->setClickHandler([&clicks] { ++clicks; });
        // The cast relies on this backend making its labels as Win32Label. The count label serves
        // as the hidden one with the visibility its design gives it.
        const HWND label = static_cast<sayac::win32::Win32Label*>(c.onHidden ? panel.count : panel.title)->hwnd();
        RECT client{};
        ::GetClientRect(label, &client);
        // Each coordinate travels in 16 bits. For -3 that is 0xFFFD, which the label must read as
        // signed; read as unsigned it would be 65533, far to the right instead of just left.
        const auto at = [](LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
        const LONG middleY = client.bottom / 2;
        // SendMessageW runs the label's window procedure before it returns, so no real mouse or
        // message loop is needed and the count is final when the steps are done.
        for (const Step step : c.steps) {
            switch (step) {
            case press: ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, at(client.right / 2, middleY)); break;
            case secondPress: ::SendMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, at(client.right / 2, middleY)); break;
            case releaseInside: ::SendMessageW(label, WM_LBUTTONUP, 0, at(client.right / 2, middleY)); break;
            case releaseLeftOf: ::SendMessageW(label, WM_LBUTTONUP, 0, at(-3, middleY)); break;
            // The right edge of a client rectangle is one past its last column: a label 100 pixels
            // wide has columns 0 to 99, and x = 100 is already outside.
            case releaseAtRightEdge: ::SendMessageW(label, WM_LBUTTONUP, 0, at(client.right, middleY)); break;
            case releaseFarOff:
                ::SendMessageW(label, WM_LBUTTONUP, 0, at(client.right + 500, client.bottom + 500));
                break;
            // Giving the capture to the form takes it from the label, as another window would. The
            // label must then forget the press, so that the release that follows makes no click.
            case loseCapture: ::SetCapture(reinterpret_cast<HWND>(*panel.window.handle())); break;
            }
        }
        expect(clicks == c.clicks, std::string("clicks: ") + c.what + " (" + std::to_string(clicks) + ")");
        // After a press alone the label rightly still has the mouse, so that case is left out of
        // the check. The ReleaseCapture below then frees the mouse for the next case.
        if (c.steps.back() != press)
            expect(::GetCapture() != label, std::string("the release lets the mouse go: ") + c.what);
        ::ReleaseCapture();
    }
}

// A background change repaints the window and the labels that show its colour at once and
// completely, in what their own repaints would draw: nothing is left for WM_PAINT, a label with a
// background of its own keeps it, a hidden label's place shows the window's colour.
void aBackgroundChangeRepaintsInOneGo()
{
    // The values are in the order of a COLORREF, with blue in the highest of the three bytes and
    // red in the lowest: 0xFF8080 is full blue with half green and half red. GetPixel returns the
    // same form, so the two can be compared directly.
    const sayac::Colour lightBlue{0xFF8080};
    const sayac::Colour green{0x00FF00};
    const sayac::WindowDesign formDesign = designWindow("PaintForm");
    sayac::SteadyClock clock;
    sayac::win32::Win32Window window(::GetModuleHandleW(nullptr), formDesign, "SayacBackendTest", clock);
    sayac::LabelDesign shownCount = designLabel(design::kaos.countLabel);
    shownCount.visible = true;
    sayac::LabelDesign greenTitle = designLabel(design::deprem.titleLabel);
    greenTitle.background = green;
    auto* plain = static_cast<sayac::win32::Win32Label*>(window.addLabel(shownCount));
    auto* own = static_cast<sayac::win32::Win32Label*>(window.addLabel(greenTitle));
    auto* hidden = static_cast<sayac::win32::Win32Label*>(window.addLabel(designLabel(design::direnc.countLabel)));
    expect(plain && own && hidden, "a window with three labels");
    if (!plain || !own || !hidden)
        return;
    const HWND form = reinterpret_cast<HWND>(*window.handle());
    // Showing the window leaves its first paint pending. The UpdateWindow that follows draws it
    // before the change, so that the update regions checked below tell of the background change
    // alone.
    window.show(SW_SHOWNA);
    ::UpdateWindow(form);
    expect(window.setBackground(lightBlue) == sayac::Status::ok, "the background is set");
    RECT pending{};
    expect(!::GetUpdateRect(form, &pending, FALSE), "nothing of the window is left to repaint");
    expect(!::GetUpdateRect(plain->hwnd(), &pending, FALSE), "nor of the label that shows its colour");
    const sayac::win32::WindowDc dc(form);
    // Reads through the form's DC, with the point moved from the control's coordinates to the
    // form's. That way it also works for a hidden label, whose place on the form shows the form's
    // own pixels.
    const auto pixelAt = [&](HWND control, int x, int y) {
        POINT point{x, y};
        ::MapWindowPoints(control, form, &point, 1);
        return ::GetPixel(dc.get(), point.x, point.y);
    };
    RECT label{};
    ::GetClientRect(plain->hwnd(), &label);
    expect(pixelAt(plain->hwnd(), 1, 1) == lightBlue.value, "the label's corner shows the new colour");
    // Looks for one pixel that differs from the background and stops at the first. Where the text
    // lies depends on the font, so no fixed point could be tested.
    bool text = false;
    for (int y = 0; y < label.bottom && !text; ++y)
        for (int x = 0; x < label.right && !text; ++x)
            text = pixelAt(plain->hwnd(), x, y) != lightBlue.value;
    expect(text, "and its text is drawn over it");
    expect(pixelAt(own->hwnd(), 1, 1) == green.value, "a label with its own background keeps it");
    expect(pixelAt(hidden->hwnd(), 1, 1) == lightBlue.value, "a hidden label's place shows the new colour");
    expect(pixelAt(form, 2, 2) == lightBlue.value, "and so does the window between the labels");
}

// The one-go repaint draws each label as the label's own repaint does, also a title whose İ the
// stand-in face lacks and the label draws from the fallback font.
void aBackgroundChangeDrawsLabelsAsTheirOwnRepaints()
{
    const sayac::WindowDesign formDesign = designWindow("PrintForm");
    sayac::SteadyClock clock;
    sayac::win32::Win32Window window(::GetModuleHandleW(nullptr), formDesign, "SayacBackendTest", clock);
    // On the window's background, which the change repaints.
    sayac::LabelDesign direnc = designLabel(design::direnc.titleLabel);
    // Without a colour of its own the label shows the window's, which makes it one of those a
    // background change draws.
    direnc.background = std::nullopt;
    auto* title = static_cast<sayac::win32::Win32Label*>(window.addLabel(direnc));
    expect(title != nullptr, "a window with the DİRENÇ title");
    if (!title)
        return;
    const HWND form = reinterpret_cast<HWND>(*window.handle());
    window.show(SW_SHOWNA);
    ::UpdateWindow(form);
    RECT client{};
    ::GetClientRect(title->hwnd(), &client);
    // Copies the label's client area row by row as it stands on the screen. Both calls use the
    // same size, so the two lists can be compared pixel for pixel.
    const auto labelPixels = [&] {
        const sayac::win32::WindowDc dc(title->hwnd());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(::GetPixel(dc.get(), x, y));
        return pixels;
    };
    expect(window.setBackground(sayac::Colour{0xFF8080}) == sayac::Status::ok, "the background is set");
    // The picture must be taken before the label is invalidated. InvalidateRect and UpdateWindow
    // then make the label draw itself over the same place, and the second reading is compared with
    // this one.
    const auto printed = labelPixels();
    ::InvalidateRect(title->hwnd(), nullptr, TRUE);
    ::UpdateWindow(title->hwnd());
    expect(printed == labelPixels(), "the title drawn with the background is the title's own repaint");
}

void fontQualityFollowsTheSmoothingSetting()
{
    using sayac::win32::FontSmoothing;
    struct Case {
        const char* what;
        std::optional<FontSmoothing> smoothing;
        BYTE quality;
    };
    // Off wins over the kind. While smoothing is on, ClearType is the one kind with a quality of
    // its own, and any other value, even 0 or an unknown 3, falls back to plain antialiasing. No
    // answer from the system leaves the choice to GDI.
    const Case cases[] = {
        {"a setting the system would not tell", std::nullopt, DEFAULT_QUALITY},
        {"off", FontSmoothing{false, FE_FONTSMOOTHINGSTANDARD}, NONANTIALIASED_QUALITY},
        {"off, whatever the kind", FontSmoothing{false, FE_FONTSMOOTHINGCLEARTYPE}, NONANTIALIASED_QUALITY},
        {"standard", FontSmoothing{true, FE_FONTSMOOTHINGSTANDARD}, ANTIALIASED_QUALITY},
        {"ClearType", FontSmoothing{true, FE_FONTSMOOTHINGCLEARTYPE}, CLEARTYPE_QUALITY},
        {"on, of no kind", FontSmoothing{true, 0}, ANTIALIASED_QUALITY},
        {"on, of a kind the system does not name", FontSmoothing{true, 3}, ANTIALIASED_QUALITY},
    };
    for (const Case& c : cases)
        expect(sayac::win32::fontQuality(c.smoothing) == c.quality,
               std::string("font smoothing ") + c.what + " gives quality " + std::to_string(c.quality));
}

// The labels' fonts take the quality of the system's setting, at start and when a settings
// change brings another; between paints the label's DC holds its font, not the stock one.
void labelsFollowTheSmoothingSetting()
{
    // The setting belongs to the whole system and not to this process, so it is kept here to be
    // put back at the end.
    const std::optional<sayac::win32::FontSmoothing> original = sayac::win32::systemFontSmoothing();
    expect(original.has_value(), "the system tells its font smoothing");
    if (!original)
        return;
    // With 0 as the last argument the change is neither saved to the user's profile nor announced
    // to other windows. That is why the steps below send WM_SETTINGCHANGE to the form themselves.
    const auto setSmoothing = [](bool on, UINT type) {
        ::SystemParametersInfoW(SPI_SETFONTSMOOTHING, on ? TRUE : FALSE, nullptr, 0);
        ::SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(type)), 0);
    };
    // Set before the window is made, so that the first step knows which quality the label's font
    // must have.
    setSmoothing(true, FE_FONTSMOOTHINGSTANDARD);

    const sayac::WindowDesign formDesign = designWindow("SmoothingForm");
    sayac::SteadyClock clock;
    sayac::win32::Win32Window window(::GetModuleHandleW(nullptr), formDesign, "SayacBackendTest", clock);
    sayac::LabelDesign count = designLabel(design::kaos.countLabel);
    count.visible = true;
    auto* label = static_cast<sayac::win32::Win32Label*>(window.addLabel(count));
    expect(label != nullptr, "a window with a label");
    if (!label)
        return;
    const HWND form = reinterpret_cast<HWND>(*window.handle());
    window.show(SW_SHOWNA);
    ::UpdateWindow(form);

    struct Step {
        const char* what;
        bool on;
        UINT type;
        WPARAM announced;
        BYTE quality;
    };
    // The announced value is what WM_SETTINGCHANGE carries in wParam. The last step sends 0, which
    // names no setting, and the font must follow all the same, so the window can't rely on being
    // told that smoothing has changed.
    const Step steps[] = {
        {"at start", true, FE_FONTSMOOTHINGSTANDARD, 0, ANTIALIASED_QUALITY},
        {"smoothing turned off", false, FE_FONTSMOOTHINGSTANDARD, SPI_SETFONTSMOOTHING, NONANTIALIASED_QUALITY},
        {"ClearType turned on", true, FE_FONTSMOOTHINGCLEARTYPE, SPI_SETFONTSMOOTHINGTYPE, CLEARTYPE_QUALITY},
        {"standard, announced as some change", true, FE_FONTSMOOTHINGSTANDARD, 0, ANTIALIASED_QUALITY},
    };
    for (const Step& step : steps) {
        // The first step, recognised by its address, looks at the font the label was made with and
        // so changes and sends nothing.
        if (&step != steps) {
            setSmoothing(step.on, step.type);
            ::SendMessageW(form, WM_SETTINGCHANGE, step.announced, 0);
        }
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(label->hwnd(), WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        // GetObjectW returns the number of bytes it wrote, so anything but the full size means
        // that the structure can't be relied on.
        expect(font && ::GetObjectW(font, sizeof logFont, &logFont) == sizeof logFont,
               std::string(step.what) + ": the label has a font");
        expect(logFont.lfQuality == step.quality, std::string(step.what) + ": the font's quality is " +
                                                      std::to_string(step.quality) + ", not " +
                                                      std::to_string(logFont.lfQuality));
        ::UpdateWindow(label->hwnd());
        ::InvalidateRect(label->hwnd(), nullptr, TRUE);
        ::UpdateWindow(label->hwnd());
        // A DC fetched afresh normally comes with the stock system font. Finding the label's font
        // in it after two paints shows that painting did not leave another one selected.
        const sayac::win32::WindowDc dc(label->hwnd());
        expect(::GetCurrentObject(dc.get(), OBJ_FONT) == font,
               std::string(step.what) + ": after its paints the label's DC holds its font");
    }
    setSmoothing(original->on, original->type);
}

// The tick clock reads the performance counter: it never goes back, and it runs at the rate of
// the system's own waits (a unit wrong by a thousand would be far outside these bounds).
void thePerformanceClockRunsForward()
{
    const sayac::win32::PerformanceClock clock;
    // Two readings in a row may be equal, so the test allows that and fails on a step backwards
    // alone. Once forward is false it stays so.
    auto previous = clock.now();
    bool forward = true;
    for (int i = 0; i < 10000; ++i) {
        const auto now = clock.now();
        forward = forward && now >= previous;
        previous = now;
    }
    expect(forward, "the performance clock never goes back");
    const auto before = clock.now();
    ::Sleep(200);
    const auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - before);
    // The bounds are wide because Sleep is coarse and a busy machine may wake late. Yet 200 ms
    // read a thousand times too small is 0.2 ms and a thousand times too large is 200 s, and both
    // fall outside.
    expect(slept >= std::chrono::milliseconds(150) && slept < std::chrono::seconds(20),
           "200 ms of Sleep on the performance clock: " + std::to_string(slept.count()) + " ms");
}

class ManualClock final : public sayac::Clock {
public:
    TimePoint now() const override { return now_; }
    // Sets the time since the clock's start and doesn't add to the time before, so the moments in
    // the tests can be read as they stand.
    void set(std::chrono::microseconds sinceStart) { now_ = TimePoint(sinceStart); }

private:
    // Starts at zero. A timer enabled before the first set therefore has its grid on whole
    // multiples of its interval.
    TimePoint now_{};
};

// The platform timer repeats with the interval and is set again only when a tick comes off the
// grid: WM_TIMERs arrive at the given moments on a clock the test holds.
void theTimerIsSetOnlyWhenItLeavesTheGrid()
{
    using std::chrono::milliseconds;
    using namespace std::chrono_literals;
    struct Step {
        const char* what;
        std::chrono::microseconds at;  // a WM_TIMER arrives
        int ticks;                     // delivered then
        milliseconds armed;            // what the platform timer repeats with afterwards
        int settings;                  // how often it was set by then
    };
    // Enabled at 0 with 100 ms, the grid is 100, 200, 300 ms and so on. 3.5 ms late is let pass,
    // but at 310 ms the timer is set to 90 ms to meet 400 ms, and there it must go back to 100 ms,
    // or it would repeat with 90. At 1150 ms the ticks of 700 to 1100 ms are due, five in all, and
    // 50 ms remain to 1200 ms.
    const Step steps[] = {
        {"on time", 100'300us, 1, 100ms, 1},
        {"late within the tolerance", 203'500us, 1, 100ms, 1},
        {"late past the tolerance: set for the next due tick", 310'000us, 1, 90ms, 2},
        {"on time again: the interval back", 400'200us, 1, 100ms, 3},
        {"and left alone", 500'400us, 1, 100ms, 3},
        {"early: nothing due, set for the due tick", 550'000us, 0, 50ms, 4},
        {"the due tick", 600'100us, 1, 100ms, 5},
        {"the thread held for five ticks: all of them, then set for the next due tick", 1'150'000us, 5, 50ms, 6},
        {"that tick: the interval back", 1'200'100us, 1, 100ms, 7},
    };
    const sayac::win32::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"timer", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                              nullptr, ::GetModuleHandleW(nullptr), nullptr));
    expect(window != nullptr, "a window for the timer");
    if (!window)
        return;
    ManualClock clock;
    // Made before the timer that is given it, and so destroyed after it.
    sayac::win32::TimerQueue queue(clock);
    // The false makes the timer disabled at first, so no platform timer is set until setEnabled.
    sayac::win32::Win32Timer timer(window.get(), 7, {"Esit", 100ms, false}, queue);
    int ticks = 0;
    timer.setTimerHandler([&ticks] { ++ticks; });
    expect(timer.settings() == 0 && timer.armedDelay() == 0ms, "a timer made off sets nothing");
    expect(timer.setEnabled(true) == sayac::Status::ok && timer.armedDelay() == 100ms && timer.settings() == 1,
           "enabling sets it to repeat with the interval");
    for (const Step& step : steps) {
        // The clock moves first, because both calls below are given its time: woke tells the timer
        // that a WM_TIMER came, and deliverDue then runs the handlers of the ticks due by then.
        clock.set(step.at);
        const int before = ticks;
        timer.woke(clock.now());
        const auto* failed = queue.deliverDue(clock.now(), [](const sayac::EventHandler& handler) {
            handler();
            return true;
        });
        // Null means that no timer failed; otherwise the result points to the one that did. The
        // function passed in runs the handler and returns true to report success.
        expect(failed == nullptr, std::string("kept on the grid: ") + step.what);
        expect(ticks - before == step.ticks, std::string("the ticks: ") + step.what);
        expect(timer.armedDelay() == step.armed && timer.settings() == step.settings,
               std::string(step.what) + ": repeats with " + std::to_string(timer.armedDelay().count()) + " ms, set " +
                   std::to_string(timer.settings()) + " times");
    }
    const int settings = timer.settings();
    expect(timer.setEnabled(true) == sayac::Status::ok && timer.settings() == settings,
           "enabling a running timer leaves the platform timer alone");
    expect(timer.setDozing(true) == sayac::Status::ok && timer.armedDelay() == 0ms, "dozing kills it");
    expect(timer.enabled() == true, "and leaves it enabled");
    // The last tick delivered was that of 1200 ms. Those of 1300 and 1400 ms fell in the doze and
    // are passed without a call, so at 1480 ms the next is at 1500 ms, 20 ms away.
    clock.set(1'480'000us);
    expect(timer.setDozing(false) == sayac::Status::ok && timer.armedDelay() == 20ms,
           "woken, it is set for the next tick of its grid, the dozed ones passed");
    expect(timer.setEnabled(false) == sayac::Status::ok && timer.armedDelay() == 0ms, "disabling kills it");
    MSG pending;
    // The real platform timer ran while the test played its own moments and may have queued
    // messages. They are thrown away here so that none reaches a later test.
    while (::PeekMessageW(&pending, window.get(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

// The process stopped for ten seconds: the first WM_TIMER after it delivers every tick due by
// then, earliest first, beeps once and sets each timer for its next tick.
void aLateWakeCatchesUpInOneGo()
{
    using namespace std::chrono_literals;
    const sayac::WindowDesign design{"TickForm", "tick test", 4110, 1320, sayac::Colour{0x000000}, 0, 0, "Kapat"};
    ManualClock clock;
    // Made before the window, which is given it to sound beeps through, so that it outlives the
    // window.
    sayac::win32::Win32Host host;
    sayac::win32::Win32Window window(::GetModuleHandleW(nullptr), design, "SayacBackendTest", clock);
    window.soundBeepsThrough(host);
    sayac::Timer* often = window.addTimer({"Esit", 100ms, false});
    sayac::Timer* seldom = window.addTimer({"KaosT", 1000ms, false});
    expect(often && seldom, "a window with two timers");
    if (!often || !seldom)
        return;
    std::vector<std::string> ticks;
    often->setTimerHandler([&] { ticks.emplace_back("Esit"); });
    seldom->setTimerHandler([&] {
        ticks.emplace_back("KaosT");
        host.SystemBeep();
    });
    expect(often->setEnabled(true) == sayac::Status::ok && seldom->setEnabled(true) == sayac::Status::ok, "both run");
    // Enabled but dozing, this timer would have a hundred ticks by 10.05 s. None of them may reach
    // its handler.
    expect(often->setDozing(true) == sayac::Status::ok, "the often one dozes");
    clock.set(10'050'000us);
    const HWND form = reinterpret_cast<HWND>(*window.handle());
    ::SendMessageW(form, WM_TIMER, 2, 0);
    // The seldom timer's grid is whole seconds from 0, so the ticks of 1 s to 10 s are due at
    // 10.05 s. All are delivered within the one SendMessageW call above.
    expect(ticks == std::vector<std::string>(10, "KaosT"), "ten ticks of the seldom one, none of the dozing one");
    expect(host.beepsSounded() == 1, "one beep for ten ticks: " + std::to_string(host.beepsSounded()));
    const auto* seldomTimer = static_cast<const sayac::win32::Win32Timer*>(seldom);
    expect(seldomTimer->armedDelay() == 950ms, "set for its next tick at 11 s");
    // The clock stays where it is, so the same message sent once more must find every due tick
    // already taken.
    ticks.clear();
    ::SendMessageW(form, WM_TIMER, 2, 0);
    expect(ticks.empty() && host.beepsSounded() == 1, "a second WM_TIMER finds nothing due");
    // Woken during a catch-up, a dozing timer's ticks after the waking one come in their turn.
    seldom->setTimerHandler([&] {
        ticks.emplace_back("KaosT");
        (void)often->setDozing(false);
    });
    often->setTimerHandler([&] {
        ticks.emplace_back("Esit");
        (void)often->setDozing(true);
    });
    // At 11.25 s the KaosT tick of 11 s comes first and wakes Esit. Waking must count from that
    // tick and not from the clock, or the Esit tick of 11.1 s would be passed as dozed. That tick
    // puts Esit back to sleep, so the one of 11.2 s is not delivered.
    clock.set(11'250'000us);
    ::SendMessageW(form, WM_TIMER, 1, 0);
    expect(ticks == std::vector<std::string>{"KaosT", "Esit"}, "KaosT at 11 s, then Esit at 11.1 s");
    MSG pending;
    while (::PeekMessageW(&pending, form, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

}  // namespace

// A failed expectation doesn't stop the run: the tests after it still go ahead, and the value of
// finish becomes the exit status.
int main()
{
    pixelsRoundAsMulDiv();
    designSizes();
    rectanglesConvertEdges();
    fontHeights();
    placementSettlesOnOneDpi();
    textsRoundTrip();
    textChangesWaitForTheNextRepaint();
    chordsMapToRegisterHotKeysCodes();
    argumentsAreSplitAsTheRuntimeSplitsThem();
    hotkeysAreHeldAndGivenBack();
    aHeldChordIsTakenOnce();
    aClickIsAPressAndAReleaseOverTheLabel();
    aBackgroundChangeRepaintsInOneGo();
    aBackgroundChangeDrawsLabelsAsTheirOwnRepaints();
    fontQualityFollowsTheSmoothingSetting();
    labelsFollowTheSmoothingSetting();
    thePerformanceClockRunsForward();
    theTimerIsSetOnlyWhenItLeavesTheGrid();
    aLateWakeCatchesUpInOneGo();
    return sayac::test::finish("backend");
}
