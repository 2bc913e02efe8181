// SPDX-License-Identifier: MIT
#pragma once

// What the widget tests share: a clock that moves only when told, a host that records what the
// program asks of it, and the whole program on Qt with those.

#include "app/control_table.h"
#include "app/main_window.h"
#include "toolkit/qt/event_gate.h"
#include "toolkit/qt/label_widget.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/window_stacking.h"

#include <QString>
#include <QTest>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sayac::qt::test {

class ManualClock final : public Clock {
public:
    TimePoint now() const override { return now_; }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

// Beeps are counted, SetWindowPos goes to the real layer.
class RecordingHost final : public Host {
public:
    void SystemBeep() override { ++beeps; }
    std::int32_t SetWindowPos(NativeHandle window, NativeHandle insertAfter, int x, int y, int cx, int cy,
                              std::uint32_t flags) override
    {
        lastResult = qt::setWindowPos(window, insertAfter, x, y, cx, cy, flags);
        return lastResult;
    }

    int beeps = 0;
    std::int32_t lastResult = -100;
};

template <typename Control>
Control& named(const std::vector<std::unique_ptr<Control>>& controls, std::string_view name)
{
    for (const auto& control : controls)
        if (control->name() == name)
            return *control;
    throw std::runtime_error("no control " + std::string(name));
}

// Form1 on the Qt backend, loaded and shown as the program does it, on a clock that stands
// still unless a test moves it.
struct Program {
    Program()
    {
        window.load();
        window.show();
    }

    // Whether the platform has put the window on screen; a test that clicks or grabs waits for it.
    bool exposed() { return QTest::qWaitForWindowExposed(&window.widget()); }

    // A left click at the middle of the label's place, through the platform window, so Qt finds
    // the label under the pointer as for a real click: whichever of a panel's two is shown.
    void click(const char* name)
    {
        QTest::mouseClick(window.widget().windowHandle(), Qt::LeftButton, {}, label(name).geometry().center());
    }

    // The label widget of that name.
    LabelWidget& label(const char* name)
    {
        auto* found = window.clientArea().findChild<LabelWidget*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no label widget ") + name);
        return *found;
    }

    // The seam's label and timer of that name, as Form1 holds them.
    QtLabel& seamLabel(std::string_view name) { return named(window.labels(), name); }
    QtTimer& timer(std::string_view name) { return named(window.timers(), name); }

    ManualClock clock;
    RecordingHost host;
    std::vector<RuntimeError> errors;
    EventGate gate{[this](const RuntimeError& error) { errors.push_back(error); }};
    QtWindow window{design::form1, clock, gate};
    Form1 form{window, host};
};

}  // namespace sayac::qt::test
