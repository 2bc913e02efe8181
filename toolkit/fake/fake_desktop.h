// SPDX-License-Identifier: MIT
#pragma once

// The test double of the toolkit and the host: in-memory labels, timers and one window on a
// virtual clock. Timer ticks are delivered by the shared tick queue, clicks reach only shown
// labels, every event runs through the shared event dispatch, and every beep, background write
// and count read is recorded with its virtual time. Any named operation can be made to fail.

#include "toolkit/event_dispatch.h"
#include "toolkit/tick_queue.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sayac::fake {

using Duration = std::chrono::steady_clock::duration;

enum class Operation {
    readText,
    writeText,
    writeTextColour,
    writeVisible,
    readEnabled,
    writeEnabled,
    writeBackground,
    readHandle,
    create,
};

class FakeDesktop;

class FakeLabel final : public Label {
public:
    FakeLabel(FakeDesktop& desktop, const LabelDesign& design);

    std::string_view name() const override { return name_; }
    std::optional<std::string> text() const override;
    Status setText(std::string_view utf8) override;
    Status setTextColour(Colour colour) override;
    Status setVisible(bool visible) override;
    void setClickHandler(EventHandler handler) override { click_ = std::move(handler); }

    // What a person would see, read without going through the seam.
    const std::string& shownText() const { return text_; }
    Colour textColour() const { return textColour_; }
    bool visible() const { return visible_; }
    const LabelDesign& design() const { return design_; }
    bool hasClickHandler() const { return static_cast<bool>(click_); }
    const EventHandler& clickHandler() const { return click_; }

private:
    FakeDesktop& desktop_;
    LabelDesign design_;
    std::string name_;
    std::string text_;
    Colour textColour_;
    bool visible_;
    EventHandler click_;
};

class FakeTimer final : public QueuedTimer {
public:
    FakeTimer(FakeDesktop& desktop, const TimerDesign& design);

    std::optional<bool> enabled() const override;
    Status setEnabled(bool enabled) override;
    Status setDozing(bool dozing) override;

    bool isEnabled() const { return schedule().enabled(); }
    bool isDozing() const { return schedule().dozing(); }
    bool hasTimerHandler() const { return static_cast<bool>(tickHandler()); }

private:
    FakeDesktop& desktop_;
};

class FakeWindow final : public Window {
public:
    FakeWindow(FakeDesktop& desktop, const WindowDesign& design) : desktop_(desktop), name_(design.name) {}

    std::string_view name() const override { return name_; }
    Status setBackground(Colour colour) override;
    std::optional<NativeHandle> handle() const override;
    void setLoadHandler(EventHandler handler) override { load_ = std::move(handler); }
    Label* addLabel(const LabelDesign& design) override;
    Timer* addTimer(const TimerDesign& design) override;
    HotkeyOutcome addHotkey(const Chord& chord, Label& first, Label& second) override;

    Colour background() const { return background_; }
    bool hasLoadHandler() const { return static_cast<bool>(load_); }
    const EventHandler& loadHandler() const { return load_; }

    static constexpr NativeHandle fakeHandle = 0x1234;

private:
    FakeDesktop& desktop_;
    std::string name_;
    Colour background_ = colours::black;
    EventHandler load_;
};

struct BeepRecord {
    Duration at;
    std::string event;  // the event during which it sounded
};

struct BackgroundRecord {
    Duration at;
    Colour colour;
    std::string event;
};

struct TextReadRecord {
    Duration at;
    std::string event;
    std::string label;
    std::string text;
};

struct SetWindowPosCall {
    NativeHandle window;
    NativeHandle insertAfter;
    int x, y, cx, cy;
    std::uint32_t flags;
};

struct HotkeyRecord {
    Chord chord;
    std::string first;  // the two labels it clicks
    std::string second;
};

struct EventRecord {
    Duration at;
    std::string name;  // "KaosT.Timer", "KaosB.Click", "Form1.Load"
    bool completed;    // false when it ended the program
};

struct FatalRecord {
    RuntimeError error;
    std::string event;
};

class FakeDesktop final : public Host, public Clock {
public:
    // A desktop with the one window of that design, not yet built on.
    explicit FakeDesktop(const WindowDesign& window);
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    FakeWindow& window() { return window_; }
    const FakeWindow& window() const { return window_; }
    FakeLabel& label(std::string_view name);
    FakeTimer& timer(std::string_view name);
    const std::vector<std::unique_ptr<FakeLabel>>& labels() const { return labels_; }
    const std::vector<std::unique_ptr<FakeTimer>>& timers() const { return timers_; }

    // The virtual clock, as time since the desktop was made.
    Duration elapsed() const { return now_ - epoch_; }
    TimePoint now() const override { return now_; }

    // Raises the window's Load event.
    void load();
    // Lets time pass with the thread free, delivering every tick due up to the end.
    void advance(Duration duration);
    // Runs until the given time since start.
    void advanceTo(Duration sinceStart);
    // Holds the user-interface thread busy for duration, then lets it deliver what it missed.
    void hold(Duration duration);
    // A click on the named label: delivered when the label is shown, ignored (false) when it is
    // hidden or the program has ended.
    bool click(std::string_view labelName);
    // The chord pressed while another program has the keyboard: a click on the shown label of
    // its pair. False when no hotkey has the chord or the program has ended.
    bool pressChord(const Chord& chord);
    // Another program holds the chord, or the keyboard lacks its key, so registering it fails.
    void holdChordElsewhere(const Chord& chord) { chordsMissed_.emplace_back(chord, HotkeyOutcome::heldElsewhere); }
    void dropKeyOf(const Chord& chord) { chordsMissed_.emplace_back(chord, HotkeyOutcome::notOnKeyboard); }

    // Ticks that fall on the same instant are delivered in this order of timer names (the rest
    // after them, in creation order).
    void setSameInstantOrder(std::vector<std::string> timerNames);
    // Timers ignore being set dozing, so every tick runs its handler: how the program ran before
    // its timers could doze.
    void keepTimersAwake() { keepTimersAwake_ = true; }
    bool timersKeptAwake() const { return keepTimersAwake_; }
    bool deliveringTicks() const { return ticks_.delivering(); }
    // Called after every delivered event.
    void setEventObserver(std::function<void(const EventRecord&)> observer);

    // From the skip+1-th call on, the named control's operation fails.
    void failOperation(std::string_view control, Operation operation, int skip = 0);
    // Keeps every label text read in textReads() (off by default: long runs read a lot).
    void keepTextReads(bool keep) { keepTextReads_ = keep; }
    // SetWindowPos returns 0 (failure).
    void failSetWindowPos() { setWindowPosFails_ = true; }

    // Host
    void SystemBeep() override;
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override;

    const std::vector<BeepRecord>& beeps() const { return beeps_; }
    const std::vector<BackgroundRecord>& backgroundWrites() const { return backgroundWrites_; }
    const std::vector<TextReadRecord>& textReads() const { return textReads_; }
    const std::vector<SetWindowPosCall>& setWindowPosCalls() const { return setWindowPosCalls_; }
    const std::vector<HotkeyRecord>& hotkeys() const { return hotkeys_; }
    const std::vector<EventRecord>& events() const { return events_; }
    const std::optional<FatalRecord>& fatalError() const { return fatal_; }
    bool ended() const { return fatal_.has_value(); }
    const std::string& currentEvent() const { return currentEvent_; }

    // Used by the fake controls.
    bool shouldFail(std::string_view control, Operation operation);
    void recordBackground(Colour colour);
    void recordTextRead(std::string_view label, const std::string& text) const;

private:
    struct FailureRule {
        std::string control;
        Operation operation;
        int skip;
    };

    void deliverDueTicks(TimePoint until);
    void dispatch(std::string name, const EventHandler& handler);
    void rankSameInstant(FakeTimer& timer) const;

    friend class FakeWindow;
    friend class FakeTimer;

    TimePoint epoch_;
    TimePoint now_;
    FakeWindow window_;
    TickQueue ticks_;  // outlives the timers
    std::vector<std::unique_ptr<FakeLabel>> labels_;
    std::vector<std::unique_ptr<FakeTimer>> timers_;
    std::vector<std::string> sameInstantOrder_;
    std::function<void(const EventRecord&)> observer_;
    std::vector<FailureRule> failures_;
    bool setWindowPosFails_ = false;
    bool keepTextReads_ = false;
    bool keepTimersAwake_ = false;

    std::vector<BeepRecord> beeps_;
    std::vector<BackgroundRecord> backgroundWrites_;
    mutable std::vector<TextReadRecord> textReads_;
    std::vector<SetWindowPosCall> setWindowPosCalls_;
    std::vector<std::pair<Chord, HotkeyOutcome>> chordsMissed_;
    std::vector<HotkeyRecord> hotkeys_;
    std::vector<EventRecord> events_;
    std::optional<FatalRecord> fatal_;
    std::string currentEvent_;
};

}  // namespace sayac::fake
