// SPDX-License-Identifier: MIT
// Prints the window's design for the shell scripts that check or measure the programs, so that
// none of them restates it: the caption, the client area, its place on the screen and each
// label's rectangle, text and visibility, in pixels at one DPI.
//   design_figures --shell [--dpi N]      bash assignments, for eval (96 DPI unless told)
// Pixels are the Windows program's: each edge is converted, rounded as MulDiv rounds. The Linux
// program lays out in device-independent pixels at 96 DPI, where every figure of the design is
// a whole number of pixels, so at 96 DPI they are its pixels too.

#include "app/control_table.h"
#include "toolkit/dpi_scale.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace {

using sayac::DpiScale;
using sayac::PixelRect;

// The text in single quotes, as bash reads it back unchanged.
std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// NAME=(LEFT TOP WIDTH HEIGHT)
void printRect(std::string_view name, const PixelRect& rect)
{
    std::printf("design_%.*s=(%d %d %d %d)\n", static_cast<int>(name.size()), name.data(), rect.left, rect.top,
                rect.width(), rect.height());
}

void printNames(std::string_view array, std::string_view kaos, std::string_view deprem, std::string_view direnc)
{
    std::printf("design_%.*s=(%.*s %.*s %.*s)\n", static_cast<int>(array.size()), array.data(),
                static_cast<int>(kaos.size()), kaos.data(), static_cast<int>(deprem.size()), deprem.data(),
                static_cast<int>(direnc.size()), direnc.data());
}

void printShell(const DpiScale& scale)
{
    namespace design = sayac::design;
    const auto& form = design::form1;
    std::printf("design_dpi=%d\n", scale.dpi());
    std::printf("design_caption=%s\n", quoted(form.caption).c_str());
    std::printf("design_client=(%d %d)\n", scale.pixels(form.clientWidth), scale.pixels(form.clientHeight));
    std::printf("design_client_origin=(%d %d)\n", scale.pixels(form.screenLeft), scale.pixels(form.screenTop));
    // The panels' labels in the window's order from left to right, and the credit line.
    printNames("titles", design::kaos.titleLabel, design::deprem.titleLabel, design::direnc.titleLabel);
    printNames("counts", design::kaos.countLabel, design::deprem.countLabel, design::direnc.countLabel);
    std::printf("design_credit=%.*s\n", static_cast<int>(design::creditLabel.size()), design::creditLabel.data());
    for (const auto& control : design::controls) {
        const auto* label = std::get_if<sayac::LabelDesign>(&control);
        if (!label)
            continue;
        const std::string name(label->name);
        printRect(name, scale.pixels(label->bounds));
        std::printf("design_%s_text=%s\n", name.c_str(), quoted(label->text).c_str());
        std::printf("design_%s_visible=%d\n", name.c_str(), label->visible ? 1 : 0);
    }
}

int usage()
{
    std::fputs("usage: design_figures --shell [--dpi N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool shell = false;
    int dpi = DpiScale::standardDpi;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--shell") {
            shell = true;
        } else if (argument == "--dpi" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
            if (error != std::errc{} || end != value.data() + value.size() || dpi < 1 || dpi > 1000)
                return usage();
        } else {
            return usage();
        }
    }
    if (!shell)
        return usage();
    printShell(DpiScale(dpi));
    return 0;
}
