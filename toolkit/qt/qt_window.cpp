#include "qt_window.h"

#include "label_widget.h"
#include "to_qt.h"

namespace sayac::qt {

QtWindow::QtWindow(const WindowDesign& design, const Clock& clock, EventGate& gate)
    : name_(design.name), clock_(clock), gate_(gate), widget_(std::make_unique<MainWidget>(design))
{
}

Status QtWindow::setBackground(Colour colour)
{
    widget_->setBackground(toQColor(colour));
    return Status::ok;
}

std::optional<NativeHandle> QtWindow::handle() const
{
    // Creates the native window if there is none yet, as at Load before the first show.
    const WId id = widget_->winId();
    if (id == 0)
        return std::nullopt;
    return static_cast<NativeHandle>(id);
}

Label* QtWindow::addLabel(const LabelDesign& design)
{
    auto* widget = new LabelWidget(design, widget_.get());
    return labels_.emplace_back(std::make_unique<QtLabel>(*widget, design.name, gate_)).get();
}

Timer* QtWindow::addTimer(const TimerDesign& design)
{
    return timers_.emplace_back(std::make_unique<QtTimer>(design, clock_, gate_)).get();
}

void QtWindow::load() { gate_.deliver(load_); }

}  // namespace sayac::qt
