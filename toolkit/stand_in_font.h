// SPDX-License-Identifier: MIT
#pragma once

// The design's face is not free to ship. Where it is missing, both programs draw a look-alike
// that Debian packages (fonts-comic-neue) and Wine finds among the system's fonts; where that
// is missing too, they ask for the design's face and the system substitutes as it always has.

namespace sayac {

inline constexpr const char* standInFamily = "Comic Neue";

}  // namespace sayac
