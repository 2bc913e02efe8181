// SPDX-License-Identifier: MIT
#include "label_widget.h"

#include "client_area.h"
#include "font_choice.h"
#include "to_qt.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace sayac::qt {

// Draws the label once for each colour behind it and paints from those pixmaps, so a background
// that switches between known colours costs no new text drawing. A change of look drops them:
// drawingOn() compares text, colour, size and pixel ratio, and changeEvent() catches font,
// palette, style and enabled state. Separately, a left press and its release on the label become
// clicked().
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
    // setPalette() would bring a PaletteChange, and changeEvent() would drop every drawing for
    // nothing.
    if (colour == textColour())
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

QColor LabelWidget::textColour() const { return palette().color(QPalette::WindowText); }

QColor LabelWidget::colourBehind() const
{
    if (hasOwnBackground())
        return palette().color(QPalette::Window);
    // Without a background of its own the label takes the area's colour, which is filled into the
    // drawing; under another kind of parent the palette has to do.
    const auto* area = qobject_cast<const ClientArea*>(parentWidget());
    return area ? area->background() : palette().color(QPalette::Window);
}

const QPixmap& LabelWidget::drawingOn(const QColor& behind)
{
    Look look{text(), textColour(), size(), devicePixelRatioF()};
    if (look != look_) {
        drawings_.clear();
        look_ = std::move(look);
    }
    const auto found = std::ranges::find_if(drawings_, [&](const Drawing& d) { return d.behind == behind; });
    if (found != drawings_.end())
        return found->pixels;

    // Device pixels: a label of 100 by 20 at a ratio of 1.5 gets 150 by 30.
    QPixmap pixels(size() * look_.pixelRatio);
    pixels.setDevicePixelRatio(look_.pixelRatio);
    pixels.fill(behind);
    {
        // As QLabel draws plain text.
        QPainter painter(&pixels);
        painter.setFont(font());
        drawFrame(&painter);
        const auto align = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
        style()->drawItemText(&painter, contentsRect(), align, palette(), isEnabled(), text(), foregroundRole());
    }
    ++textDrawings_;
    // The reference points into drawings_, so it is good only until the cache changes.
    return drawings_.emplace_back(Drawing{behind, std::move(pixels)}).pixels;
}

void LabelWidget::paintEvent(QPaintEvent* event)
{
    const QPixmap& drawing = drawingOn(colourBehind());
    QPainter painter(this);
    const QRect area = event->rect();
    // The source is in device pixels: at a ratio of 2, an area at 10,5 sized 20 by 10 is read from
    // 20,10 sized 40 by 20.
    painter.drawPixmap(area, drawing, QRectF(area.topLeft() * look_.pixelRatio, area.size() * look_.pixelRatio));
}

void LabelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange || event->type() == QEvent::EnabledChange)
        drawings_.clear();
    QLabel::changeEvent(event);
}

void LabelWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before pressed_ is cleared; a release off the label is no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Last, so the handler finds the press already over.
    if (click)
        emit clicked();
}

}  // namespace sayac::qt

#include "moc_label_widget.cpp"
