// SPDX-License-Identifier: MIT
#pragma once

// A widget's pixels kept in an image of its own, at a scale of the caller's, and painted again
// only where the widget changed, for a surface that Qt does not paint.
//
// The widget is shown with Qt::WA_DontShowOnScreen, so that it and its children get the paint
// events a window's widgets get, for what changed and nothing else; those events are taken
// from Qt's backing store, which nobody sees, and that part of the image is painted instead.
// A widget that is not shown has no paint events: invalidate() says what changed.
//
//   WidgetFrame frame(stage);
//   connect(&frame, &WidgetFrame::dirtied, ...);  // then, soon:
//   const QRegion painted = frame.paintDirty();   // frame.image() holds the widget again

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QWidget>

namespace sayac::qt::wayland {

class WidgetFrame final : public QObject {
    Q_OBJECT

public:
    explicit WidgetFrame(QWidget& content);

    // Pixels per widget pixel; a new scale paints all of it again.
    void setScale(int scale);
    int scale() const { return scale_; }
    // That part (all of it by default) changed.
    void invalidate(const QRegion& region = {});
    bool dirty() const { return !dirty_.isEmpty(); }
    // Paints what changed since the last call into image() and returns it, in widget pixels.
    QRegion paintDirty();
    const QImage& image() const { return image_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Something is to be painted; it is, at the next paintDirty().
    void dirtied();

private:
    void watch(QObject* object);

    QWidget& content_;
    int scale_ = 1;
    QImage image_;
    QRegion dirty_;
    bool painting_ = false;
};

}  // namespace sayac::qt::wayland
