// SPDX-License-Identifier: MIT
#pragma once

#include "event_gate.h"
#include "label_widget.h"
#include "toolkit/toolkit.h"

#include <QPointer>

#include <string>

namespace sayac::qt {

// The seam's label on a LabelWidget that the window owns. Once the widget is gone every
// operation fails.
class QtLabel final : public Label {
public:
    QtLabel(LabelWidget& widget, std::string_view name, EventGate& gate);

    std::string_view name() const override { return name_; }
    std::optional<std::string> text() const override;
    Status setText(std::string_view utf8) override;
    Status setTextColour(Colour colour) override;
    Status setVisible(bool visible) override;
    void setClickHandler(EventHandler handler) override { click_ = std::move(handler); }

    LabelWidget* widget() const { return widget_; }
    // Shown unless hidden itself; only a shown label takes a click.
    bool shown() const;
    // A click on the label: the widget's and a hotkey's both come here.
    void click() { gate_.deliver(click_); }

private:
    QPointer<LabelWidget> widget_;
    std::string name_;
    // What was last written, byte for byte: a read returns exactly that.
    std::string text_;
    int textWrites_ = 0;
    EventGate& gate_;
    EventHandler click_;
};

}  // namespace sayac::qt
