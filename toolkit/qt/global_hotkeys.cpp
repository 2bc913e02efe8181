// SPDX-License-Identifier: MIT
#include "global_hotkeys.h"

#include "x11_chord.h"
#include "xcb/xcb_support.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace sayac::qt {

namespace {

// Grabs each wanted chord on the root window and turns its key events into calls through presses_.
// wanted_ keeps every chord asked for, grabs_ only what is held now, so a keymap change can drop
// the grabs and build them anew from wanted_. Events enter by nativeEventFilter(): raw and core
// key events go to presses_, while a keymap notice only starts a timer that later runs
// followKeymap(). Raw keys are selected from a timer as well, once a first chord is taken.
struct KeySymbolsRelease {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Every key of the keyboard that makes the keysym, without its modifiers.
std::vector<std::uint8_t> keycodesOf(xcb_connection_t* connection, std::uint32_t keysym)
{
    const std::unique_ptr<xcb_key_symbols_t, KeySymbolsRelease> symbols(xcb_key_symbols_alloc(connection));
    if (!symbols)
        return {};
    const XcbOwned<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    std::vector<std::uint8_t> keycodes;
    // The list ends with XCB_NO_SYMBOL and is null when no key makes the keysym; the result is
    // then empty, which grab() reports as notOnKeyboard.
    for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        keycodes.push_back(*code);
    return keycodes;
}

}  // namespace

bool GlobalHotkeys::onThisPlatform() { return qtXcbConnection() != nullptr; }

std::unique_ptr<GlobalHotkeys> GlobalHotkeys::onRootOf(WId window)
{
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection)
        return nullptr;
    const XcbOwned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)), nullptr));
    if (!geometry)
        return nullptr;
    return std::make_unique<GlobalHotkeys>(connection, geometry->root);
}

GlobalHotkeys::GlobalHotkeys(xcb_connection_t* connection, std::uint32_t root) : connection_(connection), root_(root)
{
    // Qt has the keyboard extension's events selected, to follow the keymap itself.
    constexpr std::string_view xkbName = "XKEYBOARD";
    const XcbOwned<xcb_query_extension_reply_t> xkb(xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, xkbName.size(), xkbName.data()), nullptr));
    if (xkb && xkb->present)
        xkbEvent_ = xkb->first_event;
    keymapChanged_.setSingleShot(true);
    keymapChanged_.setInterval(0);
    QObject::connect(&keymapChanged_, &QTimer::timeout, &keymapChanged_, [this] { followKeymap(); });
    rawKeysLater_.setSingleShot(true);
    rawKeysLater_.setInterval(0);
    QObject::connect(&rawKeysLater_, &QTimer::timeout, [this] { listenToRawKeys(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    ungrabAll();
    // The ungrab requests may still sit in xcb's output buffer until they are flushed.
    xcb_flush(connection_);
}

HotkeyOutcome GlobalHotkeys::add(const Chord& chord, const std::function<void()>& pressed)
{
    // Kept even when the grab fails, so that followKeymap() can try it again.
    Wanted& wanted = wanted_.emplace_back(Wanted{chord, pressed});
    wanted.outcome = grab(wanted);
    return wanted.outcome;
}

// A chord is taken whole or not at all. With its keysym on two keycodes and the second held by
// another client, the first one's variants are given back and the outcome is heldElsewhere.
HotkeyOutcome GlobalHotkeys::grab(const Wanted& wanted)
{
    const std::optional<X11Chord> x11 = toX11(wanted.chord);
    if (!x11)
        return HotkeyOutcome::notOnKeyboard;
    const std::vector<std::uint8_t> keycodes = keycodesOf(connection_, x11->keysym);
    if (keycodes.empty())
        return HotkeyOutcome::notOnKeyboard;
    std::vector<std::uint8_t> grabbed;
    for (const std::uint8_t keycode : keycodes) {
        if (!grabVariants(keycode, x11->modifiers)) {
            for (const std::uint8_t done : grabbed)
                ungrabVariants(done, x11->modifiers);
            xcb_flush(connection_);
            return HotkeyOutcome::heldElsewhere;
        }
        grabbed.push_back(keycode);
    }
    // Recorded only once every keycode is grabbed, so ungrabAll() gives back nothing that was not
    // held and no press is matched for a half-taken chord.
    for (const std::uint8_t keycode : keycodes) {
        grabs_.push_back({keycode, x11->modifiers});
        presses_.add(keycode, x11->modifiers, wanted.pressed);
    }
    // Until raw keys are selected, each taken chord starts this timer again; a selection that
    // failed is thus retried with the next one.
    if (!rawKeys_)
        rawKeysLater_.start();
    return HotkeyOutcome::taken;
}

void GlobalHotkeys::ungrabAll()
{
    for (const Grab& grab : grabs_)
        ungrabVariants(grab.keycode, grab.modifiers);
    grabs_.clear();
    presses_.clearChords();
}

void GlobalHotkeys::followKeymap()
{
    // Ours first: a chord's new keycode may be one another chord of ours had.
    ungrabAll();
    for (Wanted& wanted : wanted_) {
        const HotkeyOutcome outcome = grab(wanted);
        // Only a new kind of failure is reported: taken to heldElsewhere calls lost_,
        // heldElsewhere twice in a row does not, and a chord regained is only noted. lost_ runs
        // inside the loop over wanted_, so it must not call add().
        if (outcome != wanted.outcome && outcome != HotkeyOutcome::taken && lost_)
            lost_(wanted.chord, outcome);
        wanted.outcome = outcome;
    }
    // The modifiers may be on other keys as well.
    if (rawKeys_)
        presses_.modifierKeys().setMapping(rawKeys_->modifierMapping());
    xcb_flush(connection_);
}

bool GlobalHotkeys::isKeymapChange(const void* message) const
{
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event that came by SendEvent; without it the type compares
    // plainly.
    const int type = event.response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY)
        return static_cast<const xcb_mapping_notify_event_t*>(message)->request == XCB_MAPPING_KEYBOARD;
    // The keyboard extension's events share one code; the byte after it tells them apart.
    constexpr std::uint8_t xkbNewKeyboardNotify = 0;
    constexpr std::uint8_t xkbMapNotify = 1;
    const std::uint8_t xkbType = event.pad0;
    // An xkbEvent_ of 0 means no extension; without the test, an X error, whose type is 0, could
    // pass for a keymap notice.
    return xkbEvent_ != 0 && type == xkbEvent_ && (xkbType == xkbNewKeyboardNotify || xkbType == xkbMapNotify);
}

bool GlobalHotkeys::grabVariants(std::uint8_t keycode, std::uint16_t modifiers)
{
    const std::array<std::uint16_t, 4> variants = lockVariants(modifiers);
    std::array<xcb_void_cookie_t, 4> cookies{};
    // All four requests are made before the first check waits, so the answers cost one round trip
    // rather than four.
    for (std::size_t i = 0; i < variants.size(); ++i)
        cookies[i] =
            xcb_grab_key_checked(connection_, 0, root_, variants[i], keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Another client's grab of a variant makes that request a BadAccess.
    std::array<bool, 4> got{};
    for (std::size_t i = 0; i < variants.size(); ++i)
        got[i] = !XcbOwned<xcb_generic_error_t>(xcb_request_check(connection_, cookies[i]));
    if (std::ranges::all_of(got, [](bool g) { return g; }))
        return true;
    // One refused variant undoes the rest: with three of four got, those three are ungrabbed.
    for (std::size_t i = 0; i < variants.size(); ++i)
        if (got[i])
            xcb_ungrab_key(connection_, keycode, root_, variants[i]);
    return false;
}

void GlobalHotkeys::listenToRawKeys()
{
    rawKeys_ = RawKeys::select(connection_, root_);
    if (!rawKeys_)
        return;
    // After the selection: a key that changes in between is in both, which does no harm.
    presses_.modifierKeys().setMapping(rawKeys_->modifierMapping());
    presses_.modifierKeys().setDown(rawKeys_->keysDown());
}

void GlobalHotkeys::ungrabVariants(std::uint8_t keycode, std::uint16_t modifiers)
{
    for (const std::uint16_t variant : lockVariants(modifiers))
        xcb_ungrab_key(connection_, keycode, root_, variant);
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (type == XCB_GE_GENERIC) {
        const std::optional<RawKeys::Event> raw = rawKeys_ ? rawKeys_->read(message) : std::nullopt;
        if (!raw)
            return false;
        if (raw->press)
            presses_.rawPress(raw->keycode, raw->time);
        else
            presses_.rawRelease(raw->keycode, raw->time);
        // Qt selects none of them and has no use for them.
        return true;
    }
    // Qt reads the new mappings as well.
    if (isKeymapChange(message)) {
        // Starting a running timer restarts it, so ten notices handled in one turn of the loop
        // still lead to one followKeymap().
        keymapChanged_.start();
        return false;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        // New modifier keys leave the keycodes as they were, so the grabs stay and only the
        // modifier tracking is updated.
        if (rawKeys_ && static_cast<const xcb_mapping_notify_event_t*>(message)->request == XCB_MAPPING_MODIFIER)
            presses_.modifierKeys().setMapping(rawKeys_->modifierMapping());
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // A release has the press's layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // The grabs report to the root window; key events for the program's own windows name another
    // one and go on to Qt.
    if (key->event != root_)
        return false;
    // True keeps a chord's event from Qt; a key that is no chord's passes on.
    return type == XCB_KEY_PRESS ? presses_.corePress(key->detail, key->state, key->time)
                                 : presses_.coreRelease(key->detail, key->time);
}

}  // namespace sayac::qt
