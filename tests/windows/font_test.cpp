// SPDX-License-Identifier: MIT
// Which face the Windows labels draw, held against the fonts Wine finds: the stand-in where the
// design's face is missing, every text of the design whole inside its label, and the letters
// the stand-in lacks drawn from the design's own font. scripts/test-windows.sh installs the
// stand-in before it runs this.

#include "app/control_table.h"
#include "tests/windows/expectations.h"
#include "toolkit/dpi_scale.h"
#include "toolkit/win32/fallback_text.h"
#include "toolkit/win32/font_family.h"
#include "toolkit/win32/handles.h"
#include "toolkit/win32/utf16.h"
#include "toolkit/win32/win32_api.h"
#include "toolkit/win32/win32_label.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using sayac::win32::FontFace;
using sayac::win32::TextRun;
using sayac::win32::UniqueFont;

using sayac::test::expect;

std::string narrow(const std::wstring& wide) { return sayac::win32::toUtf8(wide); }

// The design's points become a pixel height through DpiScale, the same call everyTextFitsItsLabel
// later checks the label's font against. GDI picks the nearest font it has when the family is
// missing, so a valid handle doesn't prove that the named face is in use.
UniqueFont makeFont(const FontFace& face, const sayac::FontDesign& design, int dpi)
{
    return UniqueFont(::CreateFontW(sayac::DpiScale(dpi).fontHeight(design.points), 0, 0, 0, design.weight, FALSE,
                                    FALSE, FALSE, static_cast<DWORD>(face.charset), OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                    face.family.c_str()));
}

// A memory DC with a white bitmap of its own, for drawing that the test reads back.
class Canvas {
public:
    // A new memory DC holds only a one-pixel monochrome bitmap, so nothing drawn could be read
    // back until a bitmap of the right size is selected into it.
    Canvas(int width, int height) : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so pixel i lies in column i %
        // width and row i / width.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel is exactly one DWORD and rows need no padding, which lets pixels()
        // take the bitmap as one unbroken array.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_.reset(::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<const DWORD*>(bits);
        // The DC's first bitmap is kept for the destructor, because GDI won't delete a bitmap that
        // is still selected into a DC.
        previous_ = ::SelectObject(dc_, bitmap_.get());
        const RECT all{0, 0, width, height};
        ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SetTextColor(dc_, RGB(0, 0, 0));
        ::SetBkMode(dc_, TRANSPARENT);
    }
    // The body runs before the members are destroyed, so the bitmap is out of the DC, and the DC
    // gone, by the time bitmap_ deletes it.
    ~Canvas()
    {
        ::SelectObject(dc_, previous_);
        ::DeleteDC(dc_);
    }
    // A copy would delete the same DC a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // Every pixel, once GDI has finished drawing.
    std::vector<DWORD> pixels() const
    {
        ::GdiFlush();
        // The result is a copy, so it stays valid after later drawing and after the canvas is
        // gone.
        return {pixels_, pixels_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
    }

private:
    int width_;
    int height_;
    HDC dc_;
    sayac::win32::UniqueBitmap bitmap_;
    // Points into the memory of bitmap_, which owns it; it is valid only as long as that bitmap
    // lives.
    const DWORD* pixels_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The DC gets its earlier font back after measuring. everyTextFitsItsLabel relies on this: it asks
// the same DC for the glyphs of the next text, and must be asking the label's font, not the
// fallback measured last.
int widthIn(HDC dc, HFONT font, std::wstring_view text)
{
    const HGDIOBJ previous = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    return static_cast<int>(size.cx);
}

// The choice on systems with other fonts: the lookup answers for the families it lists, each
// for its character sets (DEFAULT_CHARSET: for any of them).
void theStandInDrawsOnlyWithoutTheDesignFace()
{
    struct Listed {
        const wchar_t* family;
        std::vector<int> charsets;
    };
    struct Case {
        const char* what;
        std::vector<Listed> listed;
        const wchar_t* family;
        int charset;
        bool fallback;  // to the design's face
    };
    const std::vector<Case> cases{
        {"the design's face installed, as on Windows",
         {{L"Comic Sans MS", {0, 162}}, {L"Comic Neue", {0, 162}}},
         L"Comic Sans MS",
         162,
         false},
        {"only the stand-in, with Turkish", {{L"Comic Neue", {0, 162}}}, L"Comic Neue", 162, true},
        {"only the stand-in, without Turkish, as under Wine",
         {{L"Comic Neue", {0, 238}}},
         L"Comic Neue",
         DEFAULT_CHARSET,
         true},
        {"the design's face without Turkish counts as missing",
         {{L"Comic Sans MS", {0}}, {L"Comic Neue", {0}}},
         L"Comic Neue",
         DEFAULT_CHARSET,
         true},
        {"neither: the design's, for the system to substitute",
         {{L"DejaVu Sans", {0, 162}}},
         L"Comic Sans MS",
         162,
         false},
    };
    const FontFace design{L"Comic Sans MS", 162};
    for (const Case& c : cases) {
        // Takes the place of the system's font list, so these cases don't depend on what is
        // installed. For the third case it answers no to Comic Sans MS, no to Comic Neue with 162
        // since only 0 and 238 are listed, and yes to Comic Neue with DEFAULT_CHARSET.
        const auto lookup = [&c](std::wstring_view family, int charset) {
            return std::any_of(c.listed.begin(), c.listed.end(), [&](const Listed& listed) {
                return family == listed.family &&
                       (charset == DEFAULT_CHARSET ||
                        std::find(listed.charsets.begin(), listed.charsets.end(), charset) != listed.charsets.end());
            });
        };
        const sayac::win32::FontChoice choice = sayac::win32::chooseFont(sayac::design::titleFont, lookup);
        expect(choice.face == FontFace{c.family, c.charset}, std::string("face: ") + c.what + ": got " +
                                                                 narrow(choice.face.family) + " " +
                                                                 std::to_string(choice.face.charset));
        // Comparing optionals catches both errors: a fallback that is missing or wrong, and one
        // offered where the chosen face needs none.
        expect(choice.fallback == (c.fallback ? std::optional<FontFace>(design) : std::nullopt),
               std::string("fallback: ") + c.what);
    }
}

// Asks the real system, so the results depend on the fonts installed for the run. The second row
// shows that case is ignored in names.
void familiesAreFoundByNameAndCharacterSet()
{
    struct Case {
        const wchar_t* family;
        int charset;
        bool installed;
    };
    // LOGFONT holds 31 characters and a terminator. The last name has 37, so it must be refused
    // rather than cut short and looked up.
    const Case cases[] = {
        {L"Comic Neue", DEFAULT_CHARSET, true},
        {L"comic neue", ANSI_CHARSET, true},
        // It lacks İ and Ğ, so its code pages leave Turkish out.
        {L"Comic Neue", TURKISH_CHARSET, false},
        {L"DejaVu Sans", TURKISH_CHARSET, true},
        {L"Comic Sans MS", TURKISH_CHARSET, false},
        {L"No Such Face Anywhere", DEFAULT_CHARSET, false},
        {L"", DEFAULT_CHARSET, false},
        {L"A face name longer than LOGFONT holds", DEFAULT_CHARSET, false},
    };
    for (const Case& c : cases)
        expect(sayac::win32::familyInstalled(c.family, c.charset) == c.installed,
               narrow(c.family) + " under character set " + std::to_string(c.charset) +
                   (c.installed ? " is listed" : " is not listed"));
}

void theDesignFontsGetTheStandIn()
{
    const FontFace design{L"Comic Sans MS", 162};
    for (const sayac::FontDesign& font :
         {sayac::design::creditFont, sayac::design::titleFont, sayac::design::countFont}) {
        const sayac::win32::FontChoice choice = sayac::win32::chooseFont(font);
        expect(choice.face == FontFace{L"Comic Neue", DEFAULT_CHARSET},
               std::string("the stand-in for any character set, by name: got ") + narrow(choice.face.family) + " " +
                   std::to_string(choice.face.charset));
        expect(choice.fallback == design, "the design's own font for the letters it lacks");
    }
    // The counterpart to the loop above: this family is listed under 162, so nothing may be
    // replaced.
    const sayac::FontDesign installed{"DejaVu Sans", 14.25, 700, 162};
    const sayac::win32::FontChoice kept = sayac::win32::chooseFont(installed);
    expect(kept.face == FontFace{L"DejaVu Sans", 162} && !kept.fallback,
           "an installed face is kept, with its character set and no fallback");
}

// A run is a beginning, a length and whether the fallback draws it. Neighbouring letters with the
// same answer share one run, and the runs cover the text in order without gaps.
void runsFollowTheMissingLetters()
{
    struct Case {
        const char* what;
        std::vector<bool> present;
        std::vector<TextRun> runs;
    };
    // In DİRENÇ only index 1 is missing, which gives D from 0, İ from 1 for the fallback, and the
    // four letters RENÇ from 2. An empty text gives no runs, so a loop over them does nothing.
    const Case cases[] = {
        {"no text", {}, {}},
        {"every letter", {true, true, true}, {{0, 3, false}}},
        {"DİRENÇ without İ", {true, false, true, true, true, true}, {{0, 1, false}, {1, 1, true}, {2, 4, false}}},
        {"two missing together, at the end", {true, false, false}, {{0, 1, false}, {1, 2, true}}},
        {"nothing present", {false, false}, {{0, 2, true}}},
    };
    for (const Case& c : cases)
        expect(sayac::win32::splitRuns(c.present) == c.runs, std::string("runs: ") + c.what);
}

// Each label of the design at 96 and 144 DPI, with each text it can show: the stand-in at the
// design's size and weight, and the text, measured as the label draws it, narrower than the
// label by a column at least.
void everyTextFitsItsLabel()
{
    // STATIC is a system class, so no window class has to be registered, and without WS_VISIBLE
    // the window stays hidden. It is declared before the labels because they are created as its
    // children.
    sayac::win32::UniqueWindow parent(::CreateWindowExW(0, L"STATIC", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 600, 300,
                                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    expect(parent != nullptr, "a parent window for the labels");
    if (!parent)
        return;
    const FontFace fallbackFace{L"Comic Sans MS", 162};
    for (const int dpi : {96, 144}) {
        int id = 1;
        for (const sayac::design::ControlDesign& control : sayac::design::controls) {
            // The table holds several kinds of control; get_if gives null for those that aren't
            // labels, and they are passed over without using up an id.
            const auto* design = std::get_if<sayac::LabelDesign>(&control);
            if (!design)
                continue;
            const auto label = sayac::win32::Win32Label::create(parent.get(), id++, *design, dpi, ANTIALIASED_QUALITY);
            const std::string where = std::string(design->name) + " at " + std::to_string(dpi) + " DPI";
            expect(label != nullptr, std::string("the label ") + where);
            if (!label)
                continue;
            std::vector<std::wstring> texts{sayac::win32::toUtf16(design->text)};
            // A design text made of digits alone marks a label that shows a count, so the numbers
            // 0 to 299 are tried in it besides the design's own text.
            if (design->text.find_first_not_of("0123456789") == std::string_view::npos)
                for (int count = 0; count <= 299; ++count)
                    texts.push_back(std::to_wstring(count));
            // This handle is the font the label itself uses. It is only borrowed, so it isn't
            // wrapped in a UniqueFont, which would delete it.
            auto* font = reinterpret_cast<HFONT>(::SendMessageW(label->hwnd(), WM_GETFONT, 0, 0));
            const UniqueFont fallback = makeFont(fallbackFace, design->font, dpi);
            const sayac::win32::WindowDc dc(label->hwnd());
            // The face name, the metrics and the glyph lookup below all read the font selected in
            // the DC, so the label's font has to go in first.
            const HGDIOBJ previous = ::SelectObject(dc.get(), font);
            wchar_t face[LF_FACESIZE]{};
            ::GetTextFaceW(dc.get(), LF_FACESIZE, face);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc.get(), &metrics);
            expect(std::wstring(face) == L"Comic Neue", where + " draws Comic Neue, not " + narrow(face));
            // GetObjectW returns what was asked for, while GetTextFaceW and GetTextMetricsW tell
            // what GDI really found. Both are needed, as a request for a missing face would still
            // carry the right name, height and weight.
            LOGFONTW asked{};
            ::GetObjectW(font, sizeof asked, &asked);
            expect(asked.lfHeight == sayac::DpiScale(dpi).fontHeight(design->font.points) &&
                       asked.lfWeight == design->font.weight && metrics.tmWeight == design->font.weight,
                   where + " keeps the design's size and weight");
            RECT client{};
            ::GetClientRect(label->hwnd(), &client);
            // The width of a text is the sum of its runs, each measured in the font that draws it:
            // for DİRENÇ, D and RENÇ in the label's font and İ in the fallback.
            for (const std::wstring& text : texts) {
                int drawn = 0;
                for (const TextRun& run : sayac::win32::splitRuns(sayac::win32::glyphsPresent(dc.get(), text)))
                    drawn +=
                        widthIn(dc.get(), run.fallback ? fallback.get() : font, text.substr(run.begin, run.length));
                // The client area starts at 0, so right and bottom are its width and height. A
                // label 81 pixels wide takes at most 80 of text, while the height may be used in
                // full.
                expect(drawn < client.right && metrics.tmHeight <= client.bottom,
                       std::string("'") + narrow(text) + "' in " + where + ": " + std::to_string(drawn) + "x" +
                           std::to_string(metrics.tmHeight) + " in " + std::to_string(client.right) + "x" +
                           std::to_string(client.bottom));
            }
            ::SelectObject(dc.get(), previous);
        }
    }
}

// The stand-in's box for a missing letter never shows: İ is the fallback's İ, and a text the
// stand-in has whole draws exactly as the control itself draws it.
void missingLettersComeFromTheFallback()
{
    const sayac::FontDesign title = sayac::design::titleFont;
    const UniqueFont standIn = makeFont({L"Comic Neue", DEFAULT_CHARSET}, title, 96);
    const UniqueFont fallback = makeFont({L"Comic Sans MS", 162}, title, 96);
    // The box fills each canvas below, and its width of 81 is also the row length that inkWidth
    // divides by, so these numbers must change together.
    const RECT box{0, 0, 81, 49};
    const std::wstring dottedI = L"\u0130";

    // Counts the columns from the first to the last that isn't white: ink in columns 30 to 35
    // gives 6. A blank canvas gives -1 - 81 + 1 = -81, which the check for more than 0 rejects.
    // The mask drops the high byte, which holds no colour.
    const auto inkWidth = [](const std::vector<DWORD>& pixels) {
        int first = 81;
        int last = -1;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if ((pixels[i] & 0xFFFFFF) != 0xFFFFFF) {
                first = std::min(first, static_cast<int>(i % 81));
                last = std::max(last, static_cast<int>(i % 81));
            }
        return last - first + 1;
    };
    Canvas mixed(81, 49);
    sayac::win32::drawCentredLine(mixed.dc(), box, dottedI, standIn.get(), fallback.get());
    Canvas fallbackOnly(81, 49);
    sayac::win32::drawCentredLine(fallbackOnly.dc(), box, dottedI, fallback.get(), fallback.get());
    Canvas boxOnly(81, 49);
    sayac::win32::drawCentredLine(boxOnly.dc(), box, dottedI, standIn.get(), standIn.get());
    const std::vector<DWORD> drawn = mixed.pixels();
    // Only the widths have to agree here, so a difference in height on the canvas would pass. The
    // check after it compares whole pixels to rule out the box.
    expect(inkWidth(drawn) > 0 && inkWidth(drawn) == inkWidth(fallbackOnly.pixels()),
           std::string("İ is as wide as the fallback's (") + std::to_string(inkWidth(drawn)) + " and " +
               std::to_string(inkWidth(fallbackOnly.pixels())) + " px)");
    expect(drawn != boxOnly.pixels(), "and not the stand-in's box for it");

    for (const wchar_t* text : {L"DEPREM", L"44", L"KAOS"}) {
        Canvas ours(81, 49);
        sayac::win32::drawCentredLine(ours.dc(), box, text, standIn.get(), fallback.get());
        Canvas control(81, 49);
        const HGDIOBJ previous = ::SelectObject(control.dc(), standIn.get());
        // DrawTextW takes a rectangle it may write to, so it gets a copy and box stays as it is.
        RECT area = box;
        ::DrawTextW(control.dc(), text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(control.dc(), previous);
        // Every pixel has to match, shades at the edges of letters included, so a shift by a
        // single pixel fails.
        expect(ours.pixels() == control.pixels(), narrow(text) + " lands where DrawText puts it");
    }
}

}  // namespace

// A failed check is only counted, so the later tests still run and one run reports all failures.
// The tests pass nothing to each other but that count, which finish turns into the exit status.
int main()
{
    theStandInDrawsOnlyWithoutTheDesignFace();
    familiesAreFoundByNameAndCharacterSet();
    theDesignFontsGetTheStandIn();
    runsFollowTheMissingLetters();
    everyTextFitsItsLabel();
    missingLettersComeFromTheFallback();
    return sayac::test::finish("font");
}
