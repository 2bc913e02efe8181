// SPDX-License-Identifier: MIT
#pragma once

#include "client_area.h"
#include "event_gate.h"
#include "global_hotkeys.h"
#include "main_widget.h"
#include "overlay_window.h"
#include "qt_label.h"
#include "qt_timer.h"
#include "screen_keeper.h"
#include "settings_rewrites.h"
#include "stacking_keeper.h"
#include "toolkit/toolkit.h"

#include <memory>
#include <string>
#include <vector>

namespace sayac::qt {

// The seam's one window: a MainWidget that shows a ClientArea, kept in sight over fullscreen
// games on X11 and on screen when the monitors change, or shown as an overlay of a Wayland
// compositor. It owns its controls: the label widgets are the client area's children, the
// timers its own. The window's menu ends the program as its close button does.
class QtWindow final : public Window {
public:
    // Every event of the window and its controls goes through gate. With overlayOn, the window
    // shows as an overlay of that compositor.
    QtWindow(const WindowDesign& design, const Clock& clock, EventGate& gate,
             wayland::WaylandConnection* overlayOn = nullptr);
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    std::string_view name() const override { return name_; }
    Status setBackground(Colour colour) override;
    std::optional<NativeHandle> handle() const override;
    void setLoadHandler(EventHandler handler) override { load_ = std::move(handler); }
    Label* addLabel(const LabelDesign& design) override;
    Timer* addTimer(const TimerDesign& design) override;
    // On X11 only; elsewhere no program can take keys from the others, so it is never taken.
    HotkeyOutcome addHotkey(const Chord& chord, Label& first, Label& second) override;
    // For each chord a later keymap change leaves without its grab (GlobalHotkeys::LossHandler).
    void setHotkeyLossHandler(GlobalHotkeys::LossHandler handler) { hotkeyLost_ = std::move(handler); }

    // Raises Load; the toolkit does it once, before the window is first shown.
    void load();
    void show();
    // The managed top-level window.
    MainWidget& widget() { return *widget_; }
    ClientArea& clientArea() { return *clientArea_; }
    const std::vector<std::unique_ptr<QtLabel>>& labels() const { return labels_; }
    const std::vector<std::unique_ptr<QtTimer>>& timers() const { return timers_; }

private:
    std::string name_;
    EventGate& gate_;
    std::unique_ptr<MainWidget> widget_;
    // After the managed window and before the twin it may be shown in, so it goes in between.
    std::unique_ptr<ClientArea> clientArea_;
    // It hands the client area back to the managed window before its twin goes.
    std::unique_ptr<StackingKeeper> keeper_;
    // It follows the client area into whichever window shows it.
    std::unique_ptr<ScreenKeeper> screens_;
    std::unique_ptr<SettingsRewrites> settingsRewrites_;
    // Instead of the two, in the overlay form.
    std::unique_ptr<OverlayWindow> overlay_;
    // Before the timers, which leave it as they go.
    TimerQueue ticks_;
    // After the client area, so they go before the label widgets they point to.
    std::vector<std::unique_ptr<QtLabel>> labels_;
    std::vector<std::unique_ptr<QtTimer>> timers_;
    // After the labels, so the chords are given back before the labels they click go.
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    GlobalHotkeys::LossHandler hotkeyLost_;
    EventHandler load_;
};

}  // namespace sayac::qt
