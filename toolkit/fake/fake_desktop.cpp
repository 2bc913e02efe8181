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
    : desktop_(desktop), name_(design.name), schedule_(design.interval)
{
    if (design.enabled)
        schedule_.enable(desktop.now());
}

std::optional<bool> FakeTimer::enabled() const
{
    if (desktop_.shouldFail(name_, Operation::readEnabled))
        return std::nullopt;
    return schedule_.enabled();
}

Status FakeTimer::setEnabled(bool enabled)
{
    if (desktop_.shouldFail(name_, Operation::writeEnabled))
        return Status::failed;
    if (enabled)
        schedule_.enable(desktop_.now());
    else
        schedule_.disable();
    return Status::ok;
}

Status FakeTimer::setDozing(bool dozing)
{
    if (desktop_.timersKeptAwake())
        return Status::ok;
    // Ticks due by now were all taken unless a tick is being delivered, whose later ones must
    // wait for their turn.
    if (!dozing && !desktop_.deliveringTicks())
        schedule_.passDozedTicks(desktop_.now());
    schedule_.setDozing(dozing);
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
    if (desktop_.shouldFail(design.name, Operation::create))
        return nullptr;
    return desktop_.labels_.emplace_back(std::make_unique<FakeLabel>(desktop_, design)).get();
}

Timer* FakeWindow::addTimer(const TimerDesign& design)
{
    if (desktop_.shouldFail(design.name, Operation::create))
        return nullptr;
    return desktop_.timers_.emplace_back(std::make_unique<FakeTimer>(desktop_, design)).get();
}

bool FakeWindow::addHotkey(const Chord& chord, Label& first, Label& second)
{
    const auto& held = desktop_.chordsHeldElsewhere_;
    if (std::find(held.begin(), held.end(), chord) != held.end())
        return false;
    desktop_.hotkeys_.push_back({chord, std::string(first.name()), std::string(second.name())});
    return true;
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

void FakeDesktop::advanceTo(Duration sinceStart) { deliverDueTicks(std::max(now_, epoch_ + sinceStart)); }

void FakeDesktop::hold(Duration duration)
{
    now_ += duration;
    deliverDueTicks(now_);
}

bool FakeDesktop::click(std::string_view labelName)
{
    FakeLabel& target = label(labelName);
    if (ended() || !target.visible())
        return false;
    dispatch(std::string(labelName) + ".Click", target.clickHandler());
    return true;
}

bool FakeDesktop::pressChord(const Chord& chord)
{
    const auto hotkey =
        std::find_if(hotkeys_.begin(), hotkeys_.end(), [&](const HotkeyRecord& h) { return h.chord == chord; });
    if (hotkey == hotkeys_.end())
        return false;
    return click(label(hotkey->first).visible() ? hotkey->first : hotkey->second);
}

void FakeDesktop::setSameInstantOrder(std::vector<std::string> timerNames)
{
    sameInstantOrder_ = std::move(timerNames);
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
    setWindowPosCalls_.push_back({window, insertAfter, x, y, cx, cy, flags});
    return setWindowPosFails_ ? 0 : 1;
}

void FakeDesktop::recordBackground(Colour colour) { backgroundWrites_.push_back({elapsed(), colour, currentEvent_}); }

void FakeDesktop::recordTextRead(std::string_view label, const std::string& text) const
{
    if (keepTextReads_)
        textReads_.push_back({elapsed(), currentEvent_, std::string(label), text});
}

std::size_t FakeDesktop::orderRank(const FakeTimer& timer) const
{
    const auto listed = std::find(sameInstantOrder_.begin(), sameInstantOrder_.end(), timer.name());
    if (listed != sameInstantOrder_.end())
        return static_cast<std::size_t>(listed - sameInstantOrder_.begin());
    const auto created = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == &timer; });
    return sameInstantOrder_.size() + static_cast<std::size_t>(created - timers_.begin());
}

FakeTimer* FakeDesktop::nextDueTimer(TimePoint until)
{
    FakeTimer* best = nullptr;
    TimePoint bestDue{};
    for (auto& timer : timers_) {
        const auto due = timer->schedule().nextDue();
        if (!due || *due > until)
            continue;
        if (!best || *due < bestDue || (*due == bestDue && orderRank(*timer) < orderRank(*best))) {
            best = timer.get();
            bestDue = *due;
        }
    }
    return best;
}

void FakeDesktop::deliverDueTicks(TimePoint until)
{
    deliveringTicks_ = true;
    while (!ended()) {
        FakeTimer* timer = nextDueTimer(until);
        if (!timer)
            break;
        now_ = std::max(now_, *timer->schedule().nextDue());
        const bool dozing = timer->schedule().dozing();
        if (timer->schedule().takeDueTick(now_) && !dozing)
            dispatch(std::string(timer->name()) + ".Timer", timer->tickHandler());
    }
    deliveringTicks_ = false;
    now_ = std::max(now_, until);
}

void FakeDesktop::dispatch(std::string name, const EventHandler& handler)
{
    if (ended())
        return;
    currentEvent_ = name;
    const bool completed = deliverEvent(handler, [&](const RuntimeError& error) { fatal_ = FatalRecord{error, name}; });
    currentEvent_.clear();
    events_.push_back({elapsed(), std::move(name), completed});
    if (observer_)
        observer_(events_.back());
}

}  // namespace sayac::fake
