// SPDX-License-Identifier: MIT
// Long seeded random sequences of clicks, passing time and hold-ups, run on the real window model
// and on the reference model side by side and compared after every delivered event. A mismatch
// is reported with its seed and the shortest sequence of steps that still shows it.

#include "reference_model.h"

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/fake/fake_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sayac::model {
namespace {

using namespace std::chrono_literals;

// ---- sequences

struct Step {
    enum class Kind { click, advance, hold };
    Kind kind = Kind::advance;
    LabelId label = LabelId::Label1;
    Millis duration{0};
};

std::string describe(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::click: return "click " + std::string(nameOf(step.label));
    case Step::Kind::advance: return "advance " + std::to_string(step.duration.count()) + "ms";
    case Step::Kind::hold: return "hold " + std::to_string(step.duration.count()) + "ms";
    }
    return "?";
}

std::string describe(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps)
        text += (text.empty() ? "" : "; ") + describe(step);
    return text;
}

// What a run needs besides its steps.
struct Conditions {
    std::optional<std::array<TimerId, 4>> sameInstantOrder;  // nullopt: the desktop's default
    Deviation deviation = Deviation::none;
};

std::string describe(const Conditions& conditions)
{
    if (!conditions.sameInstantOrder)
        return "default same-instant order";
    std::string text = "same-instant order";
    for (TimerId timer : *conditions.sameInstantOrder)
        text += " " + std::string(nameOf(timer));
    return text;
}

// A mix that reaches every part of the cycles: clicks on shown and hidden labels, small steps
// that put the panels out of phase, whole seconds that keep ticks together, long runs through
// wraps and DİRENÇ's red phase, and hold-ups on both sides of the 300-tick backlog limit.
std::vector<Step> generate(std::mt19937& rng, std::size_t count)
{
    std::discrete_distribution<int> kind({48, 25, 20, 0.25, 6, 0.5, 0.05});
    std::uniform_int_distribution<std::size_t> label(0, allLabels.size() - 1);
    auto between = [&](std::int64_t low, std::int64_t high) {
        return Millis{std::uniform_int_distribution<std::int64_t>(low, high)(rng)};
    };

    std::vector<Step> steps;
    steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (kind(rng)) {
        case 0: steps.push_back({Step::Kind::click, allLabels[label(rng)], {}}); break;
        case 1: steps.push_back({Step::Kind::advance, {}, between(1, 150)}); break;
        case 2: steps.push_back({Step::Kind::advance, {}, between(1, 5) * 1000}); break;
        case 3: steps.push_back({Step::Kind::advance, {}, between(30'000, 400'000)}); break;
        case 4: steps.push_back({Step::Kind::hold, {}, between(1, 6'000)}); break;
        case 5: steps.push_back({Step::Kind::hold, {}, between(29'800, 30'200)}); break;
        default: steps.push_back({Step::Kind::hold, {}, between(299'000, 302'000)}); break;
        }
    }
    return steps;
}

struct Scenario {
    Conditions conditions;
    std::vector<Step> steps;
};

Scenario scenarioFor(std::uint32_t seed, std::size_t stepCount)
{
    std::mt19937 rng(seed);
    Scenario scenario;
    if (seed % 4 != 0) {
        std::array<TimerId, 4> order = creationOrder;
        std::shuffle(order.begin(), order.end(), rng);
        scenario.conditions.sameInstantOrder = order;
    }
    scenario.steps = generate(rng, stepCount);
    return scenario;
}

// ---- comparison

std::string show(fake::Duration at)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    if (micros % 1000 == 0)
        return std::to_string(micros / 1000) + "ms";
    return std::to_string(static_cast<double>(micros) / 1000.0) + "ms";
}

std::string show(Colour colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour.value));
    return text;
}

std::string show(bool flag) { return flag ? "true" : "false"; }
std::string show(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string show(std::size_t count) { return std::to_string(count); }

// The message is only built for a mismatch: the comparison runs after every event.
template <typename T>
std::optional<std::string> differ(std::string_view subject, std::string_view field, const T& core, const T& model)
{
    if (core == model)
        return std::nullopt;
    return std::string(subject) + std::string(field) + ": core " + show(core) + ", model " + show(model);
}

// Keeps the reference model in step with the desktop: each event the desktop delivers must be
// the one the model expects next, at the same time, and leave the same observable state.
class Lockstep {
public:
    Lockstep(fake::FakeDesktop& desktop, ReferenceModel& model) : desktop_(desktop), model_(model)
    {
        for (std::size_t i = 0; i < allLabels.size(); ++i)
            labels_[i] = &desktop.label(nameOf(allLabels[i]));
        for (std::size_t i = 0; i < creationOrder.size(); ++i)
            timers_[i] = &desktop.timer(nameOf(creationOrder[i]));
    }

    // The model has taken a click; the desktop is about to deliver it.
    void expectClick(LabelId label) { pending_ = ModelEvent{std::string(nameOf(label)) + ".Click", model_.now()}; }

    std::optional<std::string> onEvent(const fake::EventRecord& event)
    {
        std::optional<ModelEvent> expected = std::exchange(pending_, std::nullopt);
        auto seen = [&] { return event.name + " at " + show(event.at); };
        if (!expected) {
            // The core's monitor dozes through the checks that would paint what is there already.
            auto next =
                nextUnlessDozedThrough([&](const ModelEvent& e) { return e.name == event.name && e.at == event.at; });
            if (next.error)
                return next.error;
            expected = next.event;
        }
        if (!expected)
            return "core delivered " + seen() + ", model expected no event";
        if (event.name != expected->name || event.at != expected->at)
            return "core delivered " + seen() + ", model expected " + expected->name + " at " + show(expected->at);
        if (!event.completed || desktop_.ended())
            return seen() + " ended the program: " +
                   (desktop_.fatalError() ? desktop_.fatalError()->error.report() : std::string("?"));
        if (auto what = compare())
            return "after " + seen() + ": " + *what;
        return std::nullopt;
    }

    // At the end of a step nothing may be left over on either side.
    std::optional<std::string> finishStep()
    {
        if (pending_)
            return "core did not deliver " + pending_->name;
        auto missed = nextUnlessDozedThrough([](const ModelEvent&) { return false; });
        if (missed.error)
            return missed.error;
        if (missed.event)
            return "model expected " + missed.event->name + " at " + show(missed.event->at) +
                   ", core delivered nothing";
        if (desktop_.elapsed() != model_.now())
            return "clock: core " + show(desktop_.elapsed()) + ", model " + show(model_.now());
        if (desktop_.ended())
            return std::string("the program ended");
        return compare();
    }

    std::optional<std::string> compare()
    {
        for (std::size_t i = 0; i < allLabels.size(); ++i) {
            const fake::FakeLabel& core = *labels_[i];
            const LabelView model = model_.label(allLabels[i]);
            const std::string_view name = nameOf(allLabels[i]);
            if (core.shownText() == "-1")
                return std::string(name) + " holds \"-1\" between events";
            if (auto what = differ(name, " visible", core.visible(), model.visible))
                return what;
            if (auto what = differ<std::string_view>(name, " text", core.shownText(), model.text))
                return what;
            if (auto what = differ(name, " colour", core.textColour(), model.colour))
                return what;
        }
        for (std::size_t i = 0; i < creationOrder.size(); ++i)
            if (auto what = differ(nameOf(creationOrder[i]), " enabled", timers_[i]->isEnabled(),
                                   model_.timerEnabled(creationOrder[i])))
                return what;
        if (auto what = differ("background", "", desktop_.window().background(), model_.background()))
            return what;
        if (auto what = differ("background changes", "", backgroundChanges(), model_.backgroundChanges()))
            return what;
        const auto& beeps = desktop_.beeps();
        if (auto what = differ("beeps", "", beeps.size(), model_.beeps().size()))
            return what;
        for (; beepsChecked_ < beeps.size(); ++beepsChecked_) {
            const fake::BeepRecord& core = beeps[beepsChecked_];
            const Beep& model = model_.beeps()[beepsChecked_];
            const std::string modelEvent = std::string(nameOf(model.timer)) + ".Timer";
            if (core.at != model.at || core.event != modelEvent)
                return "beep " + std::to_string(beepsChecked_ + 1) + ": core at " + show(core.at) + " in " +
                       core.event + ", model at " + show(model.at) + " in " + modelEvent;
        }
        return std::nullopt;
    }

private:
    // The model's next event, passing over its monitor checks that the core may doze through:
    // those that the core did not deliver (matches tells) and that left the background as it
    // was. An error when the model's check changed the background.
    struct Next {
        std::optional<ModelEvent> event;
        std::optional<std::string> error;
    };
    template <typename Matches>
    Next nextUnlessDozedThrough(Matches matches)
    {
        while (true) {
            const Colour before = model_.background();
            std::optional<ModelEvent> next = model_.nextEvent();
            if (!next || next->name != "Esit.Timer" || matches(*next))
                return {std::move(next), std::nullopt};
            if (model_.background() != before)
                return {std::nullopt, "the core dozed through the check at " + show(next->at) + " that painted " +
                                          show(model_.background())};
        }
    }

    std::size_t backgroundChanges()
    {
        const auto& writes = desktop_.backgroundWrites();
        for (; writesSeen_ < writes.size(); ++writesSeen_) {
            if (writes[writesSeen_].colour != lastColour_)
                ++changes_;
            lastColour_ = writes[writesSeen_].colour;
        }
        return changes_;
    }

    fake::FakeDesktop& desktop_;
    ReferenceModel& model_;
    std::size_t writesSeen_ = 0;
    std::size_t changes_ = 0;
    Colour lastColour_ = design::form1.background;
    std::array<fake::FakeLabel*, 7> labels_{};
    std::array<fake::FakeTimer*, 4> timers_{};
    std::optional<ModelEvent> pending_;
    std::size_t beepsChecked_ = 0;
};

// The rare situations a batch of random sequences should reach, so that a change to the mix of
// steps cannot quietly stop testing them.
struct Reached {
    bool direncRed = false;
    bool lightBlueWithMonitorOff = false;  // KAOS alone after a credit click out of DEPREM held
    bool monitorBacklogDropped = false;
    bool panelBacklogDropped = false;

    void note(const ReferenceModel& model)
    {
        direncRed = direncRed || model.label(LabelId::DirencD).colour == colours::red;
        lightBlueWithMonitorOff =
            lightBlueWithMonitorOff || (model.background() == colours::lightBlue && !model.timerEnabled(TimerId::Esit));
        monitorBacklogDropped = monitorBacklogDropped || model.backlogsDropped(TimerId::Esit) > 0;
        for (TimerId timer : {TimerId::DirencT, TimerId::DepremT, TimerId::KaosT})
            panelBacklogDropped = panelBacklogDropped || model.backlogsDropped(timer) > 0;
    }
};

struct Mismatch {
    std::size_t steps = 0;  // how many steps ran, the failing one included
    std::string what;
};

// Runs the steps on a fresh window and a fresh model; the first mismatch, if any.
std::optional<Mismatch> run(const Conditions& conditions, const std::vector<Step>& steps, Reached* reached = nullptr)
{
    fake::FakeDesktop desktop{design::form1};
    if (conditions.sameInstantOrder) {
        std::vector<std::string> names;
        for (TimerId timer : *conditions.sameInstantOrder)
            names.emplace_back(nameOf(timer));
        desktop.setSameInstantOrder(std::move(names));
    }
    ReferenceModel model(conditions.sameInstantOrder.value_or(creationOrder), conditions.deviation);
    Form1 form(desktop.window(), desktop);
    desktop.load();

    Lockstep lockstep(desktop, model);
    if (auto what = lockstep.compare())
        return Mismatch{0, "after loading: " + *what};

    std::optional<std::string> failure;
    desktop.setEventObserver([&](const fake::EventRecord& event) {
        if (failure)
            return;
        failure = lockstep.onEvent(event);
        if (reached)
            reached->note(model);
    });

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        switch (step.kind) {
        case Step::Kind::click: {
            const bool taken = model.click(step.label);
            if (taken)
                lockstep.expectClick(step.label);
            const bool delivered = desktop.click(nameOf(step.label));
            if (!failure && delivered != taken)
                failure = differ("click delivered", "", delivered, taken);
            break;
        }
        case Step::Kind::advance:
            model.beginAdvance(step.duration);
            desktop.advance(step.duration);
            break;
        case Step::Kind::hold:
            model.beginHold(step.duration);
            desktop.hold(step.duration);
            break;
        }
        if (!failure)
            failure = lockstep.finishStep();
        if (failure)
            return Mismatch{i + 1, "step " + std::to_string(i + 1) + " (" + describe(step) + "): " + *failure};
    }
    return std::nullopt;
}

// ---- shrinking

struct Shrunk {
    std::vector<Step> steps;
    Mismatch mismatch;
    std::size_t replays = 0;
};

// Looks for a shorter sequence that still fails: cut after the first mismatch, drop runs of
// steps (halving the run length down to single steps), merge neighbouring advances, halve the
// durations, drop again. Every candidate is replayed on a fresh window and model. The budget only
// bounds the effort spent on a failure that is reported anyway; the cases here shrink in a few
// dozen replays.
Shrunk shrink(const Conditions& conditions, std::vector<Step> steps, Mismatch mismatch)
{
    Shrunk best{std::move(steps), std::move(mismatch), 0};
    best.steps.resize(best.mismatch.steps);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    auto budgetLeft = [&] { return best.replays < 20'000 && std::chrono::steady_clock::now() < deadline; };

    auto keepIfFails = [&](std::vector<Step> candidate) {
        ++best.replays;
        auto failed = run(conditions, candidate);
        if (!failed)
            return false;
        candidate.resize(failed->steps);
        best.steps = std::move(candidate);
        best.mismatch = std::move(*failed);
        return true;
    };

    auto dropRuns = [&] {
        std::size_t length = std::max<std::size_t>(best.steps.size() / 2, 1);
        while (budgetLeft()) {
            bool dropped = false;
            for (std::size_t at = 0; at < best.steps.size() && budgetLeft();) {
                std::vector<Step> candidate(best.steps.begin(), best.steps.begin() + static_cast<std::ptrdiff_t>(at));
                const std::size_t resume = std::min(at + length, best.steps.size());
                candidate.insert(candidate.end(), best.steps.begin() + static_cast<std::ptrdiff_t>(resume),
                                 best.steps.end());
                if (keepIfFails(std::move(candidate)))
                    dropped = true;
                else
                    at += length;
            }
            if (!dropped) {
                if (length == 1)
                    break;
                length /= 2;
            }
            length = std::min(length, std::max<std::size_t>(best.steps.size() / 2, 1));
        }
    };

    // Time that passes with the thread free passes the same in one step as in two.
    auto mergeAdvances = [&] {
        for (std::size_t at = 0; at + 1 < best.steps.size() && budgetLeft();) {
            if (best.steps[at].kind != Step::Kind::advance || best.steps[at + 1].kind != Step::Kind::advance) {
                ++at;
                continue;
            }
            std::vector<Step> candidate = best.steps;
            candidate[at].duration += candidate[at + 1].duration;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(at + 1));
            if (!keepIfFails(std::move(candidate)))
                ++at;
        }
    };

    auto halveDurations = [&] {
        for (std::size_t at = 0; at < best.steps.size() && budgetLeft(); ++at) {
            while (at < best.steps.size() && best.steps[at].kind != Step::Kind::click &&
                   best.steps[at].duration > 1ms && budgetLeft()) {
                std::vector<Step> candidate = best.steps;
                candidate[at].duration /= 2;
                if (!keepIfFails(std::move(candidate)))
                    break;
            }
        }
    };

    dropRuns();
    mergeAdvances();
    halveDurations();
    dropRuns();
    return best;
}

std::string report(std::uint32_t seed, const Scenario& scenario, const Mismatch& first, const Shrunk& shrunk)
{
    return "seed " + std::to_string(seed) + " (" + describe(scenario.conditions) +
           "): the core and the model disagree\n" + "  first mismatch, " + first.what + "\n" +
           "  shortest sequence found (" + std::to_string(shrunk.steps.size()) + " steps, " +
           std::to_string(shrunk.replays) + " replays): " + describe(shrunk.steps) + "\n" + "  its mismatch, " +
           shrunk.mismatch.what;
}

// ---- the tests

// A run length from the environment, so that a soak runs longer without a change to the code.
std::uint32_t fromEnvironment(const char* name, std::uint32_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    std::uint32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || stop != end || value == 0)
        throw std::invalid_argument(std::string(name) + " must be a positive whole number, not \"" + text + "\"");
    return value;
}

// Eight batches of SAYAC_MODEL_SEEDS seeds (25) with SAYAC_MODEL_STEPS steps each (1500).
constexpr std::uint32_t batches = 8;

class ModelBasedTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ModelBasedTest, CoreMatchesTheModelAfterEveryEvent)
{
    const std::uint32_t seedsPerBatch = fromEnvironment("SAYAC_MODEL_SEEDS", 25);
    const std::size_t stepsPerSeed = fromEnvironment("SAYAC_MODEL_STEPS", 1500);
    const std::uint32_t first = GetParam() * seedsPerBatch;
    Reached reached;
    for (std::uint32_t seed = first; seed < first + seedsPerBatch; ++seed) {
        const Scenario scenario = scenarioFor(seed, stepsPerSeed);
        if (auto mismatch = run(scenario.conditions, scenario.steps, &reached)) {
            const Shrunk shrunk = shrink(scenario.conditions, scenario.steps, *mismatch);
            // Shrinking is costly: one report per batch is enough to start from.
            FAIL() << report(seed, scenario, *mismatch, shrunk);
        }
    }
    EXPECT_TRUE(reached.direncRed) << "no sequence ran DİRENÇ into its red phase";
    EXPECT_TRUE(reached.lightBlueWithMonitorOff) << "no sequence left light blue with the monitor off";
    EXPECT_TRUE(reached.monitorBacklogDropped) << "no hold-up dropped a backlog of Esit";
    EXPECT_TRUE(reached.panelBacklogDropped) << "no hold-up dropped a backlog of a panel timer";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelBasedTest, testing::Range<std::uint32_t>(0, batches));

// A model with a known fault must be caught, and the shrinker must bring the sequence down to
// the few steps that show the fault and that the right model passes.
struct WrongModel {
    Deviation deviation;
    std::size_t atMostSteps;
};

std::string_view nameOf(Deviation deviation)
{
    switch (deviation) {
    case Deviation::none: return "None";
    case Deviation::redAtTen: return "RedAtTen";
    case Deviation::enableRestartsPhase: return "EnableRestartsPhase";
    }
    return "?";
}

void PrintTo(const WrongModel& wrong, std::ostream* out) { *out << nameOf(wrong.deviation); }

class ModelBasedSelfCheck : public testing::TestWithParam<WrongModel> {};

TEST_P(ModelBasedSelfCheck, WrongModelIsCaughtAndShrunk)
{
    const Scenario scenario = scenarioFor(1, 400);
    const Conditions wrong{scenario.conditions.sameInstantOrder, GetParam().deviation};

    const auto mismatch = run(wrong, scenario.steps);
    ASSERT_TRUE(mismatch) << "the wrong model matched the core";
    const Shrunk shrunk = shrink(wrong, scenario.steps, *mismatch);
    std::cout << report(1, {wrong, scenario.steps}, *mismatch, shrunk) << "\n";

    EXPECT_LE(shrunk.steps.size(), GetParam().atMostSteps) << describe(shrunk.steps);
    EXPECT_TRUE(run(wrong, shrunk.steps)) << describe(shrunk.steps);
    EXPECT_FALSE(run(scenario.conditions, shrunk.steps)) << "the right model fails too: " << describe(shrunk.steps);
    for (std::size_t at = 0; at < shrunk.steps.size(); ++at) {
        std::vector<Step> fewer = shrunk.steps;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_FALSE(run(wrong, fewer)) << "step " << at + 1 << " can go: " << describe(shrunk.steps);
    }
}

INSTANTIATE_TEST_SUITE_P(Deviations, ModelBasedSelfCheck,
                         testing::Values(WrongModel{Deviation::redAtTen, 2},
                                         WrongModel{Deviation::enableRestartsPhase, 5}),
                         [](const testing::TestParamInfo<WrongModel>& tested) {
                             return std::string(nameOf(tested.param.deviation));
                         });

}  // namespace
}  // namespace sayac::model
