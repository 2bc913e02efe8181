#include "checked.h"

#include "runtime_error.h"

namespace sayac {
namespace {

[[noreturn]] void raiseFailure(std::string_view control, std::string_view step)
{
    throw RuntimeError(ErrorCode::toolkitFailure, std::string(control) + "." + std::string(step));
}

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
        raiseFailure(label.name(), "Text okuma");
    return std::move(*text);
}

void writeText(Label& label, std::string_view text) { check(label.setText(text), label.name(), "Text yazma"); }

void writeTextColour(Label& label, Colour colour)
{
    check(label.setTextColour(colour), label.name(), "ForeColor yazma");
}

void writeVisible(Label& label, bool visible) { check(label.setVisible(visible), label.name(), "Visible yazma"); }

bool readEnabled(const Timer& timer)
{
    const auto enabled = timer.enabled();
    if (!enabled)
        raiseFailure(timer.name(), "Enabled okuma");
    return *enabled;
}

void writeEnabled(Timer& timer, bool enabled) { check(timer.setEnabled(enabled), timer.name(), "Enabled yazma"); }

// Dozing is the timer's own way of being enabled, and fails as enabling does.
void writeDozing(Timer& timer, bool dozing) { check(timer.setDozing(dozing), timer.name(), "Enabled yazma"); }

void writeBackground(Window& window, Colour colour)
{
    check(window.setBackground(colour), window.name(), "BackColor yazma");
}

NativeHandle readHandle(const Window& window)
{
    const auto handle = window.handle();
    if (!handle)
        raiseFailure(window.name(), "hWnd okuma");
    return *handle;
}

}  // namespace sayac
