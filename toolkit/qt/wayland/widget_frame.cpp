// SPDX-License-Identifier: MIT
#include "widget_frame.h"

#include <QChildEvent>
#include <QPaintEvent>

#include <algorithm>

namespace sayac::qt::wayland {

// Mirrors a widget tree into an image. The event filter turns the tree's paint events into dirty
// regions, the first of which emits dirtied(), and paintDirty() later renders them together.
WidgetFrame::WidgetFrame(QWidget& content) : content_(content)
{
    watch(&content_);
    invalidate();
}

void WidgetFrame::setScale(int scale)
{
    scale = std::max(scale, 1);
    if (scale == scale_)
        return;
    scale_ = scale;
    invalidate();
}

void WidgetFrame::invalidate(const QRegion& region)
{
    const bool wasDirty = dirty();
    // A region wholly outside the widget adds nothing, so it emits no signal.
    dirty_ += region.isEmpty() ? QRegion(content_.rect()) : region.intersected(content_.rect());
    if (!wasDirty && dirty())
        emit dirtied();
}

QRegion WidgetFrame::paintDirty()
{
    if (image_.size() != content_.size() * scale_) {
        // A 200x100 widget at scale 2 gets 400x200 pixels. The new image is uninitialised, so all
        // of it becomes dirty.
        image_ = QImage(content_.size() * scale_, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(scale_);
        dirty_ = content_.rect();
    }
    QRegion painted = dirty_;
    dirty_ = QRegion();
    if (painted.isEmpty())
        return painted;
    // render() sends paint events through this same filter; the flag lets them reach the widgets.
    painting_ = true;
    // The offset keeps the part in place: a region starting at (10,20) is drawn at (10,20), not at
    // the origin.
    content_.render(&image_, painted.boundingRect().topLeft(), painted);
    painting_ = false;
    return painted;
}

bool WidgetFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::Paint && !painting_ && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint offset = widget == &content_ ? QPoint() : widget->mapTo(&content_, QPoint());
        invalidate(static_cast<QPaintEvent*>(event)->region().translated(offset));
        // Swallows the event, so the widget does not paint into the backing store.
        return true;
    }
    return false;
}

void WidgetFrame::watch(QObject* object)
{
    // A child that is a window of its own (a popup menu) is not in the widget's pixels.
    if (!object->isWidgetType() || (object != &content_ && static_cast<QWidget*>(object)->isWindow()))
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

}  // namespace sayac::qt::wayland

#include "moc_widget_frame.cpp"
