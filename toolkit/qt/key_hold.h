// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace sayac::qt {

// One grabbed key, held or not. The X server repeats a held key either as a release and a press
// at one and the same server time or, with detectable auto-repeat, as presses alone; only the
// press that starts a hold counts, so holding a chord does not toggle its panel on and off. The
// same press may come twice, as a core event and as a raw one, in either order and, while the
// keyboard is frozen, the core one even after the raw release: a press from before the last
// release is one already seen.
class KeyHold {
public:
    // Whether this press starts a hold. Times are the events' server times in milliseconds.
    bool press(std::uint32_t time);
    void release(std::uint32_t time);

private:
    bool down_ = false;
    std::optional<std::uint32_t> releasedAt_;
};

}  // namespace sayac::qt
