#pragma once

// The design's face is not free to ship. Where it is missing, both programs draw a look-alike
// that Debian packages (fonts-comic-neue) and Wine finds among the system's fonts.

namespace sayac {

inline constexpr const char* standInFamily = "Comic Neue";

// Without either face, asking for the design's lets the system's own substitute draw, as it
// always has.
constexpr bool drawsStandIn(bool designInstalled, bool standInInstalled)
{
    return !designInstalled && standInInstalled;
}

}  // namespace sayac
