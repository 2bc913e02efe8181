// SPDX-License-Identifier: MIT
#include "qt_label.h"

#include "label_widget.h"
#include "to_qt.h"
#include "toolkit/fault_injection.h"

namespace sayac::qt {

QtLabel::QtLabel(LabelWidget& widget, std::string_view name, EventGate& gate)
    : widget_(&widget), name_(name), text_(widget.text().toStdString()), gate_(gate)
{
    // The widget is the context, so the connection lasts as long as the widget does, not this
    // object: a QtLabel has to stay alive while its widget can still emit clicked.
    QObject::connect(&widget, &LabelWidget::clicked, &widget, [this] { click(); });
}

std::optional<std::string> QtLabel::text() const
{
    if (!widget_)
        return std::nullopt;
    return text_;
}

bool QtLabel::shown() const
{
    const LabelWidget* widget = widget_.data();
    // isHidden rather than isVisible, which would also be false while the window around the label
    // is not shown.
    return widget && !widget->isHidden();
}

Status QtLabel::setText(std::string_view utf8)
{
    LabelWidget* widget = widget_.data();
    // Writes are counted from 0, failed ones included, but not once the widget is gone. A failed
    // write leaves text_ as it was.
    if (!widget || textWriteFails(name_, textWrites_++))
        return Status::failed;
    text_ = utf8;
    // QLabel repaints only itself, and only when the text differs.
    widget->setText(toQString(utf8));
    return Status::ok;
}

Status QtLabel::setTextColour(Colour colour)
{
    LabelWidget* widget = widget_.data();
    if (!widget)
        return Status::failed;
    widget->setTextColour(toQColor(colour));
    return Status::ok;
}

Status QtLabel::setVisible(bool visible)
{
    LabelWidget* widget = widget_.data();
    if (!widget)
        return Status::failed;
    widget->setVisible(visible);
    return Status::ok;
}

}  // namespace sayac::qt
