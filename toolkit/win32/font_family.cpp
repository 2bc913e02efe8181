// SPDX-License-Identifier: MIT
#include "font_family.h"

#include "handles.h"
#include "toolkit/stand_in_font.h"
#include "utf16.h"

#include <algorithm>

namespace sayac::win32 {

namespace {

int CALLBACK stopAtFirst(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

bool familyInstalled(std::wstring_view family, int charset)
{
    LOGFONTW wanted{};
    if (family.empty() || family.size() >= LF_FACESIZE)
        return false;
    std::ranges::copy(family, std::begin(wanted.lfFaceName));
    wanted.lfCharSet = static_cast<BYTE>(charset);
    const WindowDc screen(nullptr);
    if (!screen.get())
        return false;
    bool found = false;
    ::EnumFontFamiliesExW(screen.get(), &wanted, &stopAtFirst, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

FontChoice chooseFont(const FontDesign& design, const FamilyLookup& installed)
{
    const FontFace designFace{toUtf16(design.family), design.charset};
    if (installed(designFace.family, designFace.charset))
        return {designFace, std::nullopt};
    const std::wstring standIn = toUtf16(standInFamily);
    if (installed(standIn, design.charset))
        return {FontFace{standIn, design.charset}, designFace};
    // Wine lists the stand-in as Western and Central European only: it lacks İ and Ğ, so its
    // code pages leave out Turkish, and asked for Turkish Wine matches another face by the
    // character set. Asked for any character set, the name decides; the Unicode texts draw
    // from the face's own letters all the same, and İ from the fallback.
    if (installed(standIn, DEFAULT_CHARSET))
        return {FontFace{standIn, DEFAULT_CHARSET}, designFace};
    return {designFace, std::nullopt};
}

}  // namespace sayac::win32
