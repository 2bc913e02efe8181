// SPDX-License-Identifier: MIT
#include "twin_rules.h"

#include <algorithm>

namespace sayac::qt::twin {

namespace {

// Decides from plain facts, with no X call of its own. formFor picks the form, watchingFor takes
// it to say what to follow, and selectionChanges gives the mask bits that differ between two such
// states. Stacking replays events on a vector kept lowest first, and its mappedAbove yields the
// kind of list RaiseRule judges, while EventSieve drops repeated reports. These three keep state
// between calls, so events have to reach them in order.
bool overlap(ScreenRect a, ScreenRect b)
{
    // Right and bottom edges lie outside: spans 0 to 100 and 100 to 200 only touch, and 100 < 100
    // fails.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

Form formFor(const ActiveWindow& active, ScreenRect ours)
{
    // An unknown place counts as not covered, so the managed form stays until it is read.
    const bool covered =
        active.id != 0 && !active.ours && active.fullscreen && active.place && overlap(*active.place, ours);
    return covered ? Form::twin : Form::managed;
}

Watching watchingFor(const ActiveWindow& active, Window root, Form form)
{
    const Window stateOf = active.id != root && !active.ours ? active.id : 0;
    return {stateOf, form == Form::twin || (stateOf != 0 && active.fullscreen)};
}

std::map<Window, std::uint32_t> selectionsOf(const Watching& watching, Window root)
{
    std::map<Window, std::uint32_t> masks{{root, propertyChange | (watching.stacking ? substructureNotify : 0U)}};
    if (watching.stateOf != 0)
        masks[watching.stateOf] |= propertyChange | structureNotify;
    return masks;
}

std::vector<SelectionChange> selectionChanges(const std::optional<Watching>& before, const Watching& after, Window root)
{
    const std::map<Window, std::uint32_t> was = before ? selectionsOf(*before, root) : decltype(was){};
    const std::map<Window, std::uint32_t> now = selectionsOf(after, root);
    // Both key sets joined, so that a window in just one is visited too; the values are not used.
    // Going from window 7 to 9 with the stacking on, 7 loses both its bits, 9 gains them and the
    // root gives no change.
    std::map<Window, std::uint32_t> windows = was;
    windows.insert(now.begin(), now.end());
    std::vector<SelectionChange> changes;
    for (const auto& [window, unused] : windows) {
        const std::uint32_t old = was.contains(window) ? was.at(window) : 0;
        const std::uint32_t wanted = now.contains(window) ? now.at(window) : 0;
        if (old != wanted)
            changes.push_back({window, wanted & ~old, old & ~wanted});
    }
    return changes;
}

Stacking::Stacking(std::vector<Sibling> lowestFirst) : siblings_(std::move(lowestFirst)) {}

std::vector<Sibling>::iterator Stacking::find(Window window)
{
    return std::ranges::find(siblings_, window, &Sibling::id);
}

// A window the events never introduced is taken for a mapped one: at worst the twin is raised
// once for nothing.
Sibling Stacking::take(Window window, bool unmanaged)
{
    Sibling sibling{window, true, unmanaged};
    // A known window keeps its mapped flag. The erase invalidates iterators, so a caller looks up
    // other siblings only after this.
    if (const auto at = find(window); at != siblings_.end()) {
        sibling = *at;
        sibling.unmanaged = unmanaged;
        siblings_.erase(at);
    }
    return sibling;
}

void Stacking::created(Window window, bool unmanaged)
{
    // X ids are used again: an old entry with this id must not stay lower in the list.
    destroyed(window);
    siblings_.push_back({window, false, unmanaged});
}

void Stacking::destroyed(Window window)
{
    if (const auto at = find(window); at != siblings_.end())
        siblings_.erase(at);
}

void Stacking::mapped(Window window, bool unmanaged)
{
    if (const auto at = find(window); at != siblings_.end())
        *at = {window, true, unmanaged};
    else
        siblings_.push_back({window, true, unmanaged});
}

void Stacking::unmapped(Window window)
{
    if (const auto at = find(window); at != siblings_.end())
        at->mapped = false;
}

void Stacking::restacked(Window window, Window sibling, bool unmanaged)
{
    const Sibling moved = take(window, unmanaged);
    // Above a sibling the events never introduced: on top, which is the cautious guess.
    const auto below = find(sibling);
    // With A, B, C and A moved above B, take leaves B, C; the index after B is 1, which gives B,
    // A, C.
    const auto at = sibling == 0 ? siblings_.begin() : below == siblings_.end() ? below : std::next(below);
    put(moved, static_cast<std::size_t>(at - siblings_.begin()));
}

void Stacking::put(const Sibling& sibling, std::size_t index)
{
    siblings_.push_back(sibling);
    // The new last entry moves to index and the rest shift up; an index equal to the old size
    // leaves it on top.
    std::rotate(siblings_.begin() + static_cast<std::ptrdiff_t>(index), std::prev(siblings_.end()), siblings_.end());
}

void Stacking::circulated(Window window, bool onTop)
{
    const auto at = find(window);
    if (at == siblings_.end())
        return;
    // A CirculateNotify carries no override-redirect flag, so the known one is handed back, read
    // before take erases the entry.
    const Sibling moved = take(window, at->unmanaged);
    put(moved, onTop ? siblings_.size() : 0);
}

void Stacking::reparented(Window window, bool intoRoot, bool unmanaged)
{
    destroyed(window);
    // A mapped window is unmapped while it changes parents and mapped again after.
    if (intoRoot)
        siblings_.push_back({window, false, unmanaged});
}

std::vector<Sibling> Stacking::mappedAbove(Window window) const
{
    std::vector<Sibling> above;
    const auto at = std::ranges::find(siblings_, window, &Sibling::id);
    if (at != siblings_.end())
        std::copy_if(std::next(at), siblings_.end(), std::back_inserter(above),
                     [](const Sibling& sibling) { return sibling.mapped; });
    return above;
}

bool EventSieve::passes(const Configured& configured, Window watched)
{
    // The watched window passes even when repeated, since its place matters too.
    const bool repeated = last_ == configured && configured.window != watched;
    last_ = configured;
    return !repeated;
}

bool RaiseRule::raiseOver(const std::vector<Sibling>& above, Window activeFrame, Time now)
{
    std::vector<Window> answered;
    for (const Sibling& sibling : above) {
        if ((sibling.unmanaged && sibling.id != activeFrame) || yieldedTo_.contains(sibling.id))
            continue;
        std::vector<Time>& times = answers_[sibling.id];
        std::erase_if(times, [now](Time at) { return now - at >= warWindow; });
        // After raises at 0, 50 and so on to 450 ms, one at 500 finds ten times within the second
        // and yields. The window then stays in yieldedTo_ even when those times lapse, until
        // startAfresh.
        if (times.size() >= static_cast<std::size_t>(answersPerSecond))
            yieldedTo_.insert(sibling.id);
        else
            answered.push_back(sibling.id);
    }
    for (const Window window : answered)
        answers_[window].push_back(now);
    std::erase_if(answers_, [](const auto& entry) { return entry.second.empty(); });
    return !answered.empty();
}

void RaiseRule::startAfresh()
{
    // The times go too: ten recent ones left here would make the window yield again at once.
    answers_.clear();
    yieldedTo_.clear();
}

}  // namespace sayac::qt::twin
