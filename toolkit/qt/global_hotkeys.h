// SPDX-License-Identifier: MIT
#pragma once

#include "chord_presses.h"
#include "raw_keys.h"
#include "toolkit/toolkit.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace sayac::qt {

// Chords that reach the program while any client has the keyboard: passive grabs of their keys
// on the X root window, one for each combination of the lock modifiers, and a filter on Qt's
// X events that turns the first press of a hold into a call. While another client has grabbed
// the whole keyboard, the passive grabs get nothing; then XInput 2 raw events bring the presses
// of the chords this program could grab. A grab is of a keycode, which a new keymap (xmodmap,
// setxkbmap) may give another key: on every change of the keyboard's mapping all the grabs are
// given back and the chords taken again on their keys' new keycodes. Every grab is given back
// when it goes.
class GlobalHotkeys final : public QAbstractNativeEventFilter {
public:
    // A chord that a keymap change leaves without its grab, and why.
    using LossHandler = std::function<void(const Chord& chord, HotkeyOutcome why)>;

    // Whether Qt runs on X11, where one client can take keys from all the others.
    static bool onThisPlatform();
    // The grabs on the root window of the one holding window, on Qt's own X connection; nullptr
    // where Qt is not on X11 (native Wayland, the offscreen platform).
    static std::unique_ptr<GlobalHotkeys> onRootOf(WId window);

    GlobalHotkeys(xcb_connection_t* connection, std::uint32_t root);
    GlobalHotkeys(const GlobalHotkeys&) = delete;
    GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;
    ~GlobalHotkeys() override;

    // Not taken when another client holds the chord or any of its lock variants, or the keyboard
    // has no key for it; then nothing of it stays grabbed. It is tried again on every keymap
    // change all the same.
    HotkeyOutcome add(const Chord& chord, const std::function<void()>& pressed);
    // Called once for each chord a keymap change leaves without its grab, and again only when a
    // later change gives it another outcome; not for what add() returned.
    void setLossHandler(LossHandler handler) { lost_ = std::move(handler); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Wanted {
        Chord chord;
        std::function<void()> pressed;
        HotkeyOutcome outcome = HotkeyOutcome::taken;
    };
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;  // without the locks
    };

    HotkeyOutcome grab(const Wanted& wanted);
    bool grabVariants(std::uint8_t keycode, std::uint16_t modifiers);
    void ungrabVariants(std::uint8_t keycode, std::uint16_t modifiers);
    void ungrabAll();
    void listenToRawKeys();
    bool isKeymapChange(const void* message) const;
    void followKeymap();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    // The keyboard extension's first event code; 0 where the server has none.
    std::uint8_t xkbEvent_ = 0;
    std::vector<Wanted> wanted_;
    std::vector<Grab> grabs_;
    ChordPresses presses_;
    std::unique_ptr<RawKeys> rawKeys_;
    LossHandler lost_;
    // One change of layout brings a burst of notices; the chords are taken again once, after it.
    QTimer keymapChanged_;
    // The raw keys are selected once the loop runs: the first frame does not wait for them.
    QTimer rawKeysLater_;
};

}  // namespace sayac::qt
