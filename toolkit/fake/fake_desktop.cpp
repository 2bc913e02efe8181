// SPDX-License-Identifier: MIT
#include "fake_desktop.h"

#include <algorithm>
#include <stdexcept>

namespace sayac::fake {

// ---- FakeLabel

FakeLabel::FakeLabel(FakeDesktop& desktop, const LabelDesign& design)
    : desktop_(desktop),
      design_(design),
      name_(design.name),
      text_(design.text),
      textColour_(design.textColour),
      visible_(design.visible)
{
}

std::optional<std::string> FakeLabel::text() const
{
    // Tested before recording, so a read made to fail leaves no entry in textReads().
    if (desktop_.shouldFail(name_, Operation::readText))
        return std::nullopt;
    desktop_.recordTextRead(name_, text_);
    return text_;
}

Status FakeLabel::setText(std::string_view utf8)
{
    if (desktop_.shouldFail(name_, Operation::writeText))
        return Status::failed;
    text_ = utf8;
    return Status::ok;
}

Status FakeLabel::setTextColour(Colour colour)
{
    if (desktop_.shouldFail(name_, Operation::writeTextColour))
        return Status::failed;
    textColour_ = colour;
    return Status::ok;
}

Status FakeLabel::setVisible(bool visible)
{
    if (desktop_.shouldFail(name_, Operation::writeVisible))
        return Status::failed;
    visible_ = visible;
    return Status::ok;
}

// ---- FakeTimer

FakeTimer::FakeTimer(FakeDesktop& desktop, const TimerDesign& design)
    : QueuedTimer(desktop.ticks_, design.name, design.interval), desktop_(desktop)
{
    // Enables the schedule directly rather than through setEnabled(), so a timer designed as
    // enabled neither fails under a writeEnabled rule nor uses up one of its skips.
    if (design.enabled)
        schedule().enable(desktop.now());
}

std::optional<bool> FakeTimer::enabled() const
{
    if (desktop_.shouldFail(name(), Operation::readEnabled))
        return std::nullopt;
    return schedule().enabled();
}

Status FakeTimer::setEnabled(bool enabled)
{
    if (desktop_.shouldFail(name(), Operation::writeEnabled))
        return Status::failed;
    if (enabled)
        schedule().enable(desktop_.now());
    else
        schedule().disable();
    return Status::ok;
}

Status FakeTimer::setDozing(bool dozing)
{
    // A desktop that keeps timers awake drops the request yet still reports ok, so the caller sees
    // no difference.
    if (!desktop_.timersKeptAwake())
        (void)changeDozing(dozing, desktop_.now());
    return Status::ok;
}

// ---- FakeWindow

Status FakeWindow::setBackground(Colour colour)
{
    if (desktop_.shouldFail(name_, Operation::writeBackground))
        return Status::failed;
    background_ = colour;
    desktop_.recordBackground(colour);
    return Status::ok;
}

std::optional<NativeHandle> FakeWindow::handle() const
{
    if (desktop_.shouldFail(name_, Operation::readHandle))
        return std::nullopt;
    return fakeHandle;
}

Label* FakeWindow::addLabel(const LabelDesign& design)
{
    // Matched by the design's name, since the label does not exist yet; a rule for it must be set
    // before the window is built.
    if (desktop_.shouldFail(design.name, Operation::create))
        return nullptr;
    // The vector holds unique_ptrs, so the returned pointer stays valid when later labels make the
    // vector grow.
    return desktop_.labels_.emplace_back(std::make_unique<FakeLabel>(desktop_, design)).get();
}

Timer* FakeWindow::addTimer(const TimerDesign& design)
{
    if (desktop_.shouldFail(design.name, Operation::create))
        return nullptr;
    FakeTimer* timer = desktop_.timers_.emplace_back(std::make_unique<FakeTimer>(desktop_, design)).get();
    // Ranking here as well as in setSameInstantOrder() lets a test set the order before or after
    // the timers are made.
    desktop_.rankSameInstant(*timer);
    return timer;
}

HotkeyOutcome FakeWindow::addHotkey(const Chord& chord, Label& first, Label& second)
{
    const auto& missed = desktop_.chordsMissed_;
    // A missed chord returns before it is recorded, so pressChord() later finds no hotkey for it.
    if (const auto found = std::ranges::find(missed, chord, &std::pair<Chord, HotkeyOutcome>::first);
        found != missed.end())
        return found->second;
    desktop_.hotkeys_.push_back({chord, std::string(first.name()), std::string(second.name())});
    return HotkeyOutcome::taken;
}

// ---- FakeDesktop

FakeDesktop::FakeDesktop(const WindowDesign& window)
    : epoch_(TimePoint{} + std::chrono::hours(1)), now_(epoch_), window_(*this, window)
{
}

FakeLabel& FakeDesktop::label(std::string_view name)
{
    for (auto& label : labels_)
        if (label->name() == name)
            return *label;
    throw std::out_of_range("no label " + std::string(name));
}

FakeTimer& FakeDesktop::timer(std::string_view name)
{
    for (auto& timer : timers_)
        if (timer->name() == name)
            return *timer;
    throw std::out_of_range("no timer " + std::string(name));
}

void FakeDesktop::load() { dispatch(std::string(window_.name()) + ".Load", window_.loadHandler()); }

void FakeDesktop::advance(Duration duration) { deliverDueTicks(now_ + duration); }

// A target already in the past is raised to now_, so the virtual clock never runs backwards.
void FakeDesktop::advanceTo(Duration sinceStart) { deliverDueTicks(std::max(now_, epoch_ + sinceStart)); }

void FakeDesktop::hold(Duration duration)
{
    // The clock jumps first, so the queue gets the same instant as start and end, whereas
    // advance() passes the old time as the start.
    now_ += duration;
    deliverDueTicks(now_);
}

bool FakeDesktop::click(std::string_view labelName)
{
    // Looked up before the ended() test, so an unknown name throws even after the program has
    // ended.
    FakeLabel& target = label(labelName);
    if (ended() || !target.visible())
        return false;
    dispatch(std::string(labelName) + ".Click", target.clickHandler());
    return true;
}

bool FakeDesktop::pressChord(const Chord& chord)
{
    const auto hotkey = std::ranges::find_if(hotkeys_, [&](const HotkeyRecord& h) { return h.chord == chord; });
    if (hotkey == hotkeys_.end())
        return false;
    // Which label is shown is decided at the press, not at registration. Only the first is tested
    // here; if both are hidden, click() refuses the second and returns false.
    return click(label(hotkey->first).visible() ? hotkey->first : hotkey->second);
}

void FakeDesktop::setSameInstantOrder(std::vector<std::string> timerNames)
{
    sameInstantOrder_ = std::move(timerNames);
    for (auto& timer : timers_)
        rankSameInstant(*timer);
}

void FakeDesktop::setEventObserver(std::function<void(const EventRecord&)> observer)
{
    observer_ = std::move(observer);
}

void FakeDesktop::failOperation(std::string_view control, Operation operation, int skip)
{
    failures_.push_back({std::string(control), operation, skip});
}

bool FakeDesktop::shouldFail(std::string_view control, Operation operation)
{
    // The first rule matching both control and operation decides, so a second rule for the same
    // pair is never consulted. With skip 2, the first two calls pass while skip drops to 1 and
    // then 0; the third and later calls fail.
    for (auto& rule : failures_) {
        if (rule.control != control || rule.operation != operation)
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            return false;
        }
        return true;
    }
    return false;
}

void FakeDesktop::SystemBeep() { beeps_.push_back({elapsed(), currentEvent_}); }

std::int32_t FakeDesktop::SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                                       std::uint32_t flags)
{
    // Recorded before the result is chosen, so a call that is made to fail still shows up in
    // setWindowPosCalls().
    setWindowPosCalls_.push_back({window, insertAfter, x, y, cx, cy, flags});
    return setWindowPosFails_ ? 0 : 1;
}

void FakeDesktop::recordBackground(Colour colour) { backgroundWrites_.push_back({elapsed(), colour, currentEvent_}); }

void FakeDesktop::recordTextRead(std::string_view label, const std::string& text) const
{
    if (keepTextReads_)
        textReads_.push_back({elapsed(), currentEvent_, std::string(label), text});
}

void FakeDesktop::rankSameInstant(FakeTimer& timer) const
{
    // Those listed in their order, the rest after them in the order they were made.
    const auto listed = std::ranges::find(sameInstantOrder_, timer.name());
    // With the order {"A", "B"}, A gets rank 0, B gets 1, and every unlisted timer shares rank 2.
    timer.setSameInstantRank(listed == sameInstantOrder_.end()
                                 ? sameInstantOrder_.size()
                                 : static_cast<std::size_t>(listed - sameInstantOrder_.begin()));
}

void FakeDesktop::deliverDueTicks(TimePoint until)
{
    if (!ended())
        (void)ticks_.deliverDue(now_, until, [this](const QueuedTimer& timer, TimePoint at) {
            // The clock is set to the tick's own instant before dispatch, so the handler and
            // whatever it records see that time and not the end of the span.
            now_ = at;
            dispatch(std::string(timer.name()) + ".Timer", timer.tickHandler());
            return !ended();
        });
    // Runs even after the program has ended, so time still passes without ticks. The max keeps a
    // clock that a handler moved beyond until, by calling hold(), from being set back.
    now_ = std::max(now_, until);
}

void FakeDesktop::dispatch(std::string name, const EventHandler& handler)
{
    if (ended())
        return;
    currentEvent_ = name;
    // Filling fatal_ is what makes ended() true, and thereby stops later events. The lambda reads
    // name by reference, so name may be moved from only after this call.
    const bool completed = deliverEvent(handler, [&](const RuntimeError& error) { fatal_ = FatalRecord{error, name}; });
    currentEvent_.clear();
    // Timed after the handler returns, so time it spent in hold() counts. The record is stored
    // before the observer runs, which therefore finds it in events() and currentEvent() empty.
    events_.push_back({elapsed(), std::move(name), completed});
    if (observer_)
        observer_(events_.back());
}

}  // namespace sayac::fake
