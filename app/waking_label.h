// SPDX-License-Identifier: MIT
#pragma once

// A label whose every text write wakes a timer that dozes while that text stays as it is. The
// monitor's timer dozes after each check and its checks read the two counts, so it wakes only
// when a check could paint something new.

#include "toolkit/checked.h"
#include "toolkit/toolkit.h"

namespace sayac {

class WakingLabel final : public Label {
public:
    WakingLabel(Label& label, Timer& reader) : label_(label), reader_(reader) {}

    std::string_view name() const override { return label_.name(); }
    std::optional<std::string> text() const override { return label_.text(); }
    Status setText(std::string_view utf8) override
    {
        const Status written = label_.setText(utf8);
        if (written == Status::ok)
            writeDozing(reader_, false);
        return written;
    }
    Status setTextColour(Colour colour) override { return label_.setTextColour(colour); }
    Status setVisible(bool visible) override { return label_.setVisible(visible); }
    void setClickHandler(EventHandler handler) override { label_.setClickHandler(std::move(handler)); }

private:
    Label& label_;
    Timer& reader_;
};

}  // namespace sayac
