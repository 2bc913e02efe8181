// SPDX-License-Identifier: MIT
#include "qt_window.h"

#include "label_widget.h"
#include "to_qt.h"

#include <QCoreApplication>

namespace sayac::qt {

// Builds the window in one of two forms, chosen once by whether a Wayland connection is passed: an
// overlay that takes both widgets, or the keepers and the settings filter for a window of its own.
// Labels, timers and the load handler all send their events through the one gate. Showing goes to
// whichever object manages the form, the overlay first, then the stacking keeper, then the bare
// widget.
QtWindow::QtWindow(const WindowDesign& design, const Clock& clock, EventGate& gate,
                   wayland::WaylandConnection* overlayOn)
    : name_(design.name),
      gate_(gate),
      widget_(std::make_unique<MainWidget>(design)),
      clientArea_(std::make_unique<ClientArea>(design)),
      ticks_(clock, gate)
{
    clientArea_->setParent(widget_.get());
    if (overlayOn) {
        overlay_ = std::make_unique<OverlayWindow>(*overlayOn, *widget_, *clientArea_,
                                                   QPoint(toPixels(design.screenLeft), toPixels(design.screenTop)));
    } else {
        keeper_ = StackingKeeper::onX11(*widget_, *clientArea_);
        screens_ = std::make_unique<ScreenKeeper>(*clientArea_);
        settingsRewrites_ = SettingsRewrites::ofWindow(widget_->winId());
    }
    // No handler runs on the way out, so nothing but the loop needs to know.
    QObject::connect(clientArea_.get(), &ClientArea::closeRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);
}

Status QtWindow::setBackground(Colour colour)
{
    clientArea_->setBackground(toQColor(colour));
    return Status::ok;
}

std::optional<NativeHandle> QtWindow::handle() const
{
    // Creates the native window if there is none yet, as at Load before the first show.
    const WId id = widget_->winId();
    if (id == 0)
        return std::nullopt;
    return static_cast<NativeHandle>(id);
}

Label* QtWindow::addLabel(const LabelDesign& design)
{
    auto* widget = new LabelWidget(design, clientArea_.get());
    // The client area, as parent, deletes the widget, while the vector owns only the QtLabel. The
    // returned pointer stays good as the vector grows, since only the unique_ptr moves.
    return labels_.emplace_back(std::make_unique<QtLabel>(*widget, design.name, gate_)).get();
}

Timer* QtWindow::addTimer(const TimerDesign& design)
{
    return timers_.emplace_back(std::make_unique<QtTimer>(design, ticks_)).get();
}

HotkeyOutcome QtWindow::addHotkey(const Chord& chord, Label& first, Label& second)
{
    // Matches by address, which turns the interface's Label into this window's QtLabel without a
    // cast; a label of another window gives nullptr and the chord is refused.
    const auto own = [this](const Label& label) -> QtLabel* {
        for (const auto& mine : labels_)
            if (mine.get() == &label)
                return mine.get();
        return nullptr;
    };
    QtLabel* const one = own(first);
    QtLabel* const other = own(second);
    if (!one || !other)
        return HotkeyOutcome::heldElsewhere;
    // Made with the first chord. After a failure it stays null, so the next call tries again.
    if (!hotkeys_) {
        hotkeys_ = GlobalHotkeys::onRootOf(widget_->winId());
        if (!hotkeys_)
            return HotkeyOutcome::heldElsewhere;
        // Reads hotkeyLost_ when a chord is lost, so a handler set after the chord was added is
        // still called.
        hotkeys_->setLossHandler([this](const Chord& lost, HotkeyOutcome why) {
            if (hotkeyLost_)
                hotkeyLost_(lost, why);
        });
    }
    // As a click at the panel's place: it reaches whichever of the two is shown.
    return hotkeys_->add(chord, [one, other] {
        // Decided at each key press: with both shown only the first is clicked, with neither
        // nothing happens.
        if (one->shown())
            one->click();
        else if (other->shown())
            other->click();
    });
}

void QtWindow::load() { gate_.deliver(load_); }

void QtWindow::show()
{
    if (overlay_)
        overlay_->show();
    else if (keeper_)
        keeper_->show();
    else
        widget_->show();
}

}  // namespace sayac::qt
