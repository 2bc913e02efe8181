// SPDX-License-Identifier: MIT
#pragma once

// Which face a label's font asks the system for. The design's face where the system has it
// for the design's character set; else the stand-in, whose missing letters the design's own
// font (the system's substitute for it) draws; else the design's, for the system to substitute
// as it always has.

#include "toolkit/toolkit.h"
#include "win32_api.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sayac::win32 {

struct FontFace {
    std::wstring family;
    int charset = DEFAULT_CHARSET;

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

struct FontChoice {
    FontFace face;
    std::optional<FontFace> fallback;  // with the stand-in: the design's own face
};

// Whether the system lists the family for the character set; DEFAULT_CHARSET asks for any.
bool familyInstalled(std::wstring_view family, int charset);

using FamilyLookup = std::function<bool(std::wstring_view family, int charset)>;

FontChoice chooseFont(const FontDesign& design, const FamilyLookup& installed = familyInstalled);

}  // namespace sayac::win32
