// SPDX-License-Identifier: MIT
#pragma once

// What the X11 window does beside a fullscreen game, decided from what the program knows of the
// desktop: which form shows (the managed window or its unmanaged twin at the same place), which
// events it selects, what is stacked above the twin, and whether the twin is raised over it. No
// X here: StackingKeeper gathers the facts from the events and carries out the answers.

#include "toolkit/screen_fit.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace sayac::qt::twin {

// An X window's id; 0 is none.
using Window = std::uint32_t;

// The X protocol's event mask bits this program selects.
inline constexpr std::uint32_t structureNotify = 1U << 17;
inline constexpr std::uint32_t substructureNotify = 1U << 19;
inline constexpr std::uint32_t propertyChange = 1U << 22;

// ---- The form

// What _NET_ACTIVE_WINDOW names, read as the window manager sets it.
struct ActiveWindow {
    Window id = 0;
    bool ours = false;
    bool fullscreen = false;
    // Its area on screen, while it is fullscreen.
    std::optional<ScreenRect> place;
};

enum class Form { managed, twin };

// The twin while the active window is another program's, fullscreen, and over the window's place.
Form formFor(const ActiveWindow& active, ScreenRect ours);

// ---- The selections

struct Watching {
    // The window whose _NET_WM_STATE and geometry are followed: the active window when it is another
    // program's own (not the root, not ours).
    Window stateOf = 0;
    // The root's substructure: while the twin shows or a fullscreen window may come over the
    // window's place; otherwise the program sleeps while windows move about.
    bool stacking = false;
    friend bool operator==(const Watching&, const Watching&) = default;
};

Watching watchingFor(const ActiveWindow& active, Window root, Form form);

// The masks of this program's own on each window. The root always has property changes: they
// carry _NET_ACTIVE_WINDOW, and Qt's own selection on the same connection is among them. The
// active window's own structure goes with its state, selected before either is read: window
// managers set the fullscreen state before they resize the window, and its ConfigureNotify tells
// of a resize that came while its place was being read, before the stacking was followed.
std::map<Window, std::uint32_t> selectionsOf(const Watching& watching, Window root);

struct SelectionChange {
    Window window = 0;
    std::uint32_t add = 0;
    std::uint32_t remove = 0;
    friend bool operator==(const SelectionChange&, const SelectionChange&) = default;
};

// What to select and unselect to go from one watching to the next; from none at the start.
std::vector<SelectionChange> selectionChanges(const std::optional<Watching>& before, const Watching& after,
                                              Window root);

// ---- The stacking of the root's children, followed from the events' own fields

struct Sibling {
    Window id = 0;
    bool mapped = false;
    // Override-redirect: no window manager's own window.
    bool unmanaged = false;
    friend bool operator==(const Sibling&, const Sibling&) = default;
};

class Stacking {
public:
    // As the root's children are listed, the lowest first.
    explicit Stacking(std::vector<Sibling> lowestFirst = {});

    // A new window goes on top, unmapped.
    void created(Window window, bool unmanaged);
    void destroyed(Window window);
    void mapped(Window window, bool unmanaged);
    void unmapped(Window window);
    // Now directly above sibling, or at the bottom for 0.
    void restacked(Window window, Window sibling, bool unmanaged);
    // Onto the top or the bottom.
    void circulated(Window window, bool onTop);
    // Into the root (on top) or out of it.
    void reparented(Window window, bool intoRoot, bool unmanaged);

    // The mapped windows above that one, the lowest first; none when it is not there.
    std::vector<Sibling> mappedAbove(Window window) const;
    const std::vector<Sibling>& lowestFirst() const { return siblings_; }

private:
    std::vector<Sibling>::iterator find(Window window);
    Sibling take(Window window, bool unmanaged);
    void put(const Sibling& sibling, std::size_t index);

    std::vector<Sibling> siblings_;
};

// ---- Which of the root's events can tell the keeper anything

// A ConfigureNotify as the root's substructure reports it: the window now directly above that
// sibling (0: at the bottom).
struct Configured {
    Window window = 0;
    Window above = 0;
    bool unmanaged = false;
    friend bool operator==(const Configured&, const Configured&) = default;
};

// Another program's window that moves or resizes itself again and again reports each step with
// the same sibling below it; when nothing else of the root's children was reported between two
// such steps, the second changed neither the stacking nor what is mapped, and only the watched
// window's (the active window's frame's) place matters. Every other event passes.
class EventSieve {
public:
    // Whether this ConfigureNotify can change what the keeper knows.
    bool passes(const Configured& configured, Window watched);
    // Any other event of the root's substructure.
    void passOther() { last_.reset(); }

private:
    std::optional<Configured> last_;
};

// ---- Whether to raise the twin over what is above it

// A window that goes above the twin more than this often in a second is left above, the way
// another unmanaged window is, until the stacking settles or the active window changes.
inline constexpr int answersPerSecond = 10;
inline constexpr std::chrono::milliseconds warWindow{1000};
// How long the stacking stays still before the program tries again.
inline constexpr std::chrono::milliseconds settleTime{1000};

class RaiseRule {
public:
    using Time = std::chrono::milliseconds;

    // Whether to raise the twin now, with these windows above it. Another program's unmanaged
    // window (a menu, an overlay, another copy of this program) is left above, and so is one with
    // windows inside it: only the window manager's frames are answered, the active window's
    // included where the window manager makes that one unmanaged.
    bool raiseOver(const std::vector<Sibling>& above, Window activeFrame, Time now);
    // Left above for going above again and again; while any is, the program waits for the
    // stacking to settle.
    bool yielding() const { return !yieldedTo_.empty(); }
    // The stacking stayed still for settleTime, or the active window changed: every window gets
    // its answers again.
    void startAfresh();

private:
    std::map<Window, std::vector<Time>> answers_;
    std::set<Window> yieldedTo_;
};

}  // namespace sayac::qt::twin
