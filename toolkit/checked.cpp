// SPDX-License-Identifier: MIT
#include "checked.h"

#include "runtime_error.h"
#include "texts.h"

namespace sayac {
namespace {

// Never returns, so the readers below can dereference their result right after the failure branch
// without an else.
[[noreturn]] void raiseFailure(std::string_view control, std::string_view step) { throw stepFailure(control, step); }

// Turns any status but ok into an exception, so a writer that returns normally has had its step
// accepted.
void check(Status status, std::string_view control, std::string_view step)
{
    if (status != Status::ok)
        raiseFailure(control, step);
}

}  // namespace

std::string readText(const Label& label)
{
    auto text = label.text();
    if (!text)
        raiseFailure(label.name(), texts::readingText);
    // Moves the string out of the local result instead of copying it, which is why text is not
    // const.
    return std::move(*text);
}

void writeText(Label& label, std::string_view text) { check(label.setText(text), label.name(), texts::writingText); }

void writeTextColour(Label& label, Colour colour)
{
    check(label.setTextColour(colour), label.name(), texts::writingTextColour);
}

void writeVisible(Label& label, bool visible) { check(label.setVisible(visible), label.name(), texts::writingVisible); }

bool readEnabled(const Timer& timer)
{
    const auto enabled = timer.enabled();
    // Tests whether the read succeeded, not its value: a disabled timer yields a result holding
    // false, which is returned without throwing.
    if (!enabled)
        raiseFailure(timer.name(), texts::readingEnabled);
    return *enabled;
}

void writeEnabled(Timer& timer, bool enabled) { check(timer.setEnabled(enabled), timer.name(), texts::writingEnabled); }

// Dozing is the timer's own way of being enabled, and fails as enabling does.
void writeDozing(Timer& timer, bool dozing) { check(timer.setDozing(dozing), timer.name(), texts::writingEnabled); }

void writeBackground(Window& window, Colour colour)
{
    check(window.setBackground(colour), window.name(), texts::writingBackground);
}

NativeHandle readHandle(const Window& window)
{
    const auto handle = window.handle();
    // Only a failed read throws here; the handle's own value is passed on unchecked.
    if (!handle)
        raiseFailure(window.name(), texts::readingHandle);
    return *handle;
}

}  // namespace sayac
