#include "label_widget.h"

#include "font_choice.h"
#include "to_qt.h"

#include <QMouseEvent>

namespace sayac::qt {

LabelWidget::LabelWidget(const LabelDesign& design, QWidget* parent) : QLabel(parent)
{
    setObjectName(toQString(design.name));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(chooseFont(design.font));
    setGeometry(toPixels(design.bounds));

    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, toQColor(design.textColour));
    if (design.background) {
        colours.setColor(QPalette::Window, toQColor(*design.background));
        setAutoFillBackground(true);
    }
    setPalette(colours);

    setText(toQString(design.text));
    setVisible(design.visible);
}

void LabelWidget::setTextColour(const QColor& colour)
{
    if (colour == textColour())
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

QColor LabelWidget::textColour() const { return palette().color(QPalette::WindowText); }

void LabelWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

}  // namespace sayac::qt
